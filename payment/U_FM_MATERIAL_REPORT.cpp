/*
 * Loads the warehouse's movements from the back office into the material report table and has
 * DM_REPORTS build the report from them. Both buttons and the load_only call go through
 * begin_update, which answers false when nothing could be fetched and throws when the rows cannot
 * be stored. The callers turn such an exception into a message. Label1 follows the load: request
 * text, blank, then the new load date or what it showed before.
 */
#include "payment/U_FM_MATERIAL_REPORT.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/CashDeskReports.h"
#include "payment/U_DM_REPORTS.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// Shared by the constructor and begin_update, so the label reads the same after a load as on
// opening.
const QString material_caption = QStringLiteral("Дата актуальных данных по остаткам:");

TBigButton *material_button(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new TBigButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(360, 70);
    return button;
}

}

TFM_MATERIAL_REPORT::TFM_MATERIAL_REPORT(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_MATERIAL_REPORT");
    setWindowTitle(QStringLiteral("Материальная ведомость"));
    Label1 = new TReportDataLabel(
        material_caption + DM_BASE->get_option("material_date", "\"НЕТ ДАННЫХ!\"", DM_BASE->dbConnect()), this);
    chk_no_price_sum = new QCheckBox(QStringLiteral("Без цен и сумм"), this);
    chk_no_price_sum->setObjectName("chk_no_price_sum");
    btn_print_material = material_button(this, "btn_print_material", QStringLiteral("Сформировать"));
    btn_update_material = material_button(this, "btn_update_material", QStringLiteral("Обновить данные"));
    // Hidden because btn_print_material loads the data itself before it builds the report.
    btn_update_material->setVisible(false);
    btn_close = material_button(this, "btn_close", QStringLiteral("Закрыть"));
    connect(btn_print_material, &QPushButton::clicked, this, &TFM_MATERIAL_REPORT::btn_print_materialClick);
    connect(btn_update_material, &QPushButton::clicked, this, &TFM_MATERIAL_REPORT::btn_update_materialClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(chk_no_price_sum);
    for (TBigButton *button : {btn_print_material, btn_update_material, btn_close})
        layout->addWidget(button);
}

bool TFM_MATERIAL_REPORT::begin_update()
{
    // Leaves before the label is touched, so the date of the last load stays visible.
    if (!DM_HTTP->check_internet_connection())
        return false;
    // Kept for the two ways back below, no answer and a failed store, where the old rows are still
    // the current ones.
    const TReportDataLabel::State before = Label1->state();
    Label1->show_state(report_request_text, report_request_green);
    bool answered = false;
    const QString answer = DM_HTTP->postQuery("/front/php_local/get_material_report_data.php",
                                              {"warehouseid=" + QString::number(warehouseid)}, post_time_out,
                                              answered);
    Label1->show_state(QString(), Qt::black);
    if (!answered) {
        // Without an answer the returned text goes to the log and not to the user.
        write_screen_log("get_material_report_data.php: " + answer);
        Label1->restore(before);
        return false;
    }
    const QStringList lines = report_answer_lines(answer);
    try {
        // The emptiness test has to come first, as lines[0] needs an element. An answer without
        // data clears the rows and counts as a successful load, with the label left blank.
        if (lines.isEmpty() || lines[0] == "empty" || answer.contains("Warning")) {
            clear_report_rows(material_report_table());
            return true;
        }
        Label1->show_text(material_caption + replace_report_rows(material_report_table(), lines, "material_date"));
        return true;
    } catch (...) {
        Label1->restore(before);
        // Passed on after the label is restored, because the callers show the text.
        throw;
    }
}

void TFM_MATERIAL_REPORT::btn_print_materialClick()
{
    QString failure;
    show_wait_form("Идет формирование отчета...");
    try {
        // The result is ignored on purpose of the flow: when the back office cannot be reached,
        // the report is built from the rows of the last load. An exception does stop it, through
        // failure.
        begin_update();
    } catch (const std::exception &error) {
        failure = error_text(error);
    }
    // The wait window has to go before the report or a message opens, so the load's error is held
    // in failure until then.
    close_wait_form();
    try {
        if (failure.isEmpty())
            DM_REPORTS->do_material_report(chk_no_price_sum->isChecked() ? "no_price" : "type_in_out");
    } catch (const std::exception &error) {
        failure = error_text(error);
    }
    if (!failure.isEmpty())
        show_message(failure);
}

void TFM_MATERIAL_REPORT::btn_update_materialClick()
{
    try {
        begin_update();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

bool show_material_report_form(bool load_only)
{
    TFM_MATERIAL_REPORT form;
    if (!load_only) {
        form.exec();
        return false;
    }
    try {
        // The form is never shown here; it is built because begin_update works through its label
        // and time-out.
        return form.begin_update();
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return false;
    }
}
