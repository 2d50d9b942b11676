/*
 * Builds and fills the grids of the order dialogs. new_table makes an empty grid with its columns
 * fixed by the headers, and fill_rows then puts texts into those columns as often as the data
 * changes.
 */
#include "orders/DialogTables.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableWidget>

QTableWidget *DialogTables::new_table(QWidget *parent, const char *name, const QStringList &headers, int stretched)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // The mode for all columns comes first, because set later it would overwrite the stretched
    // column's own.
    if (stretched >= 0) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(stretched, QHeaderView::Stretch);
    }
    return table;
}

// A row shorter than the headers gets empty cells and surplus texts are dropped. The table owns
// the new items and deletes those they replace.
void DialogTables::fill_rows(QTableWidget *table, const QList<QStringList> &rows, int select_row)
{
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column, new QTableWidgetItem(rows[row].value(column)));
    if (select_row >= 0 && select_row < rows.size())
        table->selectRow(select_row);
}
