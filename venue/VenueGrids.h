#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// The lists of the venue windows: whole rows selected in blue (28, 152, 204), cells framed in silver, not editable.
QTableWidget *venue_grid(const char *name, const QStringList &titles, QWidget *parent);
// The rows as texts, alternating white and light grey (228).
void fill_striped_rows(QTableWidget *grid, const QList<QStringList> &rows);
