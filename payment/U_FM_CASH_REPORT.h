#pragma once

#include "core/touch/TouchDialog.h"
#include "payment/ReportDataLabel.h"

#include <QStringList>

class TBigButton;
struct TReportTable;

// "Отчет по деньгам": the cash desk and client deposit reports, their rows fetched from the back office into the
// work tables and previewed. A fetch that fails in any way keeps the rows, load time and label of the last one.
class TFM_CASH_REPORT : public TTouchDialog
{
    Q_OBJECT
public:
    // The label shows the last cash desk load time ("НЕТ ДАННЫХ!" in quotes before the first).
    explicit TFM_CASH_REPORT(QWidget *parent = nullptr);

    // Loads temp_cash from the back office after a sign-in; true when it holds the answer now.
    bool begin_update();
    // Loads temp_dep; true when it holds the answer now.
    bool begin_update_dep();

    // The wait for an answer; tests shorten it.
    int post_time_out = report_post_time_out;

private slots:
    void btn_print_materialClick();
    void btn_print_depClick();
    void btn_update_materialClick();

private:
    enum class TAnswer { Loaded, NoLines, Empty, Failed };
    // Posts the fields to the script and loads its lines into the table (storing the time under option_key);
    // the label is put back as it was unless the answer was loaded or had no lines.
    TAnswer load(const QString &script, const QStringList &fields, const TReportTable &table,
                 const QString &option_key, QString &stored);
    // The button greyed while the report loads and previews.
    void run_report(TBigButton *button, const QColor &colour, bool (TFM_CASH_REPORT::*update)(),
                    void (*report)());

    TReportDataLabel *Label1;
    TBigButton *btn_print_material;
    TBigButton *btn_print_dep;
    TBigButton *btn_update_material;
    TBigButton *btn_close;
};

// Creates the window; load_only runs begin_update alone and answers it, else the
// window is shown modally and the answer is false.
bool show_cash_report_form(bool load_only);
