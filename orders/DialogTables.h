#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// The read-only row grids of the order dialogs: whole-row selection, headers above the rows.
namespace DialogTables {

// The stretched column takes the width the others leave and they fit their contents; with none (-1) the caller
// sets the widths.
QTableWidget *new_table(QWidget *parent, const char *name, const QStringList &headers, int stretched);
// Replaces the rows, each a list of cell texts, and selects select_row when there is such a row.
void fill_rows(QTableWidget *table, const QList<QStringList> &rows, int select_row = -1);

}
