#pragma once

#include <QString>
#include <QStringList>

// The tables a download pass describes to the back office, and the lists the back office answers.
namespace SyncTableSets {

// The ordered download set: set 0 (49 tables) for the pass counter 0, set 1 (53 tables) for 1 and 2.
const QStringList &download_table_set(int sync_iteration);

// The state field value of a table: {"dt_edit":mark,"hash_sum":checksum}, without blanks.
QString table_sync_state(const QString &mark, const QString &hash_sum);

// A reply of "need_download.php" split at its first "*": the download list before it, the delete list after it.
struct TTableLists
{
    QString download_list;
    QString delete_list;
};
TTableLists split_need_download(const QString &reply);
// The reply is table names each followed by ";", with at most one "*" between the two lists.
bool well_formed(const QString &reply);

// The names of a list split at every ";", blanks and line breaks around them dropped; with closed_only the part
// after the last ";" is left out, since only a name followed by ";" is listed.
QStringList list_names(const QString &list, bool closed_only);

}
