#pragma once

#include "core/touch/TouchWidgets.h"

class QStandardItemModel;

// The grid of the goods browser over its own rows (ItemBrowser's columns): "Товар", "Цена", "ШтрихКод", groups
// grey, the ".." and path rows blue, items white.
class TItemBrowserGrid : public TTouchGrid
{
    Q_OBJECT
public:
    // The titles of the three shown columns, in that order.
    TItemBrowserGrid(const QStringList &titles, QWidget *parent = nullptr);

    QStandardItemModel *items() const { return memItems; }
    // Lays the rows out and colours them after a filling.
    void repaintGrid();
    // The value of a column of the current row; an invalid value when there is none.
    QVariant current(const QString &column) const;

private:
    QStandardItemModel *memItems;
};
