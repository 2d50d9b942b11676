/*
 * Fills one shared report object from database queries and hands the finished report to a preview,
 * a printer or a picture export. Report methods run in the same order: the template is loaded
 * first, then query rows become data sets and single figures become variables, and the output step
 * comes last. The period line goes into the variable "period", as a shift's times or as today's
 * date. Printing from a preview happens later, in a callback, so the callback carries its own
 * title and template name. Free functions at the end let other modules start reports by name or
 * through a slot.
 */
#include "payment/U_DM_REPORTS.h"

#include "core/base/FormatSettings.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_ORDER_SLOTS.h"
#include "payment/CashDeskReports.h"
#include "payment/ShiftReportQueries.h"
#include "payment/StockRemainsQueries.h"
#include "payment/U_DM_PRINT.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinters.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

// The functions at the end of this unit use this pointer without a null check, so the module has
// to exist before any of them is called.
TDM_REPORTS *DM_REPORTS = nullptr;

namespace {

const QString total_report_name = QStringLiteral("Итоговый отчет");

// A shift time as the workstation writes times.
QString time_text(const QVariant &value)
{
    const QVariant at = reportDateTime(value);
    // A value that reportDateTime does not turn into a QDateTime is shown by its own text.
    return at.typeId() == QMetaType::QDateTime ? date_time_to_str(at.toDateTime()) : at.toString();
}

// Rewrites one column in place. A result without that column stays as it is, which lets attach()
// call this for whatever query it gets.
void date_times(ReportData &data, const QString &column)
{
    const int index = data.column(column);
    if (index >= 0)
        for (QVariantList &row : data.rows)
            row[index] = reportDateTime(row[index]);
}

double column_total(const ReportData &data, const QString &column)
{
    // A missing column gives a negative index, for which row.value() returns an empty variant: it
    // adds 0 per row, and so does a null amount.
    const int index = data.column(column);
    double total = 0;
    for (const QVariantList &row : data.rows)
        total += row.value(index).toDouble();
    return total;
}

}

TDM_REPORTS::TDM_REPORTS(QObject *parent) : QObject(parent) {}

QString get_change_period_text()
{
    QSqlQuery query = shift_period_sql(DM_BASE->get_change_id(), DM_BASE->dbConnect());
    if (!query.next())
        return QStringLiteral("--.--.--");
    // Column 2 is the closed flag. With 1 the close time of column 1 is shown; with 0 or null the
    // dashes stand there, whatever column 1 holds.
    const QString closed = query.value(2).toInt() == 1 ? time_text(query.value(1)) : QStringLiteral("--:--:--");
    return "ОТ: " + time_text(query.value(0)) + " ДО: " + closed;
}

void TDM_REPORTS::load_template(const QString &name, bool with_58)
{
    // With with_58 set and paper_58 "1", the name "act" loads reports/act_58.fr3, otherwise
    // reports/act.fr3. A caller passing false gets the plain file whatever the registry says.
    const bool narrow = with_58 && get_registry_value("paper_58", QString()) == "1";
    f_report.load(program_dir + "/reports/" + name + (narrow ? "_58.fr3" : ".fr3"));
}

void TDM_REPORTS::set_period()
{
    f_report.setVariable("period", get_change_period_text());
}

void TDM_REPORTS::set_today()
{
    // This is the same variable that set_period() fills, so a report calls one of the two, and a
    // later call would replace the earlier text.
    f_report.setVariable("period", QDate::currentDate().toString(format_settings.short_date_format));
}

void TDM_REPORTS::attach(const QString &data_set, QSqlQuery query)
{
    ReportData data = ReportData::fromQuery(query);
    // The conversion has to come before setDataSet, which is given the finished rows. It touches
    // the column "dt" alone; other date columns go to the template as the query returned them.
    date_times(data, "dt");
    f_report.setDataSet(data_set, data);
}

void TDM_REPORTS::set_number(const QString &variable, QSqlQuery query)
{
    // A null in the first column becomes 0, unlike a query without a row, after which setVariable
    // is not called.
    if (query.next())
        f_report.setVariable(variable, query.value(0).toDouble());
}

