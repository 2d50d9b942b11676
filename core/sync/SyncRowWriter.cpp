#include "core/sync/SyncRowWriter.h"

#include "core/sync/SyncStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/base/kumbrexLogs.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>
#include <stdexcept>

namespace {

constexpr int insert_group = 30;

// The upper-case search copies of row fields that two tables keep (field positions counted from 0).
struct TSearchSource
{
    const char *table;
    const char *column;
    int field;
};
const TSearchSource search_sources[] = {{"s_items", "search_item_name", 3},
                                        {"s_clients", "search_client_name", 3},
                                        {"s_clients", "search_client_phone", 11},
                                        {"s_clients", "search_client_address", 12}};

QString key_column(const QString &table)
{
    return table == QLatin1String("d_balance_total") ? QStringLiteral("clientid") : QStringLiteral("id");
}

// A whole number written as the database writes it back: no sign, blank or leading zero.
bool plain_number(const QString &value)
{
    if (value.isEmpty() || value.size() > 18 || (value.size() > 1 && value.front() == u'0'))
        return false;
    for (const QChar c : value)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Keys compare as whole numbers where they are ones, so that "7" from the text meets 7 from the database.
QString key_text(const QString &value)
{
    // Most keys are already in that form and need no conversion.
    if (plain_number(value))
        return value;
    bool ok = false;
    const qlonglong number = value.trimmed().toLongLong(&ok);
    return ok ? QString::number(number) : value;
}

// A statement of the writer that failed: it stops the table.
struct TStatementFailure
{
    QString error;
};

// What the writer needs of the local table: the header's columns under their local names, the search copies,
// and the statements built from them.
class TTablePlan
{
public:
    // Nothing, with the reason logged, when the header names a column the table lacks.
    static std::optional<TTablePlan> make(const QSqlDatabase &db, const QString &table, const QStringList &header);

    // The statements, built and prepared once: a full group of rows and the update are used over and over.
    TWriteStatement &insert_query(int rows);
    TWriteStatement &update_query();
    // The values of a row for the statements: the header's columns, then the search copies; empty ones are NULL.
    QStringList row_values(const QStringList &fields) const;

private:
    QSqlDatabase db;
    QString table;
    QStringList columns;          // local names: the header's columns, then the search columns
    int header_columns = 0;
    QList<int> search_fields;     // field position of each search column
    std::unordered_map<int, std::unique_ptr<TWriteStatement>> insert_queries;
    std::unique_ptr<TWriteStatement> update_prepared;

    QString insert_statement(int rows) const;
    QString update_statement() const;
    std::unique_ptr<TWriteStatement> prepared(const QString &statement) const;
};

std::optional<TTablePlan> TTablePlan::make(const QSqlDatabase &db, const QString &table, const QStringList &header)
{
    const QSqlRecord record = db.record(table);
    if (record.isEmpty())
        throw std::runtime_error(("Таблица " + table + " не найдена в базе данных").toStdString());
    TTablePlan plan;
    plan.db = db;
    plan.table = table;
    for (const QString &name : header.mid(0, header.size() - 1)) {
        const QString local = SyncRowText::local_column(record, name);
        if (local.isEmpty() || plan.columns.contains(local)) {
            write_screen_log("Данные таблицы " + table + " не загружены: столбец \"" + name
                             + "\" отсутствует в таблице или повторяется; таблица будет загружена после обновления "
                               "структуры базы данных");
            return std::nullopt;
        }
        plan.columns << local;
    }
    if (plan.columns.isEmpty()) {
        write_screen_log("Данные таблицы " + table + " не загружены: в заголовке нет столбцов");
        return std::nullopt;
    }
    plan.header_columns = int(plan.columns.size());
    for (const TSearchSource &source : search_sources) {
        const QString column = QString::fromLatin1(source.column);
        if (table == QLatin1String(source.table) && record.contains(column) && !plan.columns.contains(column)) {
            plan.columns << column;
            plan.search_fields << source.field;
        }
    }
    return plan;
}

QString TTablePlan::insert_statement(int rows) const
{
    QStringList names;
    for (const QString &column : columns)
        names << SyncStatements::identifier(db, column);
    const QString group = "(" + QStringList(QList<QString>(columns.size(), "?")).join(',') + ")";
    return "INSERT INTO " + SyncStatements::identifier(db, table) + " (" + names.join(',') + ") VALUES "
           + QStringList(QList<QString>(rows, group)).join(',');
}

std::unique_ptr<TWriteStatement> TTablePlan::prepared(const QString &statement) const
{
    try {
        return std::make_unique<TWriteStatement>(db, statement);
    } catch (const std::exception &error) {
        throw TStatementFailure{error_text(error)};
    }
}

TWriteStatement &TTablePlan::insert_query(int rows)
{
    std::unique_ptr<TWriteStatement> &query = insert_queries[rows];
    if (!query)
        query = prepared(insert_statement(rows));
    return *query;
}

TWriteStatement &TTablePlan::update_query()
{
    if (!update_prepared)
        update_prepared = prepared(update_statement());
    return *update_prepared;
}

QString TTablePlan::update_statement() const
{
    QStringList assignments;
    for (const QString &column : columns)
        assignments << SyncStatements::identifier(db, column) + "=?";
    return "UPDATE " + SyncStatements::identifier(db, table) + " SET " + assignments.join(',') + " WHERE "
           + SyncStatements::identifier(db, key_column(table)) + "=?";
}

QStringList TTablePlan::row_values(const QStringList &fields) const
{
    QStringList values = fields.mid(0, header_columns);
    values.reserve(columns.size());
    // Qt's upper case covers Cyrillic, which SQLite's UPPER leaves as it is.
    for (int field : search_fields)
        values << fields.value(field).toUpper();
    return values;
}

// A failed row statement ends the table's load; a failed chunk commit is passed on as it is.
void run(TWriteStatement &statement)
{
    try {
        statement.run();
    } catch (const std::exception &error) {
        throw TStatementFailure{error_text(error)};
    }
}

// The back office's edit marks are date-and-time texts, with up to six digits of the second's fraction.
bool is_edit_mark(const QString &mark)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2})(\\.\\d{1,6})?$"));
    const QRegularExpressionMatch match = form.match(mark);
    return match.hasMatch() && QDateTime::fromString(match.captured(1), "yyyy-MM-dd HH:mm:ss").isValid();
}

