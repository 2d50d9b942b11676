/*
 * Builds the venue windows' tables and fills them with striped text rows. A new table has its
 * columns but no rows; the fill sets the row count itself, so it can be repeated on the same
 * table.
 */
#include "venue/VenueGrids.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget *venue_grid(const char *name, const QStringList &titles, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    // Dates and sums shown whole; the first column takes what is left.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise set column 0 back to fitting its
    // contents.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = grid->palette();
    // Both groups are coloured so the selected row stays blue when the window loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, QColor(28, 152, 204));
    grid->setPalette(palette);
    grid->setStyleSheet("QTableWidget { gridline-color: silver; }");
    return grid;
}

void fill_striped_rows(QTableWidget *grid, const QList<QStringList> &rows)
{
    grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column) {
            // The table takes ownership of the item and deletes the one it replaces.
            auto *item = new QTableWidgetItem(rows[row][column]);
            item->setBackground(row % 2 == 0 ? QColor(Qt::white) : QColor(228, 228, 228));
            grid->setItem(row, column, item);
        }
}