void TDM_REPORTS::print_final(const PreparedReport &prepared, const QString &title, const QString &template_file)
{
    // The printer is looked up at the moment of printing, so a print started from a preview uses
    // the role's printer of that moment.
    const QString printer = DM_PRINT->get_printer_by_role("final");
    // A file printer needs a path, whose ending depends on the printer and the template name; for
    // a real printer the path stays empty.
    const QString file = ReportPrinters::isFilePrinter(printer)
                             ? ReportPrinters::checkFilePath(get_documents_folder(),
                                                             ReportPrinters::documentEnding(printer, template_file))
                             : QString();
    ReportPrinters::print(prepared, printer, file, title);
}

void TDM_REPORTS::preview(const QString &title)
{
    // The preview's event loop may run another report meanwhile: the print keeps this one's template name.
    previewReport(f_report, [title, file = f_report.file()](const PreparedReport &prepared) {
        // A failed print is shown here and does not travel up through the preview that called
        // back.
        try {
            print_final(prepared, title, file);
        } catch (const std::exception &error) {
            show_message(error_text(error));
        }
    });
}

void TDM_REPORTS::do_total_report(bool print, bool send_variant, const QString &report_name, int change_id)
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    load_template("total_report", true);
    set_period();
    // Zero has to be resolved before the queries below, since each of them takes change_id.
    if (change_id == 0)
        change_id = DM_BASE->get_change_id();
    try {
        set_number("guests", shift_guests_sql(change_id, con));
    } catch (const std::exception &error) {
        // The guest count is a side figure: the report goes out without it.
        report_error(error);
    }
    set_number("total_bill", shift_bills_sql(change_id, con));
    set_number("total_order", shift_ordered_lines_sql(change_id, con));
    QSqlQuery refusals = shift_refusals_sql(change_id, con);
    // One row carries both refusal figures; without a row neither variable is set.
    if (refusals.next()) {
        f_report.setVariable("total_refuse", refusals.value("refused_count").toDouble());
        f_report.setVariable("sum_refuse", refusals.value("refused_sum").toDouble());
    }
    attach("f_data_set_payment", shift_payments_sql(change_id, con));
    attach("f_data_set_employee", shift_employees_sql(change_id, con));
    attach("f_data_set_divisions", shift_divisions_sql(change_id, con));
    attach("f_data_set_clients", shift_clients_sql(change_id, con));
    // The picture takes precedence: with send_variant true the print flag is not looked at.
    if (send_variant)
        exportPicture(f_report.prepareFor("picture", report_name), report_name);
    else if (print)
        print_final(f_report.prepareFor("print", DM_PRINT->get_printer_by_role("final")), total_report_name,
                    f_report.file());
    else
        preview(total_report_name);
}

void TDM_REPORTS::do_act(int group_field)
{
    load_template("act", true);
    set_period();
    // Any group_field other than 1 counts as no grouping, so 2 gives the same act as 0.
    attach("f_data_set_act", shift_act_sql(DM_BASE->get_change_id(), group_field == 1, false, DM_BASE->dbConnect()));
    preview("Акт реализации");
}

void TDM_REPORTS::big_act()
{
    load_template("big_act", false);
    set_period();
    // The same query as in do_act(), with grouping off and the last flag switched on for the
    // extended form.
    attach("f_data_set_big_act", shift_act_sql(DM_BASE->get_change_id(), false, true, DM_BASE->dbConnect()));
    preview("Расширенный акт реализации");
}

void TDM_REPORTS::return_report()
{
    load_template("return_report", false);
    set_period();
    // The rows go in under the big act's data set name, so the return_report template has to refer
    // to that name.
    attach("f_data_set_big_act", shift_returns_sql(DM_BASE->get_change_id(), DM_BASE->dbConnect()));
    preview("Отчет по возвратам");
}

void TDM_REPORTS::do_refuses_report()
{
    load_template("refuses_report", false);
    set_period();
    attach("f_data_set_refuse", shift_refuses_sql(DM_BASE->get_change_id(), DM_BASE->dbConnect()));
    preview("Отчет по отказам");
}

