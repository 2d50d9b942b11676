#pragma once

#include "venue/BookingJournal.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TBigButton;
class TBookingPlanner;

// The booking journal: one day's bookings on the planner, a column per table of the point or, at a salon, per
// specialist. A selected slot is booked with a right click, a booking opened with a click.
class TFM_JOURNAL : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_JOURNAL(QWidget *parent = nullptr);

    // "bs" books tables or specialists, "game" bookings without a table.
    QString jtype = QStringLiteral("bs");

    void show_journal();

    // The planner's columns, and what each lookup answers when none matches: 0, 0, 0 and -1.
    QList<t_pos> journal_positions;
    int get_emp_id(int pos_id) const;
    int get_pos_id(int emp_id) const;
    int get_pos_obj(int obj_id) const;
    int get_obj_id(int pos_id) const;

    void set_day(const QDate &day);

public slots:
    void FormResize();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btn_closeClick();
    void planner_journalItemLeftClick(int index);
    void planner_journalPlannerRightClick(int column, int start_minute, int end_minute);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDate day() const;
    // The column of a booking on this planner; -1 when it has none.
    int booking_column(const journal_booking &booking) const;

    TBookingPlanner *planner_journal;
    QDateEdit *journal_date;
    TBigButton *SpeedButton1;
    TBigButton *SpeedButton2;
    QLabel *lbl_scale;
    QComboBox *ComboBox1;
    QLabel *lbl_interval;
    QComboBox *cmb_interval;
    TBigButton *btn_close;
    journal_columns_kind columns_kind = journal_columns_kind::tables;
};

// Opens the journal on today, maximized and modal; false as it closes with "Закрыть".
bool show_journal_form(const QString &jtype);

// The journal's texts of dictionary list 6, empty without a dictionary.
QString journal_text(int entry);
