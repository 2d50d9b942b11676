/*
 * Shows a menu of operations for one order and for the point, and runs the one that is pressed.
 * The order operations share a path: allowed checks the right, current_row reads the order afresh,
 * its printed and closed flags decide, and then a store call or another dialog does the work and
 * refresh_cash_interface updates the cashier screen. The refund, the stop list, the table designer
 * and the stickers check a right but read no order. No operation closes the menu, so several can
 * be run in turn.
 */
#include "orders/U_FM_MORE_OPTIONS.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderOperationsStore.h"
#include "orders/U_FM_DIV_ORDER.h"
#include "orders/U_FM_MOVE_ITEMS.h"
#include "orders/U_FM_RETURN.h"
#include "orders/U_FM_STOP_LIST.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// fromUtf8 keeps the Cyrillic titles intact when they are joined with the quote characters.
QString quoted(const char *title)
{
    return '"' + QString::fromUtf8(title) + '"';
}

// The order's row as it is now, for the operation about to run; none when it is gone or cannot be read.
std::optional<order_options_row> current_row(int order_id)
{
    try {
        return read_order_options_row(order_id);
    } catch (const std::exception &error) {
        // Reported here, so a caller that gets none cannot tell a failed read from a missing
        // order; both end its operation.
        show_message(error_text(error));
        return std::nullopt;
    }
}

// The right check of an operation; a failing check is shown and refuses.
bool allowed(const QString &right, const QString &pwd_type, const QString &title)
{
    try {
        return check_front_right(right, pwd_type, title);
    } catch (const std::exception &error) {
        // A throw counts as a refusal, and catching it here keeps it out of the Qt event loop that
        // calls the button handlers.
        show_message(error_text(error));
        return false;
    }
}

void refresh_cash_interface()
{
    // The slot may be unset, and then the cashier screen is simply not redrawn.
    if (init_cash_interface_slot)
        init_cash_interface_slot();
}

}

TFM_MORE_OPTIONS::TFM_MORE_OPTIONS(int order_id, bool allow_return, QWidget *parent)
    : TTouchDialog(parent), order_id(order_id)
{
    setObjectName("FM_MORE_OPTIONS");
    setWindowTitle(QStringLiteral("Дополнительные опции"));
    // The buttons start as children of the dialog. The layouts below move the grouped ones under
    // their QGroupBox, and Qt deletes them all with the dialog.
    btn_unlock_order = add_button("btn_unlock_order", QStringLiteral("Разблокировать счет"));
    btn_return = add_button("btn_return", QStringLiteral("Возврат"));
    btn_div_order = add_button("btn_div_order", QStringLiteral("Разбить счет"));
    btn_change_employee = add_button("btn_change_employee", QStringLiteral("Сменить сотрудника"));
    btn_stop_list = add_button("btn_stop_list", QStringLiteral("Стоп лист"));
    btn_move_items = add_button("btn_move_items", QStringLiteral("Перенос блюд"));
    btn_object_design = add_button("btn_object_design", QStringLiteral("Дизайнер столов"));
    btn_print_sticker = add_button("btn_print_sticker", QStringLiteral("Печать этикеток"));
    btn_close = add_button("btn_close", QStringLiteral("Закрыть"));

    auto *orders_group = new QGroupBox(QStringLiteral("Работа со счетами"), this);
    auto *orders_layout = new QVBoxLayout(orders_group);
    for (TBigButton *button : {btn_unlock_order, btn_return, btn_div_order, btn_change_employee, btn_move_items})
        orders_layout->addWidget(button);
    auto *point_group = new QGroupBox(QStringLiteral("Дополнительные функции"), this);
    auto *point_layout = new QVBoxLayout(point_group);
    for (TBigButton *button : {btn_stop_list, btn_object_design, btn_print_sticker})
        point_layout->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(orders_group);
    layout->addWidget(point_group);
    layout->addWidget(btn_close);

    // A shop or a salon has no tables, kitchen or printed bills to manage.
    const QString point_type = get_registry_value("pointType", "0");
    // With type 3 or 4 the menu keeps btn_change_employee, btn_print_sticker, btn_close and, when
    // allow_return is set, btn_return.
    if (point_type == "3" || point_type == "4")
        for (TBigButton *button : {btn_unlock_order, btn_div_order, btn_stop_list, btn_move_items, btn_object_design})
            button->hide();
    btn_return->setVisible(allow_return);
    resize(allow_return ? 500 : 387, 600);
    // The click handlers of these two buttons call their slots without testing them, so an unset
    // slot has to leave its button disabled.
    btn_object_design->setEnabled(bool(show_object_design_slot));
    btn_print_sticker->setEnabled(bool(show_print_sticker_form_slot));

    connect(btn_unlock_order, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_unlock_orderClick);
    connect(btn_return, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_returnClick);
    connect(btn_div_order, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_div_orderClick);
    connect(btn_change_employee, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_change_employeeClick);
    connect(btn_stop_list, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_stop_listClick);
    connect(btn_move_items, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_move_itemsClick);
    connect(btn_object_design, &QPushButton::clicked, this, &TFM_MORE_OPTIONS::btn_object_designClick);
    connect(btn_print_sticker, &QPushButton::clicked, this, [] {
        if (allowed("can_print_label", QString(), QString()))
            show_print_sticker_form_slot();
    });
    // show_more_options ignores the result code, so mr_close does no more than end the modal loop.
    connect(btn_close, &QPushButton::clicked, this, [this] { done(mr_close); });
}

TBigButton *TFM_MORE_OPTIONS::add_button(const char *name, const QString &caption)
{
    auto *button = new TBigButton(caption, this);
    button->setObjectName(name);
    return button;
}

