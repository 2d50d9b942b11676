#pragma once

#include "platform/report/Report.h"

#include <QObject>
#include <QString>

class QSqlQuery;

// The reports module: the shift reports of the current shift (total report, sales acts, returns, refusals, salon
// earnings) from their templates in the reports folder, previewed, printed on the receipt printer or exported as a
// picture. One report object serves every report, one report at a time, on the main thread. A query, template or
// output failure raises to the caller unless a report says otherwise.
class TDM_REPORTS : public QObject
{
    Q_OBJECT
public:
    explicit TDM_REPORTS(QObject *parent = nullptr);

    // The total report of shift change_id (0 the current one): with send_variant a BMP picture named report_name,
    // else with print on the printer of the role "final", else a preview. Its period is the current shift's.
    void do_total_report(bool print, bool send_variant, const QString &report_name, int change_id);
    // The sales act of the current shift, without grouping (group_field 0) or by kitchen subdivision (1); preview.
    void do_act(int group_field);
    // The extended sales act, the returns report and the refusals report of the current shift; preview.
    void big_act();
    void return_report();
    void do_refuses_report();
    // The salon earnings by employee with total_cash; a failure once its rows are read is shown, not raised.
    void do_salon_report();
    // The back office's cash desk and deposit figures last loaded into their work tables; preview.
    void do_cash_report();
    void do_dep_report();
    // The material movements last loaded, with prices ("type_in_out") or without ("no_price"); preview. Any other
    // type shows nothing.
    void do_material_report(const QString &type_);
    // The stock remains of the point's warehouse (of every warehouse without one); preview.
    void do_remains_report();

    // The fiscal register's X and Z reports, one pair per register kind: "ok" or what went wrong.
    QString x_Report();
    QString z_Report();
    QString x_Report_port();
    QString z_Report_port();
    QString x_Report_atol();
    QString z_Report_atol();
    QString x_report_web_kassa();
    QString z_report_web_kassa();
    // The Z (z true) or X report of the workstation's register kind; "" for a kind without them.
    QString fiscal_report(bool z);

    // Prints the prepared report on the receipt printer; the file printer writes it into Kumbrex_Check under the
    // template's name.
    static void print_final(const PreparedReport &prepared, const QString &title, const QString &template_file);

private:
    Report f_report;

    // Loads the template; with_58 takes the "_58" file while the registry's paper_58 is "1".
    void load_template(const QString &name, bool with_58);
    // Sets `period` to the current shift's period line.
    void set_period();
    // Sets `period` to today's date.
    void set_today();
    void attach(const QString &data_set, QSqlQuery query);
    // Sets the variable to the first column of the query's row, as a number; unset when it gave no row.
    void set_number(const QString &variable, QSqlQuery query);
    // Previews the report; its "Печать" prints it as the document title, a failure shown.
    void preview(const QString &title);
};

extern TDM_REPORTS *DM_REPORTS;

// The period line of the current shift: "ОТ: " open " ДО: " close (or "--:--:--" while open); "--.--.--" when the
// point has no shift.
QString get_change_period_text();

// Runs the report of that name ("total", "big_akt", "salon", "cash", "refuse_report"; "x_rep" and "z_rep" the
// fiscal register's, their answer in result; "akt" and any other name do nothing); result is cleared first.
void do_report_by_name(const QString &name, QString &result);

// Fills the order store's slot of the total report; called once after the long-lived modules exist.
void register_reports_slots();
