/*
 * Stores the chain's reference tables and tells a reader what changed in them after a given
 * moment. That moment is a mark, a count of microseconds since 1970 in UTC, kept per row in
 * bo_marks and written in the same transaction as the row. rows_since joins rows with their marks
 * and appends each mark as text; mark_of turns such text back into a number. Deleted rows leave no
 * mark, so id_sum_at and missing_ids serve to find them. Failures throw, and an open transaction
 * then rolls back.
 */
#include "emulators/backoffice/BackofficeTables.h"

#include "emulators/backoffice/BackofficeSchema.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

// mark is the last change of the row, created the mark of its insertion; both are needed, since
// id_sum_at must still count a row that was edited later.
const char *const marks_table =
    "CREATE TABLE IF NOT EXISTS bo_marks (tbl TEXT NOT NULL, id INTEGER NOT NULL, mark INTEGER NOT NULL,"
    " created INTEGER NOT NULL, PRIMARY KEY (tbl, id))";
const char *const marks_index = "CREATE INDEX IF NOT EXISTS bo_marks_mark ON bo_marks (tbl, mark)";

// Qt formats down to milliseconds, 23 characters; mark_text adds three digits for the
// microseconds, which makes 26.
const QString mark_format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

[[noreturn]] void raise(const QSqlQuery &query)
{
    throw std::runtime_error(query.lastError().text().toStdString());
}

QSqlQuery run(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        raise(query);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        raise(query);
    return query;
}

// Table and column names cannot be bound as values, so they go into the statement in quotes, with
// inner quotes doubled.
QString quoted(const QString &identifier)
{
    return '"' + QString(identifier).replace('"', "\"\"") + '"';
}

// The prefix stays outside the quotes: "t." with id and name gives t."id",t."name".
QString quoted_list(const QStringList &identifiers, const QString &prefix = QString())
{
    QStringList list;
    for (const QString &identifier : identifiers)
        list << prefix + quoted(identifier);
    return list.join(',');
}

QString placeholders(qsizetype count)
{
    return QStringList(QList<QString>(count, "?")).join(',');
}

qint64 now_micro()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Rolls back unless committed.
class TStoreTransaction
{
public:
    // The copied handle shares its connection with the caller's, so statements run there belong to
    // this transaction. SQLite does not nest transactions, so one must end before the next begins.
    explicit TStoreTransaction(QSqlDatabase db) : db(db)
    {
        if (!this->db.transaction())
            throw std::runtime_error(this->db.lastError().text().toStdString());
    }
    ~TStoreTransaction()
    {
        if (!done)
            db.rollback();
    }
    void commit()
    {
        if (!db.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
        // Set only after the commit succeeded, so a failed commit is still rolled back by the
        // destructor.
        done = true;
    }

private:
    QSqlDatabase db;
    bool done = false;
};

}

// Creates the tables that are absent and adds absent columns to the others; columns already there
// are neither altered nor dropped. SQLite adds a NOT NULL column only with a non-null default, so
// a new column's definition must bring one.
void TBackofficeTables::create()
{
    run(db, marks_table);
    run(db, marks_index);
    for (const QString &table : BackofficeSchema::tables("sqlite")) {
        if (!has_table(table)) {
            run(db, BackofficeSchema::statement("sqlite", table));
            continue;
        }
        const QStringList present = column_names(table);
        for (const BackofficeSchema::TColumn &column : BackofficeSchema::columns("sqlite", table))
            if (!present.contains(column.name, Qt::CaseInsensitive))
                run(db, "ALTER TABLE " + quoted(table) + " ADD COLUMN " + column.definition);
    }
}

// Names starting with "bo_" count as unknown, which keeps the store's own accounts, sessions and
// marks out of reach of the row methods.
bool TBackofficeTables::has_table(const QString &table) const
{
    return !table.startsWith("bo_")
           && run(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?", {table}).next();
}

void TBackofficeTables::require_table(const QString &table) const
{
    if (!has_table(table))
        throw std::invalid_argument(("unknown table " + table).toStdString());
}

QStringList TBackofficeTables::column_names(const QString &table) const
{
    QStringList names;
    QSqlQuery query = run(db, "SELECT name FROM pragma_table_info(?)", {table});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QStringList TBackofficeTables::sent_columns(const QString &table) const
{
    QStringList names = column_names(table);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) { return name.startsWith("search_"); }),
                names.end());
    return names;
}