// An order counts as blocked while its printed field is not 0. The closed test comes first, so an
// order that is both closed and printed is reported as closed and is not unlocked.
void TFM_MORE_OPTIONS::btn_unlock_orderClick()
{
    if (!allowed("can_unblock_order", "pwdorderunlock", quoted("Разблокировку")))
        return;
    // Read only after the right check, so that the flags tested below are as fresh as possible
    // when the order is changed.
    const std::optional<order_options_row> order = current_row(order_id);
    if (!order || order->order_id <= 0)
        return void(show_message(QStringLiteral("Выберите счет...")));
    if (order->closed == 1)
        return void(show_message(QStringLiteral("Счет закрыт...")));
    if (order->printed == 0)
        return void(show_message(QStringLiteral("Счет не заблокирован...")));
    try {
        unlock_order(*order);
    } catch (const std::exception &error) {
        // The details go to the screen log and the cashier gets a general message. Returning here
        // keeps a failed unlock out of the journal.
        write_screen_log(error_text(error));
        return void(show_message(QStringLiteral("Не удалось разблокировать счет!")));
    }
    refresh_cash_interface();
    write_journal("Счет под номером №" + order->visible_id + " был разблокирован... " + current_emp_name, jt_unlock);
    show_message("Счет под номером №" + order->visible_id + " был разблокирован!");
}

// Opens the refund dialog, which finds its order by a typed number and date, so order_id is not
// used. Declining the synchronisation does not cancel the refund; it only skips the handler and
// the waiting message.
void TFM_MORE_OPTIONS::btn_returnClick()
{
    if (!allowed("can_return", "pwdreturn", quoted("Возврат")))
        return;
    if (show_message(QStringLiteral("Внимание! Будет проведена синхронизация данных"), "dlg", false, 0, 5, true)) {
        if (sync_timer_handler)
            sync_timer_handler();
        show_message(QStringLiteral("Дождитесь окончания синхронизации..."), QString(), true, 3000);
    }
    // A refund belongs to the current shift, whose id TFM_RETURN::read_answer puts into the refund
    // header, so any status other than 0 stops here.
    if (DM_BASE->get_change_status() != 0)
        return void(show_message(QStringLiteral("Смена не открыта!")));
    show_return_form();
}

void TFM_MORE_OPTIONS::btn_div_orderClick()
{
    if (!allowed("can_div_order", "pwdDivide", quoted("Разбиение")))
        return;
    const std::optional<order_options_row> order = current_row(order_id);
    if (!order || order->order_id <= 0)
        return void(show_message(QStringLiteral("Выберите счет...")));
    // Here printed is tested before closed, so an order with both flags is reported as printed;
    // btn_move_itemsClick tests them the other way round.
    if (order->printed == 1)
        return void(show_message(QStringLiteral("Счет распечатан...")));
    if (order->closed == 1)
        return void(show_message(QStringLiteral("Счет закрыт...")));
    show_div_order_form(order->order_id);
    // Runs whatever was done in the dialog, because its outcome is not known here.
    refresh_cash_interface();
}

// Gives the order another employee. With one already set, a printed or closed order is refused:
// employee 7 with printed 1 stops, while employee 0 with printed 1 goes on.
void TFM_MORE_OPTIONS::btn_change_employeeClick()
{
    if (!allowed("can_change_employee", QString(), QString()))
        return;
    const std::optional<order_options_row> order = current_row(order_id);
    if (!order)
        return;
    // An order left without an employee may always get one, so that the shift can be closed.
    if (order->employee_id != 0 && (order->printed == 1 || order->closed == 1))
        return void(show_message(
            QStringLiteral("Сменить сотрудника можно только у незаблокированного или нераспечатанного счета!")));
    // select_employee fills both variables; a false answer leaves the order as it is. Only the id
    // is stored.
    int employee_id = 0;
    QString employee_name;
    if (!select_employee(employee_id, employee_name))
        return;
    try {
        set_order_employee(order->order_id, employee_id);
    } catch (const std::exception &error) {
        // Leaves at once, so neither the success message nor the refresh follows a failed write.
        return void(show_message(error_text(error)));
    }
    show_message(QStringLiteral("Сотрудник у счета был успешно изменен!"));
    refresh_cash_interface();
}

void TFM_MORE_OPTIONS::btn_stop_listClick()
{
    if (allowed("can_stop_list", "pwdStopList", quoted("Стоп-лист")))
        show_stop_list_form();
}

void TFM_MORE_OPTIONS::btn_move_itemsClick()
{
    if (!allowed("can_move_items", QString(), QString()))
        return;
    const std::optional<order_options_row> order = current_row(order_id);
    if (!order)
        return void(show_message(QStringLiteral("Нет доступных счетов для переноса столов...")));
    if (order->closed == 1)
        return void(show_message(QStringLiteral("Счет закрыт...")));
    if (order->printed == 1)
        return void(show_message(QStringLiteral("Счет распечатан...")));
    // Each move is written while that dialog is open, so the refresh is needed however it is
    // closed. Its answer is always false and is ignored.
    show_move_items_form(order->order_id);
    refresh_cash_interface();
}

void TFM_MORE_OPTIONS::btn_object_designClick()
{
    if (!allowed("can_object_design", QString(), QString()))
        return;
    // The slot takes these as variables. They start empty, and nothing here reads them after the
    // call.
    QString name;
    int id = 0;
    int service_percent = 0;
    show_object_design_slot("create", name, id, service_percent, 0, 0);
}

void show_more_options(int order_id, bool allow_return)
{
    // The form lives on the stack and exec blocks until it is closed, so the caller goes on only
    // when the menu is gone.
    TFM_MORE_OPTIONS form(order_id, allow_return);
    form.exec();
}
