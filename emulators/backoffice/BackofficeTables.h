#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The chain's reference tables in the emulator's store: the tables of the structure scripts (SQLite dialect),
// each row with its edit mark (microseconds of UTC time, strictly increasing) and the mark of its creation.
class TBackofficeTables
{
public:
    explicit TBackofficeTables(const QSqlDatabase &db) : db(db) {}

    // Creates the tables and the marks, and adds the columns a newer structure has; throws on failure.
    void create();

    bool has_table(const QString &table) const;
    // The columns the back office sends of a table: all but the workstation's upper-case search copies.
    QStringList sent_columns(const QString &table) const;
    bool is_empty() const;
    // Deletes every row of every table.
    void clear();

    // Inserts the row or changes the named columns of the row with that id; throws for an unknown table or column.
    void put_row(const QString &table, const QVariantMap &values);
    // Inserts many rows of the same columns under one edit mark, in one transaction.
    void put_rows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
    // True when a row was deleted.
    bool delete_row(const QString &table, qint64 id);

    // The rows edited after the mark, oldest first: the sent columns and the mark's text last.
    QList<QVariantList> rows_since(const QString &table, qint64 mark) const;
    // The sum of the ids of the rows that existed at the mark; 0 when there are none.
    qint64 id_sum_at(const QString &table, qint64 mark) const;
    bool has_changes_since(const QString &table, qint64 mark) const;
    // Of the ids given, those the table no longer holds.
    QList<qint64> missing_ids(const QString &table, const QList<qint64> &ids) const;

    // The text of a mark, and the mark of a text the workstation sends back (0 for "0" or anything unreadable).
    static QString mark_text(qint64 mark);
    static qint64 mark_of(const QString &text);

private:
    qint64 next_mark() const;
    QStringList column_names(const QString &table) const;
    void require_table(const QString &table) const;

    QSqlDatabase db;
};
