#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;
class TBigButton;

// The looks and small controls of the hall map's windows.

TBigButton *hall_button(const char *name, const QString &caption, QWidget *parent);
// A read-only grid of whole rows under these titles: rows alternately white and 0xE4E4E4, the selected 0xCC981C,
// cells framed in 0xC0C0C0.
QTableWidget *hall_grid(const char *name, const QStringList &titles, QWidget *parent);
// Moves the grid's current row by step, within its rows.
void step_grid(QTableWidget *grid, int step);

// A tile of the status (its colours) with that corner rounding.
QString tile_style(int status, int rounding);
// The status badge of a tile, or a badge of these colours and font size.
QString badge_style(int status);
QString badge_style(quint32 fill, quint32 border, int point_size);
// A location button of that face and text colour (0xBBGGRR).
QString location_style(quint32 face, quint32 text);
