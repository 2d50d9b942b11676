/*
 * Holds the database work behind the settings pages: the information lines, lists of printers and
 * subdivisions, hot-key bindings, the journal model and the rebuilding of item search names. Apart
 * from the journal, which has its own connection, the queries run on the main one. Small results
 * are returned as whole lists, while the journal is read in blocks as the view asks for more. In
 * lookup() a failure costs one line of text; the other functions leave exceptions to their
 * callers.
 */
#include "core/mainwin/settings/SettingsQueries.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace {

QSqlDatabase main_connection()
{
    return DM_BASE->dbConnect();
}

// One column of one row found by its id; "Нет" when no row or an empty value, and when the lookup fails (the
// failure goes to the screen log, the other lines are still shown).
QString lookup(const QString &table, const QString &column, const QString &idColumn, int id)
{
    try {
        // The table and column names are joined into the SQL text, so they must be fixed names
        // from this code; only the id is bound as a value.
        QSqlQuery query =
            run_query(main_connection(), "SELECT " + column + " FROM " + table + " WHERE " + idColumn + "=?", {id});
        // Only NULL counts as missing: a stored 0 is returned as "0", and an empty string stays
        // empty.
        if (query.next() && !query.value(0).isNull())
            return query.value(0).toString();
    } catch (const std::exception &error) {
        report_error("Не удалось прочитать " + table + "." + column + ": ", error);
    }
    return QStringLiteral("Нет");
}

// Rows read and updated in one transaction by rebuild_search_names().
constexpr int search_name_chunk = 2000;
// The most rows that one fetchMore() call adds to the journal.
constexpr int journal_fetch_rows = 1000;

}

// Each looked-up line runs its own query, so a column that can't be read shows "Нет" without
// affecting the rest.
QStringList settings_info_lines()
{
    QStringList lines{"База - " + base_type, "Хост - " + get_registry_value("server", "127.0.0.1"),
                      "Аккаунт - " + account_name, "Торговая точка - " + point_name,
                      "Рабочее место - " + workplace_name,
                      "Меню - " + lookup("s_menu", "name", "id", point_menu_id)};
    // Each label goes with the column of s_automated_point whose value follows it; the table's
    // order is the order of the lines.
    const std::pair<const char *, const char *> pointColumns[] = {
        {"Процент обслуживания - ", "servicepercent"},
        {"Процент обслуживания в режиме \"Продажи\" - ", "useservicepercent"},
        {"Подзаказники в режиме \"Официант\" - ", "printsubord"},
        {"Подзаказники в режиме \"Продажи\" - ", "printsubordinfastfood"},
        {"Печать \"Счет на оплату\" - ", "printorder"},
        {"Печать \"Счет об оплате\" - ", "printorderpay"},
        {"Использовать фискальный принтер - ", "useFR"},
        {"Z-отчет по закрытию смены - ", "zreportonclose"},
        {"Запрашивать количество товара при выборе - ", "askCount"},
        {"Использовать помещения - ", "uselocation"},
        {"Использовать карту ресторана - ", "useTableDesign"},
        {"Официант принимает оплату - ", "waitercantakepayment"},
        {"Использовать депозитную систему - ", "useCumulativeSystem"},
    };
    for (const auto &[label, column] : pointColumns)
        lines << label + lookup("s_automated_point", column, "id", point_id);
    lines << "Склад - " + lookup("s_warehouse", "name", "id", warehouseid)
          << "Остатки в режиме \"Продажи\" - " + lookup("s_automated_point", "warn_about_remains", "id", point_id)
          << "Запрет продажи если товара не на складе - "
                 + lookup("s_automated_point", "not_allow_negative_remains_sale", "id", point_id)
          << "Касса - " + QString::number(workplace_cash_id)
          << "Банк - " + lookup("t_workplace", "bankid", "workplaceid", workplace_id);
    return lines;
}

// Each pair is the name and then sysname. The query sets no order.
QList<std::pair<QString, QString>> base_printers()
{
    QList<std::pair<QString, QString>> printers;
    QSqlQuery query = run_query(main_connection(), "SELECT name,sysname FROM s_printers");
    while (query.next())
        printers.append({query.value(0).toString(), query.value(1).toString()});
    return printers;
}

// Here the id comes first and the name second, unlike in base_printers().
QList<std::pair<int, QString>> subdivisions()
{
    QList<std::pair<int, QString>> rows;
    QSqlQuery query = run_query(main_connection(), "SELECT id,name as div_name FROM s_subdivision ORDER BY name");
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString()});
    return rows;
}

// Returns 0 when no subdivision has that name, so the caller must treat 0 as not found.
int subdivision_id(const QString &name)
{
    QSqlQuery query = run_query(main_connection(), "SELECT id FROM s_subdivision WHERE name=?", {name});
    return query.next() ? query.value(0).toInt() : 0;
}

// An order counts as unsent while its idlink is NULL.
int count_unsent_orders()
{
    QSqlQuery query =
        run_query(main_connection(), "SELECT count(d.id) as c1 FROM d_order as d WHERE d.idlink IS NULL");
    return query.next() ? query.value(0).toInt() : 0;
}