// Looks at the marks alone, which works because put_row and put_rows leave a mark for each row
// they write.
bool TBackofficeTables::is_empty() const
{
    return !run(db, "SELECT 1 FROM bo_marks LIMIT 1").next();
}

void TBackofficeTables::clear()
{
    TStoreTransaction transaction(db);
    for (const QString &table : BackofficeSchema::tables("sqlite"))
        run(db, "DELETE FROM " + quoted(table));
    run(db, "DELETE FROM bo_marks");
    transaction.commit();
}

// Stays above the highest mark even if the clock stands still or is set back: with 1000 stored and
// a clock at 990 the result is 1001. Otherwise a change could fall behind a mark that a reader
// already holds.
qint64 TBackofficeTables::next_mark() const
{
    QSqlQuery query = run(db, "SELECT MAX(mark) FROM bo_marks");
    const qint64 last = query.next() ? query.value(0).toLongLong() : 0;
    return std::max(now_micro(), last + 1);
}

// Inserts a row or updates only the columns given; the others keep their values. Column names
// match in any letter case, but the id must be under the exact key "id". An unknown column throws
// before anything is written.
void TBackofficeTables::put_row(const QString &table, const QVariantMap &values)
{
    require_table(table);
    const QStringList known = column_names(table);
    QStringList columns;
    QStringList updates;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto found = std::find_if(known.begin(), known.end(), [&it](const QString &name) {
            return name.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        const qsizetype at = found == known.end() ? -1 : found - known.begin();
        if (at < 0)
            throw std::invalid_argument(("unknown column " + table + "." + it.key()).toStdString());
        columns << known[at];
        if (known[at].compare("id", Qt::CaseInsensitive) != 0)
            updates << quoted(known[at]) + "=excluded." + quoted(known[at]);
        bound << it.value();
    }
    bool idOk = false;
    const qint64 id = values.value("id").toLongLong(&idOk);
    if (!idOk)
        throw std::invalid_argument("a row needs a whole-number id");
    TStoreTransaction transaction(db);
    // A row given with its id alone has nothing to update, hence DO NOTHING; it still gets a new
    // mark below.
    run(db,
        "INSERT INTO " + quoted(table) + " (" + quoted_list(columns) + ") VALUES (" + placeholders(columns.size())
            + ") ON CONFLICT(id) DO " + (updates.isEmpty() ? QStringLiteral("NOTHING") : "UPDATE SET " + updates.join(',')),
        bound);
    const qint64 mark = next_mark();
    // On a conflict only mark changes, so created keeps the moment of the first insertion.
    run(db,
        "INSERT INTO bo_marks (tbl, id, mark, created) VALUES (?, ?, ?, ?)"
        " ON CONFLICT(tbl, id) DO UPDATE SET mark=excluded.mark",
        {table, id, mark, mark});
    transaction.commit();
}

// Replaces whole rows, unlike put_row: columns not listed fall back to their defaults, and created
// is set anew. Each row needs one value per column, in the order of columns. One failing row
// undoes the whole batch.
void TBackofficeTables::put_rows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    require_table(table);
    const qsizetype idColumn = columns.indexOf("id");
    if (idColumn < 0)
        throw std::invalid_argument("rows need an id column");
    TStoreTransaction transaction(db);
    // Taken once, so all rows of the batch share one mark and rows_since orders them by id.
    const qint64 mark = next_mark();
    QSqlQuery insert(db);
    if (!insert.prepare("INSERT OR REPLACE INTO " + quoted(table) + " (" + quoted_list(columns) + ") VALUES ("
                        + placeholders(columns.size()) + ")"))
        raise(insert);
    QSqlQuery marked(db);
    if (!marked.prepare("INSERT OR REPLACE INTO bo_marks (tbl, id, mark, created) VALUES (?, ?, ?, ?)"))
        raise(marked);
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row[i]);
        if (!insert.exec())
            raise(insert);
        const QVariantList markValues = {table, row[idColumn], mark, mark};
        for (int i = 0; i < markValues.size(); ++i)
            marked.bindValue(i, markValues[i]);
        if (!marked.exec())
            raise(marked);
    }
    transaction.commit();
}

