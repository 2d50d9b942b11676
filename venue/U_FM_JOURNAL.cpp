/*
 * Shows one day's bookings on a planner and opens the booking editor for a free slot or an
 * existing booking. Changes of date, scale or interval go through FormResize, which lays out the
 * rows and has show_journal reload columns and bookings from the database. That reload fills
 * journal_positions, which then translates between planner columns and table or employee ids for
 * the click handlers. After the editor reports a change the day is read again instead of patching
 * the planner. jtype has to be set before the window is shown, because the first load happens in
 * showEvent.
 */
#include "venue/U_FM_JOURNAL.h"

#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "venue/BookingColors.h"
#include "venue/BookingJournalPlanner.h"
#include "venue/U_FM_CREATE_JOURNAL_RECORD.h"
#include "venue/VenueClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int dictionary_list = 6;
constexpr int refusal_ms = 5000;
const QColor slot_color(107, 132, 74);

// Each number is stored as item data too, which FormResize reads back. current must be one of the
// values: otherwise findData gives -1, nothing is selected and the data reads as 0.
QComboBox *number_list(const char *name, const QList<int> &values, int current, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    for (int value : values)
        list->addItem(QString::number(value), value);
    list->setCurrentIndex(list->findData(current));
    return list;
}

// Counts from midnight, so 870 gives 14:30, and 1440 moves on to 00:00 of the next day, which a
// bare QTime could not express.
QDateTime at_minute(const QDate &day, int minute)
{
    return QDateTime(day, QTime(0, 0)).addSecs(qint64(minute) * 60);
}

// The journal's text of each refusal of the time check.
int refusal_entry(booking_time_refusal refusal)
{
    // Ties the numeric values of booking_time_refusal to the dictionary: value 2 reads entry 7.
    // Entries 12 and 13 hold other texts of this window, so the values used here must stay below
    // 7.
    return 5 + int(refusal);
}

}

QString journal_text(int entry)
{
    return dictionary_caption(dictionary_list, entry, QString());
}

TFM_JOURNAL::TFM_JOURNAL(QWidget *parent)
    : QDialog(parent), planner_journal(new TBookingPlanner), journal_date(new QDateEdit(this)),
      SpeedButton1(new TBigButton(">", this)), SpeedButton2(new TBigButton("<", this)),
      lbl_scale(new QLabel(dictionary_caption(dictionary_list, 3, "Масштаб:"), this)),
      ComboBox1(number_list("ComboBox1", {50, 40, 30, 26, 24, 22, 20, 18, 16, 12, 10}, 24, this)),
      lbl_interval(new QLabel(dictionary_caption(dictionary_list, 4, "Интервал:"), this)),
      cmb_interval(number_list("cmb_interval", {5, 10, 15, 30, 45, 60}, 30, this)),
      btn_close(new TBigButton(dictionary_caption(dictionary_list, 1, "Закрыть"), this))
{
    setObjectName("FM_JOURNAL");
    setWindowFlag(Qt::FramelessWindowHint);
    planner_journal->set_title(dictionary_caption(dictionary_list, 2, "ЖУРНАЛ"));
    journal_date->setObjectName("journal_date");
    journal_date->setCalendarPopup(true);
    journal_date->setDisplayFormat("dd.MM.yyyy");
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton2->setObjectName("SpeedButton2");
    btn_close->setObjectName("btn_close");
    // Set before the signals are connected, so construction does not start a load while jtype
    // still has its default.
    journal_date->setDate(venue_clock().date());

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName("scroll_journal");
    scroll->setWidgetResizable(true);
    // The planner was created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(planner_journal);
    auto *bar = new QHBoxLayout;
    bar->addWidget(SpeedButton2);
    bar->addWidget(journal_date);
    bar->addWidget(SpeedButton1);
    bar->addWidget(lbl_scale);
    bar->addWidget(ComboBox1);
    bar->addWidget(lbl_interval);
    bar->addWidget(cmb_interval);
    bar->addStretch(1);
    bar->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(bar);

    connect(cmb_interval, &QComboBox::currentIndexChanged, this, &TFM_JOURNAL::FormResize);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFM_JOURNAL::FormResize);
    connect(journal_date, &QDateEdit::dateChanged, this, &TFM_JOURNAL::FormResize);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFM_JOURNAL::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFM_JOURNAL::SpeedButton2Click);
    connect(btn_close, &QPushButton::clicked, this, &TFM_JOURNAL::btn_closeClick);
    connect(planner_journal, &TBookingPlanner::itemLeftClick, this, &TFM_JOURNAL::planner_journalItemLeftClick);
    connect(planner_journal, &TBookingPlanner::plannerRightClick, this,
            &TFM_JOURNAL::planner_journalPlannerRightClick);
}

void TFM_JOURNAL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormResize();
}

QDate TFM_JOURNAL::day() const
{
    return journal_date->date();
}

// A date that differs from the current one emits dateChanged and so reloads the journal; setting
// the same date again does nothing.
void TFM_JOURNAL::set_day(const QDate &date)
{
    journal_date->setDate(date);
}

int TFM_JOURNAL::get_emp_id(int pos_id) const
{
    for (const t_pos &pos : journal_positions)
        if (pos.pos_id == pos_id)
            return pos.emp_id;
    return 0;
}

int TFM_JOURNAL::get_pos_id(int emp_id) const
{
    for (const t_pos &pos : journal_positions)
        if (pos.emp_id == emp_id)
            return pos.pos_id;
    return 0;
}

int TFM_JOURNAL::get_pos_obj(int obj_id) const
{
    for (const t_pos &pos : journal_positions)
        if (pos.obj_id == obj_id)
            return pos.pos_id;
    return 0;
}

