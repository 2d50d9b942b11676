/*
 * Shows a touch dialog that adds money to a client's deposit: the user picks a client, enters an
 * amount and confirms, the server is asked to book it, and a slip is printed on success. The
 * members clientId and value hold what will be posted, and the two edits display it. Taps on the
 * edits arrive through the event filter, and text changes keep value in step. A refusal by the
 * server clears the form and leaves the dialog open; success closes it with mr_ok.
 */
#include "payment/U_FM_ADD_CLIENT_DEPOSIT.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "payment/TillMoney.h"
#include "payment/U_DM_PRINT.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The text ends inside an open quotation mark, which refused() closes after the client's name.
const QString failure_head = QStringLiteral("Ошибка при пополнении депозита у контрагента \"");

// The amount as a number; false for a text that is no number.
bool read_value(const QString &text, double &value)
{
    // A bad text raises before the assignment, so value keeps its former number.
    try {
        value = string_to_float(text);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

}

TFM_CLIENT_ADD_DEPOSIT::TFM_CLIENT_ADD_DEPOSIT(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_CLIENT_ADD_DEPOSIT");
    setWindowTitle(QStringLiteral("Пополнение депозита клиенту"));
    edt_client = new QLineEdit(this);
    edt_client->setObjectName("edt_client");
    edt_client->setReadOnly(true);
    edtSum = new QLineEdit(QStringLiteral("0"), this);
    edtSum->setObjectName("edtSum");
    btn_add = new TBigButton(QStringLiteral("Пополнить"), this);
    btn_add->setObjectName("btn_add");
    btn_cancel = new TBigButton(QStringLiteral("Отмена"), this);
    btn_cancel->setObjectName("btn_cancel");
    connect(btn_add, &QPushButton::clicked, this, &TFM_CLIENT_ADD_DEPOSIT::btn_addClick);
    connect(btn_cancel, &QPushButton::clicked, this, [this] { done(mr_cancel); });
    // textChanged also fires for setText(), so amounts set from code reach value by the same path
    // as typed ones.
    connect(edtSum, &QLineEdit::textChanged, this, &TFM_CLIENT_ADD_DEPOSIT::edtSumChange);
    // QLineEdit has no clicked signal, so taps are caught by watching mouse releases.
    edt_client->installEventFilter(this);
    edtSum->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Клиент:"), edt_client);
    form->addRow(QStringLiteral("Сумма:"), edtSum);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(half_button_bar(btn_add, btn_cancel));
}

void TFM_CLIENT_ADD_DEPOSIT::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    // The name is looked up from clientId at each show, so the edit agrees with the id whatever it
    // displayed before.
    edt_client->setText(client_name_or_none(clientId));
    edtSum->setFocus();
}

bool TFM_CLIENT_ADD_DEPOSIT::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == edt_client)
            edt_clientClick();
        else if (watched == edtSum)
            edtSumClick();
    }
    // The tap is not consumed: the event still goes on to the base class.
    return TTouchDialog::eventFilter(watched, event);
}

void TFM_CLIENT_ADD_DEPOSIT::resetValues()
{
    clientId = 0;
    value = 0;
    edt_client->clear();
    edtSum->setText("0");
}

void TFM_CLIENT_ADD_DEPOSIT::edt_clientClick()
{
    // Without a picker the id becomes 0, so an earlier choice is dropped and btn_addClick()
    // refuses to go on.
    clientId = pick_client_id_slot ? pick_client_id_slot() : 0;
    edt_client->setText(client_name_or_none(clientId));
}

void TFM_CLIENT_ADD_DEPOSIT::edtSumClick()
{
    const key_board_answer answer = key_board_input(edtSum->text(), false, "Введите сумму пополнения", false);
    if (answer.cancelled)
        return;
    edtSum->setText(answer.text);
    // setText() has already run edtSumChange(), but that ignores a failed read, so the text is
    // read again here to learn the outcome.
    if (!read_value(answer.text, value)) {
        // The failed read left the previous amount in value; without this zero the button could
        // post it.
        value = 0;
        edtSum->clear();
        show_message("Проверьте введеные данные");
    }
}

void TFM_CLIENT_ADD_DEPOSIT::edtSumChange(const QString &text)
{
    // A text that is no number leaves the amount as it was.
    read_value(text, value);
}

void TFM_CLIENT_ADD_DEPOSIT::refused(const QString &client_name, const QString &reason)
{
    // The form is cleared before the message, so the next attempt starts with a new choice of
    // client and amount.
    resetValues();
    show_message(failure_head + client_name + "\"... " + reason);
}

void TFM_CLIENT_ADD_DEPOSIT::btn_addClick()
{
    // Both texts are copied first because resetValues() clears the edits while later messages
    // still need them.
    const QString client_name = edt_client->text();
    const QString amount = edtSum->text();
    try {
        if (clientId == 0) {
            show_message("Не выбран контрагент!");
            return;
        }
        if (!client_has_discount_card(clientId)) {
            show_message("Клиент не учавствует в депозитной системе...");
            return;
        }
        // This tests the parsed amount, not the displayed text, and it is the amount that gets
        // posted.
        if (value <= 0) {
            show_message("Проверьте начисляемую сумму!");
            return;
        }
        if (!show_message("Вы уверены, что хотите начислить контрагенту \"" + client_name
                              + "\" депозит, равный сумме \"" + amount + "\" ?",
                          "dlg"))
            return;
        // The button stays disabled during the request, so a second tap cannot post the deposit
        // twice.
        btn_add->setEnabled(false);
        const int client_id = clientId;
        // Fifteen significant digits keep binary noise out, so 0.1 is sent as "0.1". The server
        // and the slip get the same text, with a point as the decimal sign.
        const QString value_text = QString::number(value, 'g', 15);
        const QString answer = post_client_deposit(client_id, value_text);
        btn_add->setEnabled(true);
        if (answer.isEmpty()) {
            refused(client_name, "Ответ от сервера пуст!");
            return;
        }
        // The first line of the answer decides, trimmed of a carriage return: "ok\r\n" counts as
        // "ok".
        const QString first = answer.split('\n').value(0).trimmed();
        if (first != QLatin1String("ok")) {
            refused(client_name, "Ответ от сервера: " + first);
            return;
        }
        show_message("Депозит контрагента \"" + client_name + "\", успешно пополнен на сумму \"" + amount + "\"");
        // Without the print module the deposit is booked just the same, with no slip.
        if (DM_PRINT)
            DM_PRINT->print_depositadd(QString::number(current_emp_id), QString::number(client_id), value_text,
                                       DM_BASE->dbConnect());
        resetValues();
        done(mr_ok);
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
        // The exception may have come from the request, with the button still disabled.
        btn_add->setEnabled(true);
        refused(client_name, "КОД " + error_text(error));
    }
}

void show_client_add_deposit()
{
    // The result of exec() is dropped, so the caller does not learn whether a deposit was made.
    TFM_CLIENT_ADD_DEPOSIT dialog;
    dialog.exec();
}
