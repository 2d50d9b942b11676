#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Statement pieces that the menu query and the price lookups share, in the dialect of the connection.
namespace SalesMenuStatements {

// The screen-log text of a failed price lookup, followed by the database's message.
constexpr const char price_error[] = "Ошибка выполнения запроса при выборе цены! ";

// The main thread's connection, on which the order screen's statements run.
QSqlDatabase connection();

// The id of the point's time-of-day price list in force now (its dates, its time window and today's weekday flag),
// 0 when none is; raises when it cannot be read. Of several lists in force the lowest id wins.
int time_price_in_force(const QSqlDatabase &db);

// The price of list ? for the item in item_column when the list has one, else base_column: one value per row.
QString time_price_or(const QString &item_column, const QString &base_column);

// The condition that the date-time column is not after now.
QString not_after_now(const QSqlDatabase &db, const QString &column);

// "?,?,...": count placeholders joined by commas.
QString placeholders(qsizetype count);

// A LIKE pattern with ESCAPE '!' matching the upper-cased text anywhere, its wildcards taken literally.
QString contains_pattern(const QString &text);

// The number in a price read from a row: an empty or null value is 0; one that is no number is written to the screen
// log as the conversion message, a blank and what, and is 0 too.
double price_value(const QVariant &value, const QString &what);

}
