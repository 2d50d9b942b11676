/*
 * Shows the goods model as a touch grid with three visible columns and colours per kind of row.
 * The grid owns the model behind items(); the view reads it through TTitledColumns, which is given
 * the three titles. Whoever refills the model has to call repaintGrid() afterwards, since order,
 * hiding, widths and colours are applied there and not by the filling.
 */
#include "backroom/ItemBrowserGrid.h"

#include "backroom/ItemBrowser.h"
#include "backroom/TitledColumns.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {

// Left-to-right order on screen; the constructor's titles are matched to it by position.
const QStringList shown_columns = {"name", "price", "barcode"};
constexpr int name_width = 125;
constexpr int price_width = 60;

int column_of(const QStandardItemModel *model, const QString &column)
{
    for (int section = 0; section < model->columnCount(); ++section)
        if (model->headerData(section, Qt::Horizontal).toString() == column)
            return section;
    return -1;
}

}

TItemBrowserGrid::TItemBrowserGrid(const QStringList &titles, QWidget *parent)
    : TTouchGrid(parent), memItems(new QStandardItemModel(this))
{
    // The header labels must exist before column_of() can find a column by name.
    ItemBrowser::prepare(*memItems);
    QMap<int, QString> shown;
    for (int i = 0; i < shown_columns.size(); ++i)
        shown.insert(column_of(memItems, shown_columns[i]), titles.value(i));
    setModel(new TTitledColumns(memItems, shown, this));
    repaintGrid();
}

// Targets are taken from left to right, so a column already placed stays put: name moves from 4 to
// 0, then price from 6 to 1, then barcode, by now at 6, to 2.
void TItemBrowserGrid::repaintGrid()
{
    // A filling resets the header, so the order of the shown columns is laid down again each time.
    for (int i = 0; i < shown_columns.size(); ++i)
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column_of(memItems, shown_columns[i])), i);
    for (int section = 0; section < memItems->columnCount(); ++section)
        setColumnHidden(section, !shown_columns.contains(memItems->headerData(section, Qt::Horizontal).toString()));
    setColumnWidth(column_of(memItems, "name"), name_width);
    setColumnWidth(column_of(memItems, "price"), price_width);
    // The barcode takes what is left: a viewport of 400 gives 400 - 125 - 60 = 215.
    setColumnWidth(column_of(memItems, "barcode"), qMax(0, viewport()->width() - name_width - price_width));
    for (int row = 0; row < memItems->rowCount(); ++row) {
        const bool group = ItemBrowser::value(*memItems, row, "isgroup").toInt() == 1;
        // The ".." row has id 0 and path rows have parentid -1. This counts only for rows with
        // isgroup 1; other rows are white whatever their id.
        const bool way = ItemBrowser::value(*memItems, row, "id").toInt() == 0
                         || ItemBrowser::value(*memItems, row, "parentid").toInt() == -1;
        const QColor back = !group ? QColor(Qt::white) : way ? QColor(28, 152, 204) : QColor(148, 148, 148);
        const QColor text = group ? QColor(Qt::white) : QColor(Qt::black);
        for (int column = 0; column < memItems->columnCount(); ++column) {
            memItems->item(row, column)->setBackground(back);
            memItems->item(row, column)->setForeground(text);
        }
    }
    resizeRowsToContents();
    // Gives current() a row to answer from; below the top level that first row is "..".
    if (memItems->rowCount() > 0)
        selectRow(0);
}

QVariant TItemBrowserGrid::current(const QString &column) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : ItemBrowser::value(*memItems, row, column);
}