// The mark goes with the row, so neither rows_since nor has_changes_since reports the deletion.
// The result tells whether the row existed.
bool TBackofficeTables::delete_row(const QString &table, qint64 id)
{
    require_table(table);
    TStoreTransaction transaction(db);
    const int deleted = run(db, "DELETE FROM " + quoted(table) + " WHERE id=?", {id}).numRowsAffected();
    run(db, "DELETE FROM bo_marks WHERE tbl=? AND id=?", {table, id});
    transaction.commit();
    return deleted > 0;
}

// Takes rows strictly after the mark, oldest change first, so the last row's mark is the one to
// ask from next; 0 brings all marked rows.
QList<QVariantList> TBackofficeTables::rows_since(const QString &table, qint64 mark) const
{
    require_table(table);
    const QStringList columns = sent_columns(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare("SELECT " + quoted_list(columns, "t.") + ", m.mark FROM " + quoted(table)
                       + " AS t JOIN bo_marks AS m ON m.tbl=? AND m.id=t.id WHERE m.mark>? ORDER BY m.mark, t.id"))
        raise(query);
    query.addBindValue(table);
    query.addBindValue(mark);
    if (!query.exec())
        raise(query);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size() + 1);
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        row << mark_text(query.value(columns.size()).toLongLong());
        rows << row;
    }
    return rows;
}

// A reader can compare this with the sum of its own ids: with 1, 2 and 3 known and 2 deleted, 6
// becomes 4.
qint64 TBackofficeTables::id_sum_at(const QString &table, qint64 mark) const
{
    require_table(table);
    QSqlQuery query = run(db,
                          "SELECT COALESCE(SUM(t.id),0) FROM " + quoted(table)
                              + " AS t JOIN bo_marks AS m ON m.tbl=? AND m.id=t.id WHERE m.created<=?",
                          {table, mark});
    return query.next() ? query.value(0).toLongLong() : 0;
}

// An unknown table has no marks and gives false here instead of throwing.
bool TBackofficeTables::has_changes_since(const QString &table, qint64 mark) const
{
    return run(db, "SELECT 1 FROM bo_marks WHERE tbl=? AND mark>? LIMIT 1", {table, mark}).next();
}

// Returns the given ids that the table lacks, in the order given: 1, 2, 5 against a table with 1
// and 5 gives 2.
QList<qint64> TBackofficeTables::missing_ids(const QString &table, const QList<qint64> &ids) const
{
    require_table(table);
    QSet<qint64> present;
    QSqlQuery query = run(db, "SELECT id FROM " + quoted(table));
    while (query.next())
        present.insert(query.value(0).toLongLong());
    QList<qint64> missing;
    for (qint64 id : ids)
        if (!present.contains(id))
            missing << id;
    return missing;
}

// Mark 1234567 splits into 1234 ms and 567, so the text ends in "01.234567". The padding keeps a
// rest of 5 as "005", and with it the fixed length that mark_of checks.
QString TBackofficeTables::mark_text(qint64 mark)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(mark / 1000, Qt::UTC);
    return moment.toString(mark_format) + QString::number(mark % 1000).rightJustified(3, '0');
}

// Text of another length or form gives 0, which rows_since takes as a request for all marked rows.
qint64 TBackofficeTables::mark_of(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() != mark_format.size() + 3)
        return 0;
    QDateTime moment = QDateTime::fromString(trimmed.left(mark_format.size()), mark_format);
    // fromString reads the digits as local time; this relabels them as UTC without shifting them,
    // as mark_text wrote them.
    moment.setTimeSpec(Qt::UTC);
    bool ok = false;
    const int micro = trimmed.right(3).toInt(&ok);
    if (!moment.isValid() || !ok)
        return 0;
    return moment.toMSecsSinceEpoch() * 1000 + micro;
}
