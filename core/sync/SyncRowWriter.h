#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The row text in which the back office sends a table: a header line of field names separated by ";", then one
// line per row. A row's fields are the values of the header's columns, its last field is the row's edit mark;
// "<enter>" stands for a line break, "<.,>" for ";" and an empty field for NULL.
namespace SyncRowText {

// The lines of a reply, without their line-end characters.
QStringList reply_lines(const QString &reply);
// The fields of one row line, escapes decoded.
QStringList fields(const QString &line);

// The local table's own name of a column the back office names, case ignored; empty when the table has none.
QString local_column(const QSqlRecord &record, const QString &name);

}

// Writes one downloaded table into its local table: rows it does not hold yet are inserted 30 to a statement, rows
// it holds are updated at once (search columns included), and the table's mark becomes the edit mark of the last
// row. Values are bound; the header's names must be columns of the local table. Commits in chunks.
class TSyncTableWriter
{
public:
    TSyncTableWriter(const QSqlDatabase &db, const QString &table) : db(db), table(table) {}

    // True when every row was written and the mark stored. A failing statement stops the table (its error goes to
    // the screen log) and a header with an unknown column refuses it, both keeping the old mark; a table whose keys
    // cannot be read raises. A row whose field count differs from the header's is refused and a mark that is no
    // date and time is not stored: the old mark stays. One screen-log line tells what the table got.
    bool write(const QStringList &response);

private:
    QSqlDatabase db;
    QString table;
};