void TDM_REPORTS::do_salon_report()
{
    load_template("salon_report", false);
    QSqlQuery query = shift_salon_sql(DM_BASE->get_change_id(), DM_BASE->dbConnect());
    // The rows are held in memory because they are used twice, for the data set and for the column
    // totals.
    const ReportData rows = ReportData::fromQuery(query);
    try {
        set_period();
        f_report.setDataSet("f_data_set_salon", rows);
        // Services minus salaries plus items: 1000 - 400 + 250 gives 850. Rounding below works in
        // hundredths, so 850.1200001 becomes 85012 and then 850.12. Adding 0.0 turns a negative
        // zero, left by a tiny negative sum, into a plain 0.
        const double total_cash = column_total(rows, "sumserviceorder") - column_total(rows, "sumsalary")
                                  + column_total(rows, "sumitemorder");
        // Sums of amounts in cents leave binary noise in the last places.
        f_report.setVariable("total_cash", reportValueText(std::round(total_cash * 100) / 100 + 0.0));
        preview("Отчет по салону");
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TDM_REPORTS::do_cash_report()
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    load_template("cash_report", true);
    QSqlQuery totals = cash_totals_sql(con);
    // Each name is both the query's column and the template's variable, so renaming one means
    // renaming the other.
    if (totals.next())
        for (const char *sum : {"sum_start", "sum_in", "sum_out", "sum_end"})
            f_report.setVariable(sum, reportValueText(totals.value(sum).toDouble()));
    attach("f_data_set_cash", cash_rows_sql(con));
    set_period();
    preview("Отчет по кассе");
}

void TDM_REPORTS::do_dep_report()
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    load_template("dep_report", true);
    attach("f_data_set_cash", deposit_rows_sql(con));
    QSqlQuery shift = newest_shift_sql(con);
    // The period comes from the newest shift and not from set_period(). An open shift shows its
    // start followed by five dashes; without a shift the variable is not set.
    if (shift.next())
        f_report.setVariable("period", time_text(shift.value(0)) + "----"
                                           + (shift.value(2).toInt() == 1 ? time_text(shift.value(1)) : "-"));
    QSqlQuery total = deposit_total_sql(con);
    // No row and a null sum both count as 0, which selects the "no receipts" wording below.
    const double sum = total.next() ? total.value(0).toDouble() : 0;
    f_report.setVariable("sumdep", reportValueText(sum));
    f_report.setVariable("postupl", sum > 0 ? QStringLiteral("Поступление") : QStringLiteral("Нет поступлений"));
    preview("Отчет по депозитам");
}

void TDM_REPORTS::do_material_report(const QString &type_)
{
    // An unknown type returns before the report object is touched.
    if (type_ == "type_in_out")
        load_template("material_report", false);
    else if (type_ == "no_price")
        load_template("material_report_no_price", false);
    else
        return;
    attach("f_data_set_material", material_rows_sql(DM_BASE->dbConnect()));
    set_today();
    preview("Материальная ведомость");
}

void TDM_REPORTS::do_remains_report()
{
    load_template("remains_report", false);
    attach("f_data_set_remains", remains_report_sql(DM_BASE->dbConnect(), warehouseid));
    set_today();
    preview("Остатки на складе");
}

void do_report_by_name(const QString &name, QString &result)
{
    // The fiscal branch alone fills result. An empty result therefore does not tell the caller
    // whether a report ran or the name was unknown.
    result.clear();
    if (name == "total")
        DM_REPORTS->do_total_report(false, false, QString(), 0);
    else if (name == "big_akt")
        DM_REPORTS->big_act();
    else if (name == "salon")
        DM_REPORTS->do_salon_report();
    else if (name == "cash")
        DM_REPORTS->do_cash_report();
    else if (name == "refuse_report")
        DM_REPORTS->do_refuses_report();
    else if (name == "x_rep" || name == "z_rep")
        result = DM_REPORTS->fiscal_report(name == "z_rep");
}

void register_reports_slots()
{
    // DM_REPORTS is read when the slot is called, not when it is filled. The slot answers true
    // whenever the report returns; a failure leaves as an exception, not as false.
    do_total_report_slot = [](bool print, bool send, const QString &report_name, int change_id) {
        DM_REPORTS->do_total_report(print, send, report_name, change_id);
        return true;
    };
}