// The miss is -1 here while get_emp_id gives 0; planner_journalPlannerRightClick tests for exactly
// this pair to recognize a column without table and employee.
int TFM_JOURNAL::get_obj_id(int pos_id) const
{
    for (const t_pos &pos : journal_positions)
        if (pos.pos_id == pos_id)
            return pos.obj_id;
    return -1;
}

// Rows are set before the reload, so that bookings are added to a planner already laid out for the
// chosen interval. The focus then leaves the list or date field that was changed.
void TFM_JOURNAL::FormResize()
{
    const int interval = cmb_interval->currentData().toInt();
    const journal_rows rows = journal_row_range(jTimeStart.time(), jTimeEnd.time(), interval);
    planner_journal->set_rows(rows.first, rows.count, interval, ComboBox1->currentData().toInt());
    show_journal();
    planner_journal->setFocus();
}

int TFM_JOURNAL::booking_column(const journal_booking &booking) const
{
    // The lookups answer column 0 for a position they lack: such a booking is left off rather than shown on
    // another table's column.
    if (columns_kind == journal_columns_kind::no_table)
        return 0;
    // Outside "bs" a booking has a place in the layout without tables alone, which is handled
    // above.
    if (jtype != QLatin1String("bs"))
        return -1;
    // With a table 7 at position 2, a booking with object_id 7 gives 2, and one with object_id 9
    // gives -1 if no column has that table. Employee columns compare employee_id the same way.
    const bool tables = columns_kind == journal_columns_kind::tables;
    for (const t_pos &pos : journal_positions)
        if (tables ? pos.obj_id == booking.object_id : pos.emp_id == booking.employee_id)
            return pos.pos_id;
    return -1;
}

void TFM_JOURNAL::show_journal()
{
    planner_journal->clear_items();
    const QSqlDatabase con = DM_BASE->dbConnect();
    try {
        // Determined anew on each load and before the bookings are placed, since booking_column
        // depends on it and on the positions filled below.
        columns_kind = journal_columns_kind_of(current_interface);
        const QList<journal_column> columns = journal_columns(con, columns_kind, point_name);
        journal_positions.clear();
        QStringList captions;
        // Positions and captions are filled in one pass, so both lists keep the same order.
        for (const journal_column &column : columns) {
            journal_positions.append(column.pos);
            captions.append(column.caption);
        }
        planner_journal->set_columns(captions, columns_kind == journal_columns_kind::employees ? 14 : 10);
        const QList<journal_booking> bookings =
            journal_day(con, day(), columns_kind == journal_columns_kind::tables, jTimeStart.time(), jTimeEnd.time());
        for (const journal_booking &booking : bookings) {
            const int column = booking_column(booking);
            if (column < 0)
                continue;
            // The booking id becomes the item's tag, which planner_journalItemLeftClick hands to
            // the editor as j_id.
            planner_journal->add_item({booking.id, column, booking.start_minute, booking.end_minute,
                                       booking.client_name, journal_text(13) + " " + booking.note,
                                       booking_color(booking.color, booking_default_color())});
        }
    } catch (const std::exception &error) {
        report_error(error);
        show_message(journal_text(12) + " " + error_text(error), QString(), true, refusal_ms);
    }
}

void TFM_JOURNAL::SpeedButton1Click()
{
    set_day(day().addDays(1));
}

void TFM_JOURNAL::SpeedButton2Click()
{
    set_day(day().addDays(-1));
}

void TFM_JOURNAL::btn_closeClick()
{
    reject();
}

void TFM_JOURNAL::planner_journalPlannerRightClick(int column, int start_minute, int end_minute)
{
    int employee_id = get_emp_id(column);
    int object_id = get_obj_id(column);
    // Types other than "bs" book without table or employee, so both ids become -1 and the column
    // is not checked.
    if (jtype != QLatin1String("bs"))
        employee_id = object_id = -1;
    else if (employee_id == 0 && object_id == -1)
        return;
    // A provisional item with tag 0 marks the slot while the editor is open. Each way out has to
    // get rid of it: a refusal, a cancel and an error remove it, and a saved booking replaces it
    // through the reload.
    if (!planner_journal->add_item({0, column, start_minute, end_minute, journal_text(5), QString(), slot_color}))
        return;
    // The item just added is taken to be the last one.
    const int slot = int(planner_journal->items().size()) - 1;
    const QDateTime start = at_minute(day(), start_minute);
    const QDateTime end = at_minute(day(), end_minute);
    const booking_time_refusal refusal =
        check_booking_time(day(), start.time(), end.time(), venue_clock(), jTimeStart.time(), jTimeEnd.time());
    if (refusal != booking_time_refusal::none) {
        planner_journal->remove_item(slot);
        show_message(journal_text(refusal_entry(refusal)), QString(), true, refusal_ms);
        return;
    }
    try {
        if (show_journal_record_form(0, employee_id, object_id, start, end, QDateTime(day(), QTime(0, 0)), jtype))
            return show_journal();
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    planner_journal->remove_item(slot);
}

void TFM_JOURNAL::planner_journalItemLeftClick(int index)
{
    // Held as a copy, so its fields do not depend on the planner's list while the editor is open.
    const planner_item item = planner_journal->items().at(index);
    try {
        if (show_journal_record_form(item.tag, get_emp_id(item.column), get_obj_id(item.column),
                                     at_minute(day(), item.start_minute), at_minute(day(), item.end_minute),
                                     QDateTime(day(), QTime(0, 0)), jtype))
            show_journal();
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
}

bool show_journal_form(const QString &jtype)
{
    TFM_JOURNAL form;
    // Set before the form is shown, as the first load in showEvent already places bookings by it.
    form.jtype = jtype;
    maximize_window(&form);
    return show_form_modal(&form, true) == QDialog::Accepted;
}