// What one table's download wrote and refused, for its one line in the screen log.
struct TWriteCount
{
    int inserted = 0;
    int updated = 0;
    int refused = 0;
    qsizetype first_refused = 0;   // the refused row's position, the first row after the header being 1

    void log(const QString &table, int fields) const
    {
        write_screen_log("Загружено в " + table + ": строк " + QString::number(inserted + updated) + " (добавлено "
                         + QString::number(inserted) + ", обновлено " + QString::number(updated) + ")");
        if (refused > 0)
            write_screen_log("Таблица " + table + ": отклонено строк " + QString::number(refused) + ", первая - строка "
                             + QString::number(first_refused) + ": число полей не равно " + QString::number(fields)
                             + " полям заголовка; отметка таблицы не сдвинута");
    }
};

// The keys of the table's rows, each marked as stored (no row of the pending insertion).
constexpr int stored_row = -1;

QHash<QString, int> existing_keys(const QSqlDatabase &db, const QString &table, qsizetype coming)
{
    QSqlQuery query = run_statement(db, "SELECT " + SyncStatements::identifier(db, key_column(table)) + " FROM "
                                            + SyncStatements::identifier(db, table));
    QHash<QString, int> keys;
    keys.reserve(coming);
    while (query.next())
        keys.insert(key_text(query.value(0).toString()), stored_row);
    return keys;
}

}

