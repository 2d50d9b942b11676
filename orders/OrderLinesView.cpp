/*
 * Shows order lines in a grid and finds the line behind the selected row. attach builds the model
 * with one column more than the titles, fill writes each line's pos_id there, and selected_pos_id
 * reads it back. last_line_of then turns that id into an index in the caller's list.
 */
#include "orders/OrderLinesView.h"

#include "core/touch/TouchWidgets.h"
#include "core/touch/U_KEY_BOARD.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace OrderLinesView {

QStandardItemModel *attach(TTouchGrid *grid, const QStringList &titles)
{
    // With four titles, columns 0 to 3 are shown and column 4 holds the id. The grid is the
    // model's parent and deletes it.
    auto *model = new QStandardItemModel(0, int(titles.size()) + 1, grid);
    model->setHorizontalHeaderLabels(titles + QStringList{QStringLiteral("id")});
    grid->setModel(model);
    grid->setColumnHidden(int(titles.size()), true);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setAlternatingRowColors(true);
    grid->setStyleSheet("QTableView { alternate-background-color: #E4E4E4; background: white; "
                        "gridline-color: silver; selection-background-color: #1C98CC; }");
    return model;
}

// rows and lines run in parallel, so lines must be at least as long as rows. Each row needs one
// text per title, or the id lands in the wrong column.
void fill(QStandardItemModel *model, const QList<QStringList> &rows, const order_table_type &lines)
{
    model->removeRows(0, model->rowCount());
    for (int row = 0; row < rows.size(); ++row) {
        QList<QStandardItem *> cells;
        for (const QString &text : rows.at(row))
            cells << new QStandardItem(text);
        cells << new QStandardItem(QString::number(lines.at(row).pos_id));
        for (QStandardItem *cell : cells)
            cell->setEditable(false);
        model->appendRow(cells);
    }
}

int selected_pos_id(const TTouchGrid *grid)
{
    const int row = grid->currentRow();
    if (row < 0)
        return 0;
    return grid->model()->index(row, grid->model()->columnCount() - 1).data().toInt();
}

// For pos_ids 7, 9, 7 a search for 7 gives index 2.
int last_line_of(const order_table_type &lines, int pos_id)
{
    for (int index = int(lines.size()) - 1; index >= 0; --index)
        if (lines.at(index).pos_id == pos_id)
            return index;
    return -1;
}

double ask_quantity(const QString &caption, bool weighed)
{
    const key_board_answer answer = key_board_input("0", false, caption, weighed);
    bool ok = false;
    const double quantity = answer.text.toDouble(&ok);
    return ok ? quantity : 0;
}

}
