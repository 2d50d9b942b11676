#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTimer;

// One booking on the planner, fixed in its column from its start to its end minute of the day.
struct planner_item {
    int tag = 0;
    int column = 0;
    int start_minute = 0;
    int end_minute = 0;
    QString line1;
    QString line2;
    QColor color;
};

// The touch planner of the booking journal: a column per position under its caption, the day's time rows down a
// 60 px sidebar, a selection of cells in one column and the bookings as fixed items that never overlap. A right
// click on the selection, or a long press, books it; a click on an item opens it.
class TBookingPlanner : public QWidget
{
    Q_OBJECT
public:
    explicit TBookingPlanner(QWidget *parent = nullptr);

    static constexpr int sidebar_width = 60;
    static constexpr int long_press_ms = 700;

    void set_title(const QString &title);
    void set_columns(const QStringList &captions, int header_font_size);
    // Rows from first_row (in intervals from midnight), each interval minutes and row_height pixels high.
    void set_rows(int first_row, int row_count, int interval, int row_height);

    int column_count() const { return int(captions.size()); }
    int row_count() const { return rows; }

    // False, with nothing placed, when the item lies outside the columns or over another item of its column.
    bool add_item(const planner_item &item);
    void remove_item(int index);
    void clear_items();
    const QList<planner_item> &items() const { return placed; }

    // Where a cell (row from the first visible one) and an item are drawn.
    QRect cell_rect(int column, int row) const;
    QRect item_rect(int index) const;

    bool has_selection() const { return selection_column >= 0; }
    int selected_column() const { return selection_column; }
    int selection_start_minute() const;
    int selection_end_minute() const;

signals:
    void plannerRightClick(int column, int start_minute, int end_minute);
    void itemLeftClick(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int top() const;
    int column_width() const;
    int item_at(const QPoint &point) const;
    // The column and row of a point on the grid; false outside it.
    bool cell_at(const QPoint &point, int &column, int &row) const;
    void extend_selection(int row);
    void book_selection();
    void update_minimum_size();

    QString title;
    QStringList captions;
    int header_font = 10;
    int first_row = 0;
    int rows = 0;
    int interval = 30;
    int row_height = 24;
    QList<planner_item> placed;
    int selection_column = -1;
    int selection_anchor = 0;
    int selection_first = 0;
    int selection_last = 0;
    int pressed_item = -1;
    bool long_pressed = false;
    QTimer *long_press;
};
