#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What the gift window reads and writes: the gift levels and their items, the gift order's creation time and the
// client's points. Failures raise ESqlFailure.

struct gift_level
{
    int id = 0;
    QString name;
    int points_count = 0;
};

struct gift_item
{
    int item_id = 0;
    QString item_name;
    double quantity = 0;
    int level_id = 0;
};

// The points levels of the discount the client's points reach, cheapest first.
QList<gift_level> points_levels(const QSqlDatabase &con, int discount_id, int points);
// The purchase levels the order reaches: its lines of the level's item add up to the level's count at least. Each
// shows its item's name and counts 1.
QList<gift_level> purchase_levels(const QSqlDatabase &con, int order_id);
QList<gift_item> level_gifts(const QSqlDatabase &con, int level_id);
// The order's creation time as "yyyy-MM-dd hh:mm:ss", as the database gives it.
QString order_creation_text(const QSqlDatabase &con, int order_id);
// Lowers the client's points, when the client has a balance row.
void spend_client_points(const QSqlDatabase &con, int client_id, int points);
