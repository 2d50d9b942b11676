/*
 * Builds the modal cash menu and opens a further dialog from each of its buttons except the
 * closing one. Whether the money and report buttons can be used is settled once, in the
 * constructor, from the workplace's cash desk; their handlers then ask for a front right at each
 * click. The deposit top-up depends on neither check here. Dialog results are ignored, so the menu
 * stays open until it is closed itself.
 */
#include "payment/U_FM_CASH_OPTIONS.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "payment/U_FM_ADD_CLIENT_DEPOSIT.h"
#include "payment/U_FM_ADD_MONEY.h"
#include "payment/U_FM_CASH_REPORT.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor unavailable_grey(128, 128, 128);

// Turns a failed check into a refusal: an exception is shown to the user and counts as no right,
// so the handlers can treat the answer as a plain yes or no.
bool allowed(const QString &right)
{
    try {
        return check_front_right(right, QString(), QString());
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return false;
    }
}

}

TFM_CASH_OPTIONS::TFM_CASH_OPTIONS(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_CASH_OPTIONS");
    setWindowTitle(QStringLiteral("Кассовые операции"));
    lbl_no_cash = new QLabel(QStringLiteral("\"Денежный\" модуль не включен! Для включения \"денежного\" модуля в "
                                            "личном кабинете в настройках рабочего места, нужно указать кассу!"),
                             this);
    lbl_no_cash->setObjectName("lbl_no_cash");
    lbl_no_cash->setWordWrap(true);
    btn_add_money = add_button("btn_add_money", QStringLiteral("Поступление денег в кассу"));
    btn_take_money = add_button("btn_take_money", QStringLiteral("Расход денег из кассы"));
    btn_cash_report = add_button("btn_cash_report", QStringLiteral("Отчет по кассе"));
    btn_add_deposit = add_button("btn_add_deposit", QStringLiteral("Пополнение депозита клиента"));
    btn_close = add_button("btn_close", QStringLiteral("Закрыть"));
    connect(btn_add_money, &QPushButton::clicked, this, &TFM_CASH_OPTIONS::btn_add_moneyClick);
    connect(btn_take_money, &QPushButton::clicked, this, &TFM_CASH_OPTIONS::btn_take_moneyClick);
    connect(btn_cash_report, &QPushButton::clicked, this, &TFM_CASH_OPTIONS::btn_cash_reportClick);
    connect(btn_add_deposit, &QPushButton::clicked, this, &TFM_CASH_OPTIONS::btn_add_depositClick);
    connect(btn_close, &QPushButton::clicked, this, [this] { done(mr_cancel); });

    auto *group = new QGroupBox(QStringLiteral("Работа с кассой"), this);
    auto *group_layout = new QVBoxLayout(group);
    group_layout->addWidget(lbl_no_cash);
    for (TBigButton *button : {btn_add_money, btn_take_money, btn_cash_report, btn_add_deposit})
        group_layout->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(btn_close);

    // A cash desk id of 0 means none is assigned. The value is read only here, so a change made
    // while the menu is open shows up the next time it is opened.
    const bool with_cash = workplace_cash_id != 0;
    lbl_no_cash->setVisible(!with_cash);
    // The deposit button is left out on purpose of this list and stays enabled without a cash
    // desk.
    for (TBigButton *button : {btn_add_money, btn_take_money, btn_cash_report}) {
        button->setEnabled(with_cash);
        if (!with_cash)
            button->setColour(unavailable_grey);
    }
}

TBigButton *TFM_CASH_OPTIONS::add_button(const char *name, const QString &caption)
{
    auto *button = new TBigButton(caption, this);
    button->setObjectName(name);
    button->setMinimumSize(360, 70);
    return button;
}

void TFM_CASH_OPTIONS::btn_add_moneyClick()
{
    // The right is asked for at the click rather than when the menu is built, so a button can look
    // available and still be refused.
    if (allowed("can_add_money"))
        show_add_money("add");
}

void TFM_CASH_OPTIONS::btn_take_moneyClick()
{
    // The string must match what TFM_ADD_MONEY compares with; "take" selects the expense captions
    // and the outgoing register operation.
    if (allowed("can_take_money"))
        show_add_money("take");
}

void TFM_CASH_OPTIONS::btn_cash_reportClick()
{
    // Passing false shows the report window; true would only load the cash desk rows without
    // showing it.
    if (allowed("view_report_cash"))
        show_cash_report_form(false);
}

void TFM_CASH_OPTIONS::btn_add_depositClick()
{
    show_client_add_deposit();
}

void show_cash_options()
{
    // The menu lives on the stack for one run, so each opening evaluates the cash desk afresh.
    TFM_CASH_OPTIONS menu;
    menu.exec();
}
