#pragma once

#include <QFont>
#include <QMargins>
#include <QSize>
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

// A tile of the status (its colours) with that corner rounding, its caption inside that padding (below the badge,
// clear of the selection box) at that font size.
QString tile_style(int status, int rounding, const QMargins &padding, int font_pixels);
// A tile's caption as it fits the area: the largest font size up to the base font's at which all its lines fit, no
// smaller than a touch screen still shows readably; a line still too wide then ends in "…".
struct tile_caption_fit
{
    int pixels = 0;
    QString text;
};
tile_caption_fit fit_tile_caption(const QString &caption, const QFont &base, const QSize &area);
// The status badge of a tile, or a badge of these colours and font size.
QString badge_style(int status);
QString badge_style(quint32 fill, quint32 border, int point_size);
// A location button of that face and text colour (0xBBGGRR).
QString location_style(quint32 face, quint32 text);
