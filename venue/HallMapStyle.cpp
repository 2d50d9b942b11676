/*
 * Gives the hall map's buttons, grids, tiles and badges their look, mostly as Qt style sheet text.
 * Colours come in as numbers and pass through css on their way into a sheet. Tiles and status
 * badges take theirs from hall_status_style, so a new status needs its entry there.
 * fit_tile_caption returns its font size in pixels, the unit tile_style expects.
 */
#include "venue/HallMapStyle.h"

#include "core/touch/TouchWidgets.h"
#include "venue/HallMapTiles.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

namespace {

QString css(quint32 bgr)
{
    return windows_colour(bgr).name();
}

}

TBigButton *hall_button(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new TBigButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QTableWidget *hall_grid(const char *name, const QStringList &titles, QWidget *parent)
{
    // Starts without rows and with one column for each title; the parent owns the grid. Single
    // selection of whole rows lets the current row stand for the chosen record, which step_grid
    // relies on.
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setStyleSheet(QString("QTableWidget{background-color:white;alternate-background-color:%1;gridline-color:%2;"
                                "selection-background-color:%3;}")
                            .arg(css(0xE4E4E4), css(0xC0C0C0), css(0xCC981C)));
    return grid;
}

void step_grid(QTableWidget *grid, int step)
{
    // An empty grid must leave here, as std::clamp needs an upper bound not below the lower one.
    // In ten rows, a step of 5 from row 7 stops at row 9. With no current row the index is -1, so
    // a step of 1 selects row 0.
    if (grid->rowCount() == 0)
        return;
    grid->selectRow(std::clamp(grid->currentRow() + step, 0, grid->rowCount() - 1));
}

QString tile_style(int status, int rounding, const QMargins &padding, int font_pixels)
{
    const hall_status_look &look = hall_status_style(status);
    // Style sheets list padding as top, right, bottom, left, which differs from the left-first
    // order of QMargins.
    return QString("QPushButton{background-color:%1;border:2px solid %2;border-radius:%3px;"
                   "padding:%4px %5px %6px %7px;font-size:%8px;}")
        .arg(css(look.tile), css(look.border))
        .arg(std::max(0, rounding))
        .arg(padding.top())
        .arg(padding.right())
        .arg(padding.bottom())
        .arg(padding.left())
        .arg(font_pixels);
}

tile_caption_fit fit_tile_caption(const QString &caption, const QFont &base, const QSize &area)
{
    constexpr int smallest = 8;
    QFont font = base;
    // QFontInfo gives a pixel size even for a font set in points, where QFont itself would answer
    // -1. A base of 12 tries 12, 11, 10 and 9; size 8 is not measured but goes straight to the
    // shortening below.
    for (int pixels = std::max(smallest, QFontInfo(base).pixelSize()); pixels > smallest; --pixels) {
        font.setPixelSize(pixels);
        const QSize text = QFontMetrics(font).size(0, caption);
        if (text.width() <= area.width() && text.height() <= area.height())
            return {pixels, caption};
    }
    font.setPixelSize(smallest);
    const QFontMetrics metrics(font);
    // Each line is shortened on its own, so the line breaks survive and only lines wider than the
    // area lose their end. Height is not checked again.
    QStringList lines = caption.split('\n');
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, area.width());
    return {smallest, lines.join('\n')};
}

QString badge_style(int status)
{
    const hall_status_look &look = hall_status_style(status);
    return badge_style(look.badge, look.border, 9);
}

QString badge_style(quint32 fill, quint32 border, int point_size)
{
    // The text is white whatever the fill, so a fill has to be dark enough to read it on.
    return QString("QLabel{background-color:%1;border:1px solid %2;color:white;font-size:%3pt;}")
        .arg(css(fill), css(border))
        .arg(point_size);
}

QString location_style(quint32 face, quint32 text)
{
    return QString("QPushButton{background-color:%1;color:%2;}").arg(css(face), css(text));
}
