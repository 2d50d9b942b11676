#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class TPreparedStatement;

// A Windows colour value 0xBBGGRR as a colour.
QColor windows_colour(quint32 bgr);

// The badge and colours of a tile status: 0 free, 1 busy, 2 ending, 3 booked.
struct hall_status_look
{
    QString caption;
    quint32 tile;
    quint32 badge;
    quint32 border;
};
const hall_status_look &hall_status_style(int status);

// One tile of the hall map as stored.
struct hall_tile_row
{
    int object_id = 0;
    QString name;
    int x = 0;
    int y = 0;
    int height = 0;   // 0: the default size
    int width = 0;
    int shape = 0;    // corner rounding in pixels
};

struct hall_location
{
    int id = 0;
    QString name;
};

// An open order of the current employee on the orders tab.
struct hall_order_row
{
    int order_id = 0;
    int object_id = 0;
    QString number;
    QString client_name;
    QString status2;
    QString note;
    int closed = 0;
    int printed = 0;
    double sum_from_client = 0;
};

// An open order of the current employee at a table, as the waiter chooses among them.
struct hall_table_order
{
    int order_id = 0;
    QString number;
    int guest_count = 0;
};

// The state word of an open order on the orders tab.
QString hall_order_status(int closed, int printed, double sum_from_client);

// The locations of the point in query order; raises a database error.
QList<hall_location> hall_locations();
// The table's name and service percent; false when there is no such table. Raises a database error.
bool hall_object(int object_id, QString &name, int &service_percent);
// The tiles of a location (all of them when location_id < 0), ordered by name; raises a database error.
QList<hall_tile_row> hall_tile_rows(int location_id);
// The current employee's open orders of this shift, newest number first; in "game" those with their session's
// table, only those of object_id when it is above 0, or only those of the barcode when one is given (a ticket names
// its order wherever it stands). Raises a database error.
QList<hall_order_row> hall_open_orders(bool game = false, int object_id = 0, const QString &barcode = QString());
// The current employee's open orders linked to the table; raises a database error.
QList<hall_table_order> hall_table_orders(int object_id);

// What a redraw shows of each table: its orders text and its status, at one "now" and one shift. Each raises a
// database error.
class THallMapReader
{
public:
    explicit THallMapReader(bool game);
    ~THallMapReader();

    QString orders_text(int object_id);
    int status(int object_id);

private:
    QString session_text(int object_id);
    QString link_text(int object_id);

    bool game;
    int change_id;
    QDateTime now;
    std::unique_ptr<TPreparedStatement> sessions;
    std::unique_ptr<TPreparedStatement> links;
    std::unique_ptr<TPreparedStatement> session_end;
};