// The fixed order by id keeps a binding on the same line after a reload, which the page needs to
// restore its selection by line number.
QList<THotKeyRow> hot_key_rows(const QString &form)
{
    QList<THotKeyRow> rows;
    QSqlQuery query =
        run_query(main_connection(), "SELECT id,key_name,key_value FROM c_key_bindings WHERE form=? ORDER BY id", {form});
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

// Returns the action that uses the key in that form, or nullopt if the key is free. If several
// rows share the key, the one with the lowest id is reported.
std::optional<QString> hot_key_action_of(const QString &form, const QString &key_value)
{
    QSqlQuery query = run_query(main_connection(),
                                "SELECT id,key_name FROM c_key_bindings WHERE key_value=? AND form=? ORDER BY id",
                                {key_value, form});
    if (!query.next())
        return std::nullopt;
    return query.value(1).toString();
}

// The key's name and its code change in one statement, so the two can't get out of step. An id
// that doesn't exist changes nothing.
void set_hot_key(int id, const QString &key_value, int key_code)
{
    run_query(main_connection(), "UPDATE c_key_bindings SET key_value=?, key_system=? WHERE id=?",
              {key_value, QString::number(key_code), id});
}


// The two selected columns become the model's columns 0 and 1 in this order. The id settles the
// order of entries with the same time.
const QString TJournalModel::statement =
    QStringLiteral("SELECT dt, front_descr as descrp FROM z_logs WHERE type=? AND date(dt)=date(?) "
                   "AND front_descr LIKE ? ORDER BY dt DESC, id DESC");

// Starts a new result and discards the old rows. The first block is loaded only after
// endResetModel(), because fetchMore() announces its own insertion and that must not happen inside
// a reset.
void TJournalModel::run(int type, const QDate &day, const QString &search)
{
    beginResetModel();
    rows.clear();
    // An empty search gives the pattern "%%", which matches every description that isn't NULL. A %
    // or _ typed by the user works as a wildcard.
    query = run_query(DM_BASE->dbLogs(), statement,
                      {QString::number(type), sql_date_dash(QDateTime(day, QTime(0, 0))), "%" + search + "%"});
    // Assumed until the query says otherwise, or fetchMore() would return at once.
    more = true;
    endResetModel();
    fetchMore(QModelIndex());
}

int TJournalModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(rows.size());
}

int TJournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool TJournalModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && more;
}

// Called by run() for the first block and by the view when it needs further rows. With 2500
// entries the calls add 1000, 1000 and 500, and the last one clears the flag.
void TJournalModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !more)
        return;
    QList<std::pair<QString, QString>> chunk;
    // The size is tested before next(): the other way round, a full block would step the query
    // onto a row that is never stored. After exactly 1000 entries the flag is still set, and the
    // following call finds nothing.
    while (chunk.size() < journal_fetch_rows && (more = query.next()))
        chunk.append({query.value(0).toString(), query.value(1).toString()});
    // An insertion can't be announced for an empty range.
    if (chunk.isEmpty())
        return;
    // Both ends are inclusive: 500 rows added to 1000 are announced as 1000 to 1499.
    beginInsertRows(QModelIndex(), int(rows.size()), int(rows.size() + chunk.size() - 1));
    rows.append(chunk);
    endInsertRows();
}

QVariant TJournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const auto &row = rows.at(index.row());
    return index.column() == 0 ? row.first : row.second;
}

QVariant TJournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The headings are the column names of the query.
    return section == 0 ? QStringLiteral("dt") : QStringLiteral("descrp");
}

// Fills search_item_name with the upper-case name for all items, block by block. The result
// depends only on the name, so a repeated run is harmless to rows already done.
void rebuild_search_names()
{
    const QSqlDatabase db = main_connection();
    TPreparedStatement update(db, "UPDATE s_items SET search_item_name=? WHERE id=?");
    // The lowest possible value, so that the first block leaves out no id, not even a negative
    // one.
    qint64 lastId = std::numeric_limits<qint64>::min();
    for (;;) {
        // Continues after the last id handled. The updates don't touch ids, so no row is skipped
        // or repeated: 4500 items come as 2000, 2000 and 500, and then an empty block ends the
        // loop.
        QSqlQuery chunk = run_query(db, "SELECT id,name FROM s_items WHERE id>? ORDER BY id LIMIT ?",
                                    {lastId, search_name_chunk});
        // The block is copied out completely before its rows are updated.
        QList<std::pair<qint64, QString>> rows;
        while (chunk.next())
            rows.append({chunk.value(0).toLongLong(), chunk.value(1).toString()});
        if (rows.isEmpty())
            return;
        // One transaction for each block, so blocks already committed stay if a later one fails.
        TTransaction transaction(db);
        for (const auto &[id, name] : rows) {
            // The upper case is made by Qt, not by the database, so Cyrillic letters are converted
            // as well.
            update.run({name.toUpper(), id});
            transaction.statement_done();
        }
        transaction.commit();
        // The rows are ordered by id, so the last one holds the highest id of the block.
        lastId = rows.last().first;
    }
}
