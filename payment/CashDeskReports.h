#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The reports whose rows the back office computes: the cash desk (temp_cash), the client deposits (temp_dep) and the
// material movements (temp_material). Each load replaces a work table with the answer's lines, whole or not at all,
// so that a failed fetch never leaves a report that looks complete.

// How a field of an answer line is bound: a text (empty as NULL), a number read with "." (empty as NULL), or a
// number whose empty field means 0.
enum class TReportField { Text, Number, ZeroWhenEmpty };

struct TReportColumn
{
    const char *name;
    TReportField kind;
};

// A work table and its columns in the order of the answer's fields.
struct TReportTable
{
    const char *name;
    QList<TReportColumn> columns;
};

const TReportTable &cash_report_table();
const TReportTable &deposit_report_table();
const TReportTable &material_report_table();

// A line of an answer with fewer fields than its table has, or a field that should be a number and is none.
class EReportLine : public std::runtime_error
{
public:
    explicit EReportLine(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// The answer's lines without carriage returns, empty lines left out.
QStringList report_answer_lines(const QString &answer);

// Checks every line first (EReportLine), then in one transaction deletes the table's rows, inserts one row per line
// and, with an option key, stores the database's NOW() there; answers that time as the workstation writes times
// (empty without a key). Any failure raises and leaves the table and the option as they were.
QString replace_report_rows(const TReportTable &table, const QStringList &lines, const QString &option_key);
// Deletes every row of the table.
void clear_report_rows(const TReportTable &table);

// The reports' statements on the main connection; failures raise ESqlFailure.
// One row of the four sums over every cash desk row (sum_start, sum_in, sum_out, sum_end).
QSqlQuery cash_totals_sql(const QSqlDatabase &con);
// The rows with money in or out: cash_id, inout_type, cashname, inout_name and the four sums.
QSqlQuery cash_rows_sql(const QSqlDatabase &con);
// Per client and channel: fio, depos and fromuse ("Кабинет" for the back office, else "Приложение").
QSqlQuery deposit_rows_sql(const QSqlDatabase &con);
// One value: the sum of every deposit row, NULL without rows.
QSqlQuery deposit_total_sql(const QSqlDatabase &con);
// The newest shift of the database, of any point: dtopen, dtclosed, closed; no row without shifts.
QSqlQuery newest_shift_sql(const QSqlDatabase &con);
// The movement rows with the item's name (id, item_name, warehousename, measurename, the twelve figures,
// typeinoutname).
QSqlQuery material_rows_sql(const QSqlDatabase &con);
