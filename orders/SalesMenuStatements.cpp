/*
 * Builds the SQL pieces and reads the values that menu queries share: the time price list in force
 * now, an item's price under it, date conditions, placeholder lists and search patterns. The id
 * from time_price_in_force is meant for the placeholder that time_price_or leaves in its text.
 * Where the date syntax differs, the text is chosen for SQLite or MySQL by the connection.
 */
#include "orders/SalesMenuStatements.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// The weekday flag columns of s_time_price by DAYOFWEEK(NOW())-1: Sunday 0, Monday 1 ... Saturday 6.
const char *const weekday_flags[] = {"seven", "one", "two", "three", "four", "five", "six"};

}

QSqlDatabase SalesMenuStatements::connection()
{
    return DM_BASE->dbConnect();
}

int SalesMenuStatements::time_price_in_force(const QSqlDatabase &db)
{
    QSqlQuery day = run_statement(db, "SELECT DAYOFWEEK(NOW())-1 as day");
    const int weekday = day.next() ? day.value(0).toInt() : -1;
    // Keeps the index inside weekday_flags; without a usable weekday no list is in force, which is
    // 0.
    if (weekday < 0 || weekday > 6)
        return 0;
    const QString flag = QString::fromLatin1(weekday_flags[weekday]);
    // A window whose end lies before its start never holds.
    const QString window =
        is_sqlite(db) ? QStringLiteral("datetime(tp.datebegin) <= datetime('now','localtime') "
                                       "AND datetime(tp.dateend) >= datetime('now','localtime') "
                                       "AND tp.timestart <= time('now','localtime') "
                                       "AND tp.timeend >= time('now','localtime')")
                      : QStringLiteral("tp.datebegin <= NOW() AND tp.dateend >= NOW() "
                                       "AND tp.timestart <= DATE_FORMAT(NOW(), '%H:%i:%s') "
                                       "AND tp.timeend >= DATE_FORMAT(NOW(), '%H:%i:%s')");
    // When several windows hold at once, the lowest id wins. The flag is a column name and cannot
    // be bound, so it is joined in from the fixed table above.
    QSqlQuery list = run_query(db,
                               "SELECT tp.id FROM s_time_price tp "
                               "JOIN t_time_price_ap ap ON ap.timepriceid = tp.id "
                               "WHERE ap.idautomatedpoint = ? AND "
                                   + window + " AND tp." + flag + " = 1 ORDER BY tp.id LIMIT 1",
                               {point_id});
    return list.next() ? list.value(0).toInt() : 0;
}

// The text holds one "?", so the caller must bind the time price id at that position among its
// values. An item missing from the list, or listed with a NULL price, falls back to the base
// column.
QString SalesMenuStatements::time_price_or(const QString &item_column, const QString &base_column)
{
    // A subquery rather than a join: a list holding an item twice never doubles the entry.
    return "COALESCE((SELECT tpi.price FROM t_time_price_items tpi WHERE tpi.timepriceid = ? AND tpi.itemid = "
           + item_column + " ORDER BY tpi.id LIMIT 1), " + base_column + ")";
}

// A NULL date makes the condition NULL, so a WHERE clause leaves that row out.
QString SalesMenuStatements::not_after_now(const QSqlDatabase &db, const QString &column)
{
    return is_sqlite(db) ? "datetime(" + column + ") <= datetime('now','localtime')" : column + " <= NOW()";
}

QString SalesMenuStatements::placeholders(qsizetype count)
{
    // 3 gives "?,?,?"; 0 gives an empty text, and MySQL rejects an empty IN ().
    return QStringList(QList<QString>(count, QStringLiteral("?"))).join(',');
}

double SalesMenuStatements::price_value(const QVariant &value, const QString &what)
{
    if (value.isNull() || value.toString().isEmpty())
        return 0;
    // Text such as "12,5" does not convert: it is logged with the caller's wording and counts as
    // 0, whereas an empty value gives 0 silently.
    bool ok = false;
    const double price = value.toDouble(&ok);
    if (ok)
        return price;
    write_screen_log("\"" + value.toString() + "\" не является числом " + what);
    return 0;
}

QString SalesMenuStatements::contains_pattern(const QString &text)
{
    QString pattern = text.toUpper();
    // "!" is doubled first, otherwise the marks added before "%" and "_" would be doubled too.
    // "50%_a" becomes "%50!%!_A%", which needs ESCAPE '!' in the LIKE that uses it.
    pattern.replace('!', "!!").replace('%', "!%").replace('_', "!_");
    return '%' + pattern + '%';
}
