/*
 * Draws a day as a grid of columns and time rows with bookings placed on it, and turns mouse
 * actions into signals. Painting and hit testing share the same geometry functions, so what is
 * drawn is also what is clicked. The selection is one column with a range of rows around an
 * anchor; a right click inside it or a long press sends its minutes out. Columns must be set
 * before items are added, because an item outside the present columns is refused.
 */
#include "venue/BookingJournalPlanner.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int title_height = 26;
constexpr int header_height = 30;
constexpr int least_column_width = 120;

// Minute 570 gives "09:30"; the remainder by 24 turns 1440, the end of the day, into "00:00".
QString minute_text(int minute)
{
    return QStringLiteral("%1:%2").arg(minute / 60 % 24, 2, 10, QChar('0')).arg(minute % 60, 2, 10, QChar('0'));
}

}

TBookingPlanner::TBookingPlanner(QWidget *parent) : QWidget(parent), long_press(new QTimer(this))
{
    setObjectName("planner_journal");
    setFocusPolicy(Qt::StrongFocus);
    // Fires once per press, so holding the button longer does not book the selection again.
    long_press->setSingleShot(true);
    long_press->setInterval(long_press_ms);
    connect(long_press, &QTimer::timeout, this, [this] {
        long_pressed = true;
        book_selection();
    });
}

void TBookingPlanner::set_title(const QString &text)
{
    title = text;
    update();
}

void TBookingPlanner::set_columns(const QStringList &texts, int header_font_size)
{
    captions = texts;
    header_font = header_font_size;
    // The old index could now point at another column, so the selection is dropped. Placed items
    // are kept and still refer to columns by index.
    selection_column = -1;
    update_minimum_size();
    update();
}

void TBookingPlanner::set_rows(int first, int count, int minutes, int height)
{
    first_row = first;
    rows = count;
    // Both values are divisors in the geometry functions, so they are kept at 1 or more.
    interval = std::max(1, minutes);
    row_height = std::max(1, height);
    selection_column = -1;
    update_minimum_size();
    update();
}

void TBookingPlanner::update_minimum_size()
{
    // The least size has room for each column at its least width and for all rows, whatever the
    // parent's layout offers.
    setMinimumSize(sidebar_width + int(captions.size()) * least_column_width, top() + rows * row_height);
}

bool TBookingPlanner::add_item(const planner_item &item)
{
    if (item.column < 0 || item.column >= column_count())
        return false;
    // Ranges are half open: 570 to 600 and 600 to 630 may stand in one column, but 570 to 610
    // clashes with the second. A refused item changes nothing, and the caller learns it from the
    // answer.
    for (const planner_item &other : placed)
        if (other.column == item.column && item.start_minute < other.end_minute &&
            other.start_minute < item.end_minute)
            return false;
    placed.append(item);
    update();
    return true;
}

void TBookingPlanner::remove_item(int index)
{
    // Later items move down by one, so an index taken from itemLeftClick before the removal may
    // then mean another item.
    if (index >= 0 && index < placed.size())
        placed.removeAt(index);
    update();
}

void TBookingPlanner::clear_items()
{
    placed.clear();
    selection_column = -1;
    update();
}

int TBookingPlanner::top() const
{
    return title_height + header_height;
}

int TBookingPlanner::column_width() const
{
    // Without columns the division below would be by zero.
    if (captions.isEmpty())
        return least_column_width;
    // Columns share the space beside the sidebar but do not shrink below the least width: 500
    // pixels give three columns 166 each, while five stay at 120 and not 100.
    return std::max(least_column_width, (width() - sidebar_width) / int(captions.size()));
}

QRect TBookingPlanner::cell_rect(int column, int row) const
{
    return QRect(sidebar_width + column * column_width(), top() + row * row_height, column_width(), row_height);
}

QRect TBookingPlanner::item_rect(int index) const
{
    const planner_item &item = placed.at(index);
    const int day_start = first_row * interval;
    // The product is taken before the division so that part rows are not lost. With first row 18,
    // 30 minutes per row and 20 pixels per row, an item from 570 to 630 starts at 56 + 30 * 20 /
    // 30 = 76 and ends at 116.
    const int y1 = top() + (item.start_minute - day_start) * row_height / interval;
    const int y2 = top() + (item.end_minute - day_start) * row_height / interval;
    // Two pixels stay free on each side of the column, and a very short item still gets 4 pixels
    // of height to be seen and clicked.
    return QRect(sidebar_width + item.column * column_width() + 2, y1, column_width() - 4, std::max(y2 - y1, 4));
}

int TBookingPlanner::selection_start_minute() const
{
    return (first_row + selection_first) * interval;
}

int TBookingPlanner::selection_end_minute() const
{
    // The last selected row counts in full, hence the added 1: rows 1 to 2 under first row 18 at
    // 30 minutes end at 21 * 30 = 630.
    return (first_row + selection_last + 1) * interval;
}

