/*
 * Carries one cash document from typed fields to the back office. show_add_money checks the shift,
 * the connection and the sign-in before running the dialog; its OK handler fills a till_operation,
 * has it confirmed and passes it to run_operation. There the fiscal register, if used, acts before
 * the post, and a refusal by the back office is answered with the opposite register operation. The
 * string type_d steers the captions, the register direction and the posted document, while the
 * last accepted operation outlives the dialog so that a repeat can be noticed.
 */
#include "payment/U_FM_ADD_MONEY.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "payment/TillMoney.h"
#include "payment/U_DM_PRINT.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString deposit_failure = QStringLiteral("Ошибка при внесении денег в кассу...");
const QColor ok_green(62, 136, 60);
const QColor ok_grey(192, 192, 192);

QLineEdit *read_only_edit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// The register takes whole amounts, halves going to the even one.
int register_amount(double amount)
{
    // Under the default rounding mode 10.5 gives 10 and 11.5 gives 12. Only the register calls use
    // this figure; the operation handed to the post keeps the typed amount.
    return int(std::nearbyint(amount));
}

}

TFM_ADD_MONEY::TFM_ADD_MONEY(const QString &type_d, QWidget *parent) : TTouchDialog(parent), type_d(type_d)
{
    setObjectName("FM_ADD_MONEY");
    // Any value other than "take" gets the income captions, whereas run_operation tests for "add",
    // so callers must pass exactly one of the two.
    const bool take = type_d == "take";
    lbl_head = new QLabel(take ? QStringLiteral("Изъятие денег из кассы") : QStringLiteral("Поступление денег в кассу"),
                          this);
    lbl_head->setObjectName("lbl_head");
    lbl_article = new QLabel(take ? QStringLiteral("Статья расходов:") : QStringLiteral("Статья доходов:"), this);
    lbl_article->setObjectName("lbl_article");
    cmb_article = new QComboBox(this);
    cmb_article->setObjectName("cmb_article");
    edt_amount = read_only_edit("edt_amount", this);
    edt_note = read_only_edit("edt_note", this);
    edt_client = read_only_edit("edt_client", this);
    btn_ok = new TBigButton(QStringLiteral("Принять"), this);
    btn_ok->setObjectName("btn_ok");
    btn_cancel = new TBigButton(QStringLiteral("Отмена"), this);
    btn_cancel->setObjectName("btn_cancel");
    connect(btn_ok, &QPushButton::clicked, this, &TFM_ADD_MONEY::btn_okClick);
    connect(btn_cancel, &QPushButton::clicked, this, [this] { done(mr_cancel); });
    // A line edit has no clicked signal, so the filter turns mouse releases on these read-only
    // fields into calls of the input handlers.
    for (QLineEdit *edit : {edt_amount, edt_note, edt_client})
        edit->installEventFilter(this);

    // The article id travels as item data and is read back when posting. If reading the list
    // throws, the dialog still opens with an empty box, and the article id then reads as 0.
    try {
        for (const auto &[id, name] : read_inout_articles())
            cmb_article->addItem(name, id);
    } catch (const std::exception &error) {
        report_error(error);
    }

    auto *form = new QFormLayout;
    form->addRow(lbl_article, cmb_article);
    form->addRow(QStringLiteral("Сумма:"), edt_amount);
    form->addRow(QStringLiteral("Комментарий:"), edt_note);
    form->addRow(QStringLiteral("Контрагент:"), edt_client);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl_head);
    layout->addLayout(form);
    layout->addLayout(half_button_bar(btn_ok, btn_cancel));
    set_ok_enabled(true);
}

bool TFM_ADD_MONEY::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == edt_amount)
            edt_amountClick();
        else if (watched == edt_note)
            edt_noteClick();
        else if (watched == edt_client)
            edt_clientClick();
    }
    return TTouchDialog::eventFilter(watched, event);
}

void TFM_ADD_MONEY::edt_amountClick()
{
    const key_board_answer answer = key_board_input(edt_amount->text(), false, "Введите сумму", false);
    // Cancelling the keypad keeps the amount entered before.
    if (!answer.cancelled)
        edt_amount->setText(answer.text);
}

void TFM_ADD_MONEY::edt_noteClick()
{
    edt_note->setText(get_virtual_board_text());
}

void TFM_ADD_MONEY::edt_clientClick()
{
    int id = 0;
    QString name;
    // Without an installed selector the click does nothing. An id of 0 counts as no choice, so an
    // earlier client stays selected.
    if (select_till_client_slot && select_till_client_slot(id, name) && id != 0) {
        clientid = id;
        edt_client->setText(name);
    }
}