QString SyncRowText::local_column(const QSqlRecord &record, const QString &name)
{
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return record.fieldName(i);
    return QString();
}

QStringList SyncRowText::reply_lines(const QString &reply)
{
    QStringList lines = reply.split('\n');
    for (QString &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QStringList SyncRowText::fields(const QString &line)
{
    // Most rows hold no escape at all: they are only split.
    if (!line.contains(u'<'))
        return line.split(';');
    QStringList fields = QString(line).replace("<enter>", "\r\n").split(';');
    for (QString &field : fields)
        if (field.contains(u'<'))
            field.replace("<.,>", ";");
    return fields;
}

bool TSyncTableWriter::write(const QStringList &response)
{
    QStringList lines;
    for (const QString &line : response)
        if (!line.trimmed().isEmpty())
            lines << line;
    if (lines.isEmpty())
        return false;
    const QStringList header = lines.first().split(';');
    std::optional<TTablePlan> plan = TTablePlan::make(db, table, header);
    if (!plan)
        return false;
    // Key -> stored_row, or its row in pending: one lookup tells an update, a repeat and a new row apart.
    QHash<QString, int> keys = existing_keys(db, table, lines.size());
    const int mark_field = int(header.size()) - 1;

    TTransaction transaction(db);
    QList<QStringList> pending;            // rows waiting for their insertion, in order
    QStringList pending_keys;              // their keys
    QString pending_mark;
    TWriteCount count;
    const auto insert_pending = [&] {
        if (pending.isEmpty())
            return;
        TWriteStatement &insert = plan->insert_query(int(pending.size()));
        int position = 0;
        for (const QStringList &row : pending)
            position = insert.bind(position, row);
        run(insert);
        count.inserted += int(pending.size());
        for (const QString &key : std::as_const(pending_keys))
            keys[key] = stored_row;
        pending.clear();
        pending_keys.clear();
        transaction.statement_done();
    };
    try {
        for (qsizetype line = 1; line < lines.size(); ++line) {
            if (SyncStatements::interrupted()) {
                pending.clear();
                transaction.commit();
                count.log(table, int(header.size()));
                return false;
            }
            const QStringList fields = SyncRowText::fields(lines[line]);
            // A row of another width would put its values into the wrong columns.
            if (fields.size() != header.size()) {
                if (count.refused++ == 0)
                    count.first_refused = line;
                continue;
            }
            const QString key = key_text(fields.value(0));
            QStringList values = plan->row_values(fields);
            const auto found = keys.constFind(key);
            if (found == keys.cend()) {
                keys.insert(key, int(pending.size()));
                pending_keys << key;
                pending << values;
                if (pending.size() == insert_group)
                    insert_pending();
            } else if (*found == stored_row) {
                TWriteStatement &update = plan->update_query();
                update.bind(update.bind(0, values), {fields.value(0)});
                run(update);
                ++count.updated;
                transaction.statement_done();
            } else {
                // The same row twice in one answer: the later text wins.
                pending[*found] = values;
            }
            pending_mark = fields.value(mark_field);
        }
        insert_pending();
    } catch (const TStatementFailure &failure) {
        write_screen_log("Ошибка при выполнении запроса на вставку в " + table + ", " + failure.error);
        transaction.commit();
        count.log(table, int(header.size()));
        return false;
    }
    count.log(table, int(header.size()));
    // The mark goes with the last rows, so that it never runs ahead of what was written; a refused row keeps the
    // old mark, so that the back office sends it again.
    const bool mark_ok = pending_mark.isEmpty() || is_edit_mark(pending_mark.trimmed());
    if (!mark_ok)
        write_screen_log("Отметка таблицы " + table + " не сохранена: \"" + pending_mark.left(40)
                         + "\" не является датой и временем");
    if (count.refused == 0 && mark_ok && !pending_mark.isEmpty())
        DM_BASE->set_option(table, pending_mark.trimmed(), db);
    transaction.commit();
    return count.refused == 0 && mark_ok;
}
