#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

// The bookings of s_journal: the planner's columns and a day's bookings, one booking record and its time check.

// One planner column: pos_id its index from 0; a table column has emp_id 0 and obj_id the table, an employee column
// emp_id the employee and obj_id -1.
struct t_pos {
    int emp_id = 0;
    int pos_id = 0;
    int obj_id = -1;
};

struct journal_column {
    t_pos pos;
    QString caption;
};

// What the columns show: the point's tables, this workplace's specialists, or one column for bookings without a
// table.
enum class journal_columns_kind { tables, employees, no_table };

// The columns' kind under the interface: cashier (2) and hall administrator (5) tables, salon (6) employees.
journal_columns_kind journal_columns_kind_of(int interface);

// The columns of the kind, each with its pos_id; the single column of no_table is captioned caption.
QList<journal_column> journal_columns(const QSqlDatabase &con, journal_columns_kind kind, const QString &caption);

// The visible rows of a day from opening to closing at minutes per row: the first row and how many follow.
struct journal_rows {
    int first = 0;
    int count = 0;
};
journal_rows journal_row_range(const QTime &opening, const QTime &closing, int interval);

struct journal_booking {
    int id = 0;
    int employee_id = 0;
    int object_id = -1;
    QString client_name;
    QString note;
    QString color;
    int start_minute = 0;   // minutes of the day
    int end_minute = 0;
};

// The day's bookings of this point between opening and closing, by start and employee name; only those without a
// table unless the columns are tables.
QList<journal_booking> journal_day(const QSqlDatabase &con, const QDate &day, bool tables_only_kind,
                                   const QTime &opening, const QTime &closing);

// One row of s_journal as the record editor reads and writes it.
struct booking_record {
    int id = 0;   // 0: a new booking
    int employee_id = 0;
    int object_id = -1;
    int client_id = 0;
    QDate day;
    QDateTime start;
    QDateTime end;
    QString note;
    QString color;
};

// The booking's row; id 0 when there is none.
booking_record read_booking_record(const QSqlDatabase &con, int id);
// Inserts a new booking (id < 1) or replaces the row; answers the booking's id. Raises what fails.
int save_booking_record(const QSqlDatabase &con, const booking_record &record, int author_id);
void delete_booking_record(const QSqlDatabase &con, int id);

// Names the editor shows: "[location]-table" of this point's table, an employee, a client and the client's phone.
QString booking_table_name(const QSqlDatabase &con, int object_id);
QString booking_employee_name(const QSqlDatabase &con, int employee_id);
QString booking_client_name(const QSqlDatabase &con, int client_id);
QString booking_client_phone(const QSqlDatabase &con, int client_id);

// The outcome of the booking time check, in the order the check refuses.
enum class booking_time_refusal { none, past_day, started, before_opening, after_closing, end_after_closing,
                                  end_before_start };

// The check of a booking on day from start to end (times of day) against now and the opening hours; it stops at
// the first refusal.
booking_time_refusal check_booking_time(const QDate &day, const QTime &start, const QTime &end, const QDateTime &now,
                                        const QTime &opening, const QTime &closing);
