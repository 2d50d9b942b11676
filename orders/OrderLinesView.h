#pragma once

#include "orders/U_SALES.h"

#include <QStringList>

class QStandardItemModel;
class TTouchGrid;

// The read-only line tables of the order operations dialogs: one row per line, the line's pos_id kept in the last,
// hidden column.
namespace OrderLinesView {

// A model with the titles and the hidden id column, set on the grid.
QStandardItemModel *attach(TTouchGrid *grid, const QStringList &titles);
// Refills the model with one row of texts per line; the id column gets the line's pos_id.
void fill(QStandardItemModel *model, const QList<QStringList> &rows, const order_table_type &lines);
// The pos_id of the grid's selected row; 0 without one.
int selected_pos_id(const TTouchGrid *grid);
// The index of the last line with that pos_id, -1 when none has it.
int last_line_of(const order_table_type &lines, int pos_id);
// A quantity typed on the keypad: fractions only for a weighed item; a text that is no number is 0.
double ask_quantity(const QString &caption, bool weighed);

}