int TBookingPlanner::item_at(const QPoint &point) const
{
    for (int index = 0; index < placed.size(); ++index)
        if (item_rect(index).contains(point))
            return index;
    return -1;
}

bool TBookingPlanner::cell_at(const QPoint &point, int &column, int &row) const
{
    // Needed before the divisions, which cut towards zero: a point just above or left of the grid
    // would otherwise fall into row or column 0.
    if (point.x() < sidebar_width || point.y() < top())
        return false;
    column = (point.x() - sidebar_width) / column_width();
    row = (point.y() - top()) / row_height;
    return column < column_count() && row < rows;
}

void TBookingPlanner::extend_selection(int row)
{
    // The anchor stays while the other end follows the pointer: with anchor 5, row 3 selects 3 to
    // 5 and row 8 selects 5 to 8.
    selection_first = std::min(selection_anchor, row);
    selection_last = std::max(selection_anchor, row);
    update();
}

void TBookingPlanner::book_selection()
{
    if (has_selection())
        emit plannerRightClick(selection_column, selection_start_minute(), selection_end_minute());
}

void TBookingPlanner::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    long_pressed = false;
    // Remembered until the release, which counts as a click only over the same item.
    pressed_item = item_at(point);
    int column = 0;
    int row = 0;
    if (event->button() == Qt::RightButton) {
        // A right press books only inside the present selection and not over an item; it never
        // changes the selection itself.
        if (pressed_item < 0 && cell_at(point, column, row) && column == selection_column &&
            row >= selection_first && row <= selection_last)
            book_selection();
        return;
    }
    if (event->button() != Qt::LeftButton || pressed_item >= 0 || !cell_at(point, column, row))
        return;
    const bool in_selection = column == selection_column && row >= selection_first && row <= selection_last;
    // A press inside the selection keeps it, so a longer range can be held to book it whole; a
    // press elsewhere starts again from one cell.
    if (!in_selection) {
        selection_column = column;
        selection_anchor = row;
        extend_selection(row);
    }
    long_press->start();
}

void TBookingPlanner::mouseMoveEvent(QMouseEvent *event)
{
    int column = 0;
    int row = 0;
    // A drag that began on an item selects nothing. The column found here is not used further, so
    // a drag into a neighbouring column still extends the rows of the first one.
    if (!(event->buttons() & Qt::LeftButton) || pressed_item >= 0 || selection_column < 0 ||
        !cell_at(event->position().toPoint(), column, row))
        return;
    // Dragging to a new row is no longer a hold: from row 5 alone, moving to row 6 stops the
    // timer, while small moves inside row 5 let it run.
    if (row != selection_last && row != selection_first)
        long_press->stop();
    extend_selection(row);
}

void TBookingPlanner::mouseReleaseEvent(QMouseEvent *event)
{
    // A release before the timer has run out ends the hold without booking.
    long_press->stop();
    if (event->button() == Qt::LeftButton && !long_pressed && pressed_item >= 0 &&
        item_at(event->position().toPoint()) == pressed_item)
        emit itemLeftClick(pressed_item);
    pressed_item = -1;
}

void TBookingPlanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width(), title_height), Qt::AlignCenter, title);
    font.setBold(false);
    font.setPointSize(header_font);
    painter.setFont(font);
    for (int column = 0; column < column_count(); ++column) {
        const QRect header(sidebar_width + column * column_width(), title_height, column_width(), header_height);
        painter.fillRect(header, QColor(230, 230, 230));
        // drawRect paints one pixel beyond the given width and height, so the frame is shrunk to
        // stay inside its box.
        painter.drawRect(header.adjusted(0, 0, -1, -1));
        painter.drawText(header, Qt::AlignCenter, captions.at(column));
    }
    font.setPointSize(10);
    painter.setFont(font);
    for (int row = 0; row < rows; ++row) {
        painter.drawText(QRect(0, top() + row * row_height, sidebar_width - 4, row_height),
                         Qt::AlignRight | Qt::AlignTop, minute_text((first_row + row) * interval));
        for (int column = 0; column < column_count(); ++column) {
            const QRect cell = cell_rect(column, row);
            const bool selected = column == selection_column && row >= selection_first && row <= selection_last;
            // The fill is partly transparent and lies under the grid lines. Items are painted
            // after all cells, so they cover the selection.
            if (selected)
                painter.fillRect(cell, QColor(28, 152, 204, 90));
            painter.setPen(QColor(210, 210, 210));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            // The next row's time text uses the same pen, so black is restored after the grey
            // frame.
            painter.setPen(Qt::black);
        }
    }
    for (int index = 0; index < placed.size(); ++index) {
        const QRect box = item_rect(index);
        const planner_item &item = placed.at(index);
        painter.fillRect(box, item.color);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // Dark items get white text and light ones black, so that any booking colour stays
        // readable.
        painter.setPen(item.color.lightness() < 128 ? Qt::white : Qt::black);
        painter.drawText(box.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         item.line1 + "\n" + item.line2);
        painter.setPen(Qt::black);
    }
}
