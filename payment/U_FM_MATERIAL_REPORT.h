#pragma once

#include "core/touch/TouchDialog.h"
#include "payment/ReportDataLabel.h"

class QCheckBox;
class TBigButton;

// "Материальная ведомость": the movements of the point's warehouse, fetched from the back office into
// temp_material and previewed with or without prices.
class TFM_MATERIAL_REPORT : public TTouchDialog
{
    Q_OBJECT
public:
    // The label shows the last load time ("НЕТ ДАННЫХ!" in quotes before the first).
    explicit TFM_MATERIAL_REPORT(QWidget *parent = nullptr);

    // Loads temp_material when the back office is reachable; true when it holds the answer now. A line the table
    // cannot take raises, leaving the rows, load time and label of the last load.
    bool begin_update();

    // The wait for an answer; tests shorten it.
    int post_time_out = report_post_time_out;

private slots:
    void btn_print_materialClick();
    void btn_update_materialClick();

private:
    TReportDataLabel *Label1;
    QCheckBox *chk_no_price_sum;
    TBigButton *btn_print_material;
    TBigButton *btn_update_material;
    TBigButton *btn_close;
};

// Creates the window; load_only runs begin_update alone and answers it (a failure shown), else the window is shown
// modally and the answer is false.
bool show_material_report_form(bool load_only);
