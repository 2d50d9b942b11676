#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What the settings window reads and writes in the database, on the main connection; failures raise.

// The information memo: one "label value" line per value, "Нет" where a lookup finds nothing or fails.
QStringList settings_info_lines();

// The printers of the account: name and system name.
QList<std::pair<QString, QString>> base_printers();

// The kitchen subdivisions by name: id and name; the id of one by its name, 0 when none has it.
QList<std::pair<int, QString>> subdivisions();
int subdivision_id(const QString &name);

// Orders not yet uploaded to the back office.
int count_unsent_orders();

// The hot keys of a window (its form code): the grid's rows.
struct THotKeyRow
{
    int id = 0;
    QString key_name;    // the action's caption
    QString key_value;   // the key's name
};
QList<THotKeyRow> hot_key_rows(const QString &form);
// The action a key name is bound to on the window; none when the key is free there.
std::optional<QString> hot_key_action_of(const QString &form, const QString &key_value);
// The binding's key becomes the named key with its virtual-key code.
void set_hot_key(int id, const QString &key_value, int key_code);

// The log viewer's rows, dt and descrp: the journal entries of one type and day whose text matches the LIKE
// pattern, newest first, read from the journal connection 1000 rows at a time as the grid scrolls.
class TJournalModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    static const QString statement;

    // Runs the statement anew; raises on failure.
    void run(int type, const QDate &day, const QString &search);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QSqlQuery query;
    QList<std::pair<QString, QString>> rows;
    bool more = false;
};

// Every item's search name becomes the upper-case form of its name, read and written in chunks.
void rebuild_search_names();
