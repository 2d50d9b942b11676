#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <functional>

// The data side of the kitchen and ready-dishes screens: the order and dish lists of the current shift and the
// stage write. Both screens read the same lines; the statements are written once per dialect.

// The workstation's clock of the elapsed times on SQLite; tests replace it.
extern std::function<QDateTime()> kitchen_clock;

// The options the screens read at each activation.
struct TKitchenOptions
{
    bool show_closed = false;    // showClosedOrdersInCook
    bool stage_view = false;     // statusInCook
    bool personal_divs = false;  // personalDivs
    bool auto_update = true;     // updateListCook
    bool colour_check = false;   // colorCheck
};
// Reads the options of c_base; an updateListCook neither "0" nor "1" is written "1".
TKitchenOptions read_kitchen_options();

// A subdivision and whether this kitchen is selected for it.
struct TKitchenDivision
{
    int id = 0;
    QString name;
    bool selected = false;
};
// Every subdivision by name, selected by the workstation's "cook_division_" setting (per employee with personal).
QList<TKitchenDivision> kitchen_divisions(bool personal);

// What one refresh lists: the stage (-1 the one-step mode, 0 to 3 a stage of the stage view) and the filter.
struct TKitchenFilter
{
    int status = -1;
    bool stage_view = false;
    bool show_closed = false;
    QList<int> divisions;        // empty: every kitchen subdivision
};

// The orders of the current shift with a kitchen line in the stage, newest first; raises on a database error.
QList<QSqlRecord> kitchen_orders(const TKitchenFilter &filter);
// The kitchen lines of one order in the stage, newest first; raises on a database error.
QList<QSqlRecord> kitchen_dishes(const TKitchenFilter &filter, int order_id);

// Moves the line to the stage unless it already reached it or a later one; raises on a database error.
void advance_dish_stage(int line_id, int stage);