void TFM_ADD_MONEY::set_ok_enabled(bool enabled)
{
    // The button is hidden as well as disabled, so it cannot be pressed a second time while an
    // operation is running.
    btn_ok->setEnabled(enabled);
    btn_ok->setColour(enabled ? ok_green : ok_grey);
    btn_ok->setVisible(enabled);
}

bool TFM_ADD_MONEY::read_operation(till_operation &operation)
{
    operation.employee_id = current_emp_id;
    operation.client_id = clientid;
    // The amount is parsed before the organisation and cash desk are looked up, so a typing error
    // gets its own message and costs no lookup.
    try {
        operation.amount = string_to_float(edt_amount->text());
    } catch (const std::exception &error) {
        show_message("Неправильная сумма..." + error_text(error));
        return false;
    }
    try {
        operation.organisation_id = read_point_organisation();
        operation.cash_id = read_workplace_cash_id();
    } catch (const std::exception &error) {
        report_error(error);
        show_message(deposit_failure + error_text(error));
        return false;
    }
    return true;
}

bool TFM_ADD_MONEY::confirmed(const till_operation &operation)
{
    // A repeat of the last accepted operation raises two questions, the warning and then the usual
    // one; declining the first skips the second.
    if (operation == last_till_operation()
        && !show_message("Предыдущая операция была с теми же параметрами.\n\rВыполнить операцию?", "dlg"))
        return false;
    return show_message("Выполнить операцию?", "dlg");
}

void TFM_ADD_MONEY::btn_okClick()
{
    // The client is checked first because 0 is the starting value and would otherwise go into the
    // operation as its client_id.
    if (clientid == 0) {
        show_message("Не выбран контрагент!");
        return;
    }
    till_operation operation;
    if (!read_operation(operation) || !confirmed(operation))
        return;
    set_ok_enabled(false);
    // Exceptions end here, so the button comes back after a failure and the typed fields remain
    // for another attempt.
    try {
        run_operation(operation);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(deposit_failure + error_text(error));
    }
    set_ok_enabled(true);
}

void TFM_ADD_MONEY::run_operation(const till_operation &operation)
{
    // The sign-in done before the dialog opened is repeated, and a failure stops the operation
    // before the register has moved any money.
    if (!DM_HTTP->auth(DM_BASE->dbConnect())) {
        show_message("Отсутствует подключение к интернету...");
        return;
    }
    const QString note = edt_note->text();
    const int type_inout = cmb_article->currentData().toInt();
    const bool with_register = use_FR == 1;
    const int whole = register_amount(operation.amount);
    const bool add = type_d == "add";
    if (with_register) {
        write_local_log(QString());
        write_local_log("Нажали на кнопку \"Принять\" на форме внесения или изъятия денег в кассу!");
        write_local_log(QString());
        // A register that refuses ends the operation with nothing posted. If no register handler
        // is installed, this step is skipped and the document is still posted.
        if (FR_money_slot && !FR_money_slot(add ? "in" : "out", whole))
            return;
    }
    const QString answer = post_cash_document(type_d, operation, note, type_inout);
    // The first line of the answer is the status and the second goes onto the slip: "ok" followed
    // by "125" prints 125. value() yields an empty string for a missing line, so a short answer
    // needs no size check.
    const QStringList lines = answer.split('\n');
    if (lines.value(0).trimmed() != QLatin1String("ok")) {
        // Undoes the register step with the same whole amount: 500 put in is taken out again, so
        // the register does not keep money the back office refused.
        if (with_register && FR_money_slot)
            FR_money_slot(add ? "out" : "in", whole);
        show_message("Ошибка при добавлении документа! " + answer);
        return;
    }
    // Stored only after acceptance, so retrying a refused document does not bring up the repeat
    // warning.
    last_till_operation() = operation;
    if (with_register) {
        // This result differs from mr_ok, so show_add_money returns false here although the
        // document was accepted.
        done(mr_close);
        return;
    }
    if (DM_PRINT)
        DM_PRINT->print_cash_operation(type_d, QString(), client_name_or_none(clientid),
                                       QString::number(operation.amount, 'g', 15), current_emp_name, note,
                                       lines.value(1).trimmed(), cmb_article->currentText());
    done(mr_ok);
}

bool show_add_money(const QString &type_d)
{
    try {
        // Status 1 is handled as a shift that is not open. The checks run in this order and the
        // first one that fails is the only one reported.
        if (DM_BASE->get_change_status() == 1) {
            show_message("Смена не открыта!");
            return false;
        }
        if (!DM_HTTP->check_internet_connection()) {
            show_message("Отсутствует интеренет соединение...");
            return false;
        }
        if (!DM_HTTP->auth(DM_BASE->dbConnect())) {
            show_message("Не удалось авторизоваться повторите попытку!");
            return false;
        }
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
        return false;
    }
    TFM_ADD_MONEY dialog(type_d);
    return dialog.exec() == mr_ok;
}
