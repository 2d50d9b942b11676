#pragma once

#include <QString>
#include <QVector>

// The deferred orders the order screen keeps on its tabs: d_order_temp with its lines in t_order_temp, local to the
// workstation and never uploaded. The order store writes them (save_to_base, update_to_base with the table choice);
// these read and delete them on the main connection.

extern const QString deferred_order_gone;

struct deferred_order
{
    int id = 0;
    int employee_id = 0;
};

// Every deferred order of the database, oldest first; raises on a database error.
QVector<deferred_order> deferred_orders();

// The tab caption of a deferred order: "Отложенный счет №" + its number + " " + its employee's name ("НЕ ВЫБРАНО"
// without one).
QString deferred_order_caption(int order_id);

// Inside the caller's transaction: deletes the deferred order and its lines; false when there was no such order
// (paid or closed meanwhile at another till, deferred_order_gone says so). Raises on a database error.
bool remove_deferred_order(int order_id);
// Inside the caller's transaction: deletes every line of the deferred order, before the current ones are written
// again. Raises on a database error.
void delete_deferred_lines(int order_id);
// Deletes the deferred order's lines of that item; raises on a database error.
void delete_deferred_item_rows(int order_id, int item_id);
