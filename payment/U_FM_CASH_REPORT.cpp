/*
 * Fetches cash desk and deposit rows from the back office into work tables and builds reports from
 * them. A print button goes through run_report, which calls one of the two update methods and then
 * the matching report function. Both updates sign in first and share load, which posts the
 * request, sorts the answer into one of four outcomes and reports progress on the window's label.
 * The tables are the only link between fetching and reporting, so a report can also run on rows
 * from an earlier load.
 */
#include "payment/U_FM_CASH_REPORT.h"

#include "core/base/FormatSettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/CashDeskReports.h"
#include "payment/TillMoney.h"
#include "payment/U_DM_REPORTS.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

const QString cash_caption = QStringLiteral("Дата актуальных данных по кассе:");
const QString deposit_caption = QStringLiteral("Дата актуальных данных по депозитам:");

TBigButton *report_button(QWidget *parent, const char *name, const QString &caption, const QColor &colour)
{
    auto *button = new TBigButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(360, 70);
    button->setColour(colour);
    return button;
}

// run_report takes a plain function pointer, so the report calls are wrapped in free functions;
// DM_REPORTS is read only when one of them runs.
void cash_report()
{
    DM_REPORTS->do_cash_report();
}

void deposit_report()
{
    DM_REPORTS->do_dep_report();
}

}

TFM_CASH_REPORT::TFM_CASH_REPORT(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_CASH_REPORT");
    setWindowTitle(QStringLiteral("Отчет по деньгам"));
    Label1 = new TReportDataLabel(
        cash_caption + "\n\r" + DM_BASE->get_option("cash_date", "\"НЕТ ДАННЫХ!\"", DM_BASE->dbConnect()), this);
    btn_print_material =
        report_button(this, "btn_print_material", QStringLiteral("Сформировать по кассе"), report_cash_blue);
    btn_print_dep =
        report_button(this, "btn_print_dep", QStringLiteral("Сформировать по депозитам"), report_deposit_green);
    btn_update_material = report_button(this, "btn_update_material", QStringLiteral("Обновить данные"), QColor());
    btn_update_material->setVisible(false);
    btn_close = report_button(this, "btn_close", QStringLiteral("Отмена"), QColor());
    connect(btn_print_material, &QPushButton::clicked, this, &TFM_CASH_REPORT::btn_print_materialClick);
    connect(btn_print_dep, &QPushButton::clicked, this, &TFM_CASH_REPORT::btn_print_depClick);
    connect(btn_update_material, &QPushButton::clicked, this, &TFM_CASH_REPORT::btn_update_materialClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    for (TBigButton *button : {btn_print_material, btn_print_dep, btn_update_material, btn_close})
        layout->addWidget(button);
}

TFM_CASH_REPORT::TAnswer TFM_CASH_REPORT::load(const QString &script, const QStringList &fields,
                                               const TReportTable &table, const QString &option_key, QString &stored)
{
    // Taken before the request text replaces it, so that a failed request can put the previous
    // caption back.
    const TReportDataLabel::State before = Label1->state();
    Label1->show_state(report_request_text, report_request_green);
    bool answered = false;
    const QString answer = DM_HTTP->postQuery(script, fields, post_time_out, answered);
    Label1->show_state(QString(), report_label_brown);
    const QStringList lines = report_answer_lines(answer);
    try {
        // The order of the tests matters: an unanswered request must not be mistaken for an answer
        // without rows, which clears the table, and lines[0] may only be read once the list is
        // known not to be empty.
        if (!answered) {
            write_screen_log(script + ": " + answer);
        } else if (lines.isEmpty()) {
            clear_report_rows(table);
            return TAnswer::NoLines;
        } else if (lines[0] == "empty") {
            // The word "empty" as first line differs from an answer with no lines at all: the
            // table is left alone and the update counts as unsuccessful.
            return TAnswer::Empty;
        } else {
            stored = replace_report_rows(table, lines, option_key);
            return TAnswer::Loaded;
        }
    } catch (const std::exception &error) {
        // An exception while clearing or replacing rows joins the unanswered case below, and both
        // end as Failed.
        report_error(error);
    }
    Label1->restore(before);
    return TAnswer::Failed;
}

bool TFM_CASH_REPORT::begin_update()
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    // Without a sign-in nothing is requested, and table and label stay untouched.
    if (!DM_HTTP->auth(con))
        return false;
    // Looking up the shift or the cash desk can throw before load is reached, outside its own
    // handler, so those errors are shown here.
    try {
        const QStringList fields = {"change_id=" + QString::number(DM_BASE->get_change_idlink()),
                                    "cash_id=" + QString::number(read_workplace_cash_id())};
        QString stored;
        // "cash_date" is the option the constructor reads for the label, so the next window opens
        // with the time stored by this load.
        switch (load("/front/php_local/get_cash_report_data.php", fields, cash_report_table(), "cash_date", stored)) {
        case TAnswer::Loaded:
            Label1->show_text(cash_caption + stored);
            return true;
        // No rows is a valid answer: the table was emptied to match it, hence true.
        case TAnswer::NoLines:
            Label1->show_text(cash_caption + " ДАННЫХ НЕТ");
            return true;
        case TAnswer::Empty:
        case TAnswer::Failed:
            return false;
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    return false;
}

bool TFM_CASH_REPORT::begin_update_dep()
{
    if (!DM_HTTP->auth(DM_BASE->dbConnect()))
        return false;
    const QStringList fields = {"workplaceid=" + QString::number(workplace_id),
                                "idautomated_point=" + QString::number(point_id)};
    QString stored;
    switch (load("/front/php_local/get_dep_report_data.php", fields, deposit_report_table(), QString(), stored)) {
    case TAnswer::Loaded:
        // The caption takes the current clock time, unlike the cash desk load, which shows the
        // time returned through stored.
        Label1->show_text(deposit_caption + date_time_to_str(QDateTime::currentDateTime()));
        return true;
    case TAnswer::NoLines:
        return true;
    case TAnswer::Empty:
    case TAnswer::Failed:
        break;
    }
    return false;
}

void TFM_CASH_REPORT::run_report(TBigButton *button, const QColor &colour, bool (TFM_CASH_REPORT::*update)(),
                                 void (*report)())
{
    // The button is disabled before events are processed, so a second click already waiting in the
    // queue cannot start the report again. Processing events also lets the grey state be painted
    // before the request begins.
    button->setEnabled(false);
    button->setColour(report_busy_grey);
    QApplication::processEvents();
    // The result of the update is not consulted: after a failed fetch the report still runs on the
    // rows the table holds. An exception from either step skips the rest, and the button is
    // restored in both cases.
    try {
        (this->*update)();
        report();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    button->setEnabled(true);
    button->setColour(colour);
}

void TFM_CASH_REPORT::btn_print_materialClick()
{
    run_report(btn_print_material, report_cash_blue, &TFM_CASH_REPORT::begin_update, cash_report);
}

void TFM_CASH_REPORT::btn_print_depClick()
{
    run_report(btn_print_dep, report_deposit_green, &TFM_CASH_REPORT::begin_update_dep, deposit_report);
}

void TFM_CASH_REPORT::btn_update_materialClick()
{
    begin_update();
    begin_update_dep();
}

bool show_cash_report_form(bool load_only)
{
    TFM_CASH_REPORT form;
    // The window is constructed even though it is never shown, because load works through its
    // label.
    if (load_only)
        return form.begin_update();
    form.exec();
    return false;
}
