/*
 * Runs the cashier's window: a list of the current shift's orders, filtered as paid, unpaid or
 * all, with buttons for payment, opening and closing the shift, reports and notes. show_cash_form
 * sets the mode, lays the window out and runs it modally while a timer re-reads the list. The
 * orders list and the grid's rows are always filled together, and a selected row is turned back
 * into an order by its index. Other units reach the window through slots that register_cash_slots
 * fills.
 */
#include "payment/U_CASH.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_ORDER_NOTE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_FM_MORE_OPTIONS.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"
#include "payment/CashPayment.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_FM_SELECT_REPORT.h"
#include "payment/TillMoney.h"
#include "payment/U_FM_CASH_OPTIONS.h"

#include <QApplication>
#include <QSqlRecord>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The slots at the end test this pointer on every call, so they can be registered before the
// window exists.
TFM_CASH *FM_CASH = nullptr;

namespace {

// The order here must match the header labels in the constructor and the cells built in fill_grid,
// since both go by position.
enum cash_column { col_stripe, col_status, col_number, col_pay_name, col_total, col_table, col_employee, col_client };

const QColor open_green(64, 188, 137);
const QColor close_red(215, 103, 103);
const QColor disabled_grey(192, 192, 192);
const QColor printed_pink(201, 109, 141);
const QColor paid_green(109, 201, 109);
const QColor no_employee_purple(128, 0, 128);
const QColor number_font(64, 98, 137);
const QColor filter_face(120, 150, 190);

// The new item has no owner until fill_grid appends it to the model, which then deletes it.
QStandardItem *cell(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

}

TFM_CASH::TFM_CASH(QWidget *parentWidget) : QDialog(parentWidget)
{
    setObjectName("FM_CASH");
    setWindowTitle(QStringLiteral("Кассир"));

    // The 8 is the number of values in cash_column.
    model = new QStandardItemModel(0, 8, this);
    model->setHorizontalHeaderLabels({QString(), QStringLiteral("Статус"), QStringLiteral("№"),
                                      QStringLiteral("Тип оплаты"), QStringLiteral("Итого"), QStringLiteral("Стол"),
                                      QStringLiteral("Сотрудник"), QStringLiteral("Клиент")});
    grid_cash_order = new TTouchGrid(this);
    grid_cash_order->setObjectName("grid_cash_order");
    grid_cash_order->setModel(model);
    grid_cash_order->verticalHeader()->setDefaultSectionSize(25);
    grid_cash_order->setStyleSheet("QTableView { gridline-color: rgb(192,192,192); }"
                                   " QTableView::item:selected { background: rgb(90,136,189); color: white; }");

    lbl_emp = new QLabel(this);
    lbl_emp->setObjectName("lbl_emp");
    lbl_date_time = new QLabel(this);
    lbl_date_time->setObjectName("lbl_date_time");
    lbl_time_cash = new QLabel(this);
    lbl_time_cash->setObjectName("lbl_time_cash");
    // Long names and periods are cut, never widening the screen.
    for (QLabel *label : {lbl_emp, lbl_date_time})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    btn_paid_orders = add_button("btn_paid_orders", QStringLiteral("Оплаченные"), &TFM_CASH::filter_btn_click);
    btn_unpaid_orders = add_button("btn_unpaid_orders", QStringLiteral("Неоплаченные"), &TFM_CASH::filter_btn_click);
    btn_all_orders = add_button("btn_all_orders", QStringLiteral("Все"), &TFM_CASH::filter_btn_click);
    // The tag ties a button to its filter: filter_btn_click reads it to choose the list, and
    // show_orders to highlight the active button.
    btn_paid_orders->setProperty("tag", int(cash_filter_paid));
    btn_unpaid_orders->setProperty("tag", int(cash_filter_unpaid));
    btn_all_orders->setProperty("tag", int(cash_filter_all));
    btn_options = add_button("btn_options", QStringLiteral("Опции"), &TFM_CASH::btn_optionsClick);
    btn_cash = add_button("btn_cash", QStringLiteral("Касса"), &TFM_CASH::btn_cashClick);
    btn_pay_order = add_button("btn_pay_order", QStringLiteral("Оплата"), &TFM_CASH::btn_pay_orderClick);
    btn_pre_pay = add_button("btn_pre_pay", QStringLiteral("Предоплата"), &TFM_CASH::btn_pre_payClick);
    btn_show_order = add_button("btn_show_order", QStringLiteral("Просмотр"), &TFM_CASH::btn_show_orderClick);
    btn_open_change = add_button("btn_open_change", QStringLiteral("Открыть смену"), &TFM_CASH::btn_open_changeClick);
    btn_close_change =
        add_button("btn_close_change", QStringLiteral("Закрыть смену"), &TFM_CASH::btn_close_changeClick);
    btn_total_report =
        add_button("btn_total_report", QStringLiteral("Итоговый отчет"), &TFM_CASH::btn_total_reportClick);
    btn_x_report = add_button("btn_x_report", QStringLiteral("X-Report"), &TFM_CASH::btn_x_reportClick);
    btn_z_report = add_button("btn_z_report", QStringLiteral("Z-Report"), &TFM_CASH::btn_z_reportClick);
    btn_other_reports =
        add_button("btn_other_reports", QStringLiteral("Другие отчеты"), &TFM_CASH::btn_other_reportsClick);
    btn_journal = add_button("btn_journal", QStringLiteral("Бронирование"), &TFM_CASH::btn_journalClick);
    btn_change_note =
        add_button("btn_change_note", QStringLiteral("Примечание к смене"), &TFM_CASH::btn_change_noteClick);
    btn_chat = add_button("btn_chat", QStringLiteral("Чат"), &TFM_CASH::btn_chatClick);
    btn_up = add_button("btn_up", QStringLiteral("Вверх"), &TFM_CASH::btn_upClick);
    btn_down = add_button("btn_down", QStringLiteral("Вниз"), &TFM_CASH::btn_downClick);
    btn_exit = add_button("btn_exit", QStringLiteral("Выход"), &TFM_CASH::btn_exitClick);

    auto *head = new QHBoxLayout;
    head->addWidget(lbl_emp, 1);
    head->addWidget(lbl_date_time, 1);
    head->addWidget(lbl_time_cash);
    auto *filters = new QHBoxLayout;
    for (TBigButton *button : {btn_paid_orders, btn_unpaid_orders, btn_all_orders, btn_options, btn_cash})
        filters->addWidget(button, 1);
    auto *scroll = new QHBoxLayout;
    scroll->addWidget(btn_up, 1);
    scroll->addWidget(btn_down, 1);
    auto *side = new QVBoxLayout;
    for (TBigButton *button : {btn_pay_order, btn_pre_pay, btn_show_order, btn_open_change, btn_close_change,
                               btn_x_report, btn_z_report, btn_total_report, btn_other_reports, btn_journal,
                               btn_change_note, btn_chat})
        side->addWidget(button);
    side->addStretch(1);
    side->addLayout(scroll);
    side->addWidget(btn_exit);
    auto *left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(grid_cash_order, 1);
    left->addLayout(filters);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    // A first setting from the registry alone; show_cash_form decides again on each showing and
    // also takes use_chat into account.
    btn_chat->setVisible(get_registry_value("chat", QString()) == "1");

    tmr_time_cash = new QTimer(this);
    tmr_time_cash->setObjectName("tmr_time_cash");
    // The clock shows minutes, so one tick a minute is enough, though it may lag by up to a
    // minute.
    tmr_time_cash->setInterval(60000);
    connect(tmr_time_cash, &QTimer::timeout, this, &TFM_CASH::tmr_time_cashTimer);
    tmr_time_cash->start();
    tmr_update_orders = new QTimer(this);
    tmr_update_orders->setObjectName("tmr_update_orders");
    // Every 15 seconds, but not started here: show_cash_form runs this timer only while the window
    // is shown.
    tmr_update_orders->setInterval(15000);
    connect(tmr_update_orders, &QTimer::timeout, this, &TFM_CASH::tmr_update_ordersTimer);

    // Every key of the screen goes to the hot keys and goes no further.
    qApp->installEventFilter(this);
    // The same name is passed to run_key_binding in eventFilter, so the two have to change
    // together.
    register_form_window("cash_form", this);
    if (quality_visible == 0)
        apply_plain_display(this);
    // Sets the clock at once instead of leaving it blank until the first tick.
    tmr_time_cashTimer();
}

// The button belongs to the window and is deleted with it. A null handler gives a button without a
// connection.
TBigButton *TFM_CASH::add_button(const char *name, const QString &caption, void (TFM_CASH::*handler)())
{
    auto *button = new TBigButton(caption, this);
    button->setObjectName(name);
    if (handler)
        connect(button, &QPushButton::clicked, this, handler);
    return button;
}

bool TFM_CASH::acts(const TBigButton *button) const
{
    // isVisibleTo looks at the button's own hidden state, so it does not depend on the window
    // being on screen. A handler reached by another way than a click thus still respects a hidden
    // or disabled button.
    return button->isVisibleTo(this) && button->isEnabled();
}

bool TFM_CASH::show_cash_form(bool full_mode)
{
    // Set before init_cash_interface, which shows or hides the payment and shift buttons by it.
    cash_full_mode = full_mode;
    btn_chat->setVisible(get_registry_value("chat", QString()) == "1" && use_chat);
    setResult(mr_none);
    init_cash_interface();
    tmr_update_orders->start();
    const int result = show_form_modal(this, true);
    tmr_update_orders->stop();
    hide();
    // Leaving by the exit button or after a shift was closed ends with mr_close, so both answer
    // false.
    return result == mr_ok;
}

bool TFM_CASH::init_cash_interface()
{
    // resizeEvent and changeEvent call this method too, and the work below can trigger them. The
    // flag lets such a nested call return at once instead of starting the layout again.
    if (laying_out)
        return true;
    laying_out = true;
    for (TBigButton *button : {btn_open_change, btn_close_change, btn_pay_order, btn_cash, btn_pre_pay})
        button->setVisible(cash_full_mode);
    lbl_emp->setText("Сотрудник: " + current_emp_name);
    // If the period cannot be read, the label keeps its former text and the rest of the window is
    // still set up.
    try {
        lbl_date_time->setText(get_change_period_text());
    } catch (const std::exception &error) {
        report_error(error);
    }
    btn_x_report->setVisible(use_FR == 1);
    btn_z_report->setVisible(use_FR == 1 && which_fr_use == 99);
    // The screen is built before the venue fills its slots, so the journal's availability is read on each showing.
    btn_journal->setEnabled(bool(show_journal_form_slot));
    enable_disable_buttons();
    // Each run returns to the unpaid orders, so activating or resizing the window drops a filter
    // chosen before.
    show_orders(cash_filter_unpaid);
    tmr_time_cashTimer();
    grid_cash_order->setFocus();
    laying_out = false;
    return true;
}

bool TFM_CASH::enable_disable_buttons()
{
    // Starts as closed, so when the status cannot be read the cashier is offered opening the shift
    // and not closing it. Status 0 is the open shift.
    int status = 1;
    try {
        status = DM_BASE->get_change_status();
    } catch (const std::exception &error) {
        report_error(error);
    }
    const bool closed = status != 0;
    btn_open_change->setEnabled(closed);
    btn_open_change->setColour(closed ? open_green : disabled_grey);
    btn_close_change->setEnabled(!closed);
    btn_close_change->setColour(closed ? disabled_grey : close_red);
    return true;
}

bool TFM_CASH::show_orders(int filter_type)
{
    // Remembered so that the timer and the return from viewing an order can repeat the same list.
    filter = filter_type;
    for (TBigButton *button : {btn_paid_orders, btn_unpaid_orders, btn_all_orders}) {
        const bool active = button->property("tag").toInt() == filter_type;
        // A face on which both the white and the black caption read.
        button->setStyleSheet(
            QString("background-color: %1; color: %2;").arg(filter_face.name(), active ? "black" : "white"));
    }
    // Read before fill_grid removes the rows. The selection is kept by position and not by order,
    // so another order can move under it when the list changes.
    const int row = grid_cash_order->currentRow();
    try {
        orders = read_cash_orders(DM_BASE->get_change_id(), filter_type);
    } catch (const std::exception &error) {
        // Emptied so that the grid does not go on showing orders of an earlier read. The error
        // goes to the log, as a message window would come back with every timer tick.
        orders.clear();
        write_screen_log("Ошибка выполнения запроса при открытия интерфейса кассира! " + error_text(error));
    }
    fill_grid();
    set_column_widths();
    // The old row is limited to the new list: row 4 with 3 orders left becomes 2, and a negative
    // row becomes 0. An empty list gives -1, which clears the selection.
    select_row(std::min(std::max(row, 0), int(orders.size()) - 1));
    return true;
}

void TFM_CASH::fill_grid()
{
    // Removes only the rows, whereas clear() would take the header labels as well. Row n must show
    // orders[n], as current_order relies on it.
    model->removeRows(0, model->rowCount());
    for (const cash_order_row &order : orders) {
        QList<QStandardItem *> items = {cell(QString()),        cell(order.status),     cell(order.visible_id),
                                        cell(order.pay_name),   cell(order.total_text), cell(order.table_name),
                                        cell(order.emp_name),   cell(order.client_name)};
        // Closed is tested first, so an order that is both printed and closed gets the paid
        // colour.
        if (order.closed == 1)
            items[col_stripe]->setBackground(paid_green);
        else if (order.printed == 1)
            items[col_stripe]->setBackground(printed_pink);
        // An order without an employee is marked on its table cell, with the text colour changed
        // to stay readable on the dark face.
        if (order.employee_id == 0) {
            items[col_table]->setBackground(no_employee_purple);
            items[col_table]->setForeground(palette().highlightedText());
        }
        items[col_number]->setForeground(number_font);
        items[col_total]->setForeground(number_font);
        model->appendRow(items);
    }
}

void TFM_CASH::set_column_widths()
{
    // The viewport width leaves out the scroll bar and the frame. At 1000 pixels the table column
    // gets 140 and each person column 189; with the fixed columns that makes 808.
    const int width = grid_cash_order->viewport()->width();
    const int table = int(std::round(width / 7.16));
    const int person = int(std::round(width / 5.3));
    const QList<std::pair<int, int>> widths = {{col_stripe, 10}, {col_number, 80},    {col_pay_name, 100},
                                               {col_total, 100}, {col_table, table},  {col_employee, person},
                                               {col_client, person}};
    int used = 0;
    for (const auto &[column, size] : widths) {
        grid_cash_order->setColumnWidth(column, size);
        used += size;
    }
    // The status column takes what is left: 1000 - 808 - 15 = 177. In a narrow window it stops at
    // 40, and the columns together may then be wider than the grid.
    grid_cash_order->setColumnWidth(col_status, std::max(40, width - used - 15));
}

void TFM_CASH::select_row(int row)
{
    // Rows out of range are allowed and clear the selection; show_orders and btn_downClick pass -1
    // for an empty list.
    if (row >= 0 && row < model->rowCount())
        grid_cash_order->selectRow(row);
    else
        grid_cash_order->clearSelection();
}

const cash_order_row *TFM_CASH::current_order() const
{
    const int row = grid_cash_order->currentRow();
    // The pointer leads into orders and is valid only until show_orders reads the list again.
    // Callers that open a window or a report copy what they need first.
    return row >= 0 && row < orders.size() ? &orders[row] : nullptr;
}

void TFM_CASH::filter_btn_click()
{
    auto *button = qobject_cast<TBigButton *>(sender());
    // Called without a sending button, this falls back to the unpaid orders.
    show_orders(button ? button->property("tag").toInt() : cash_filter_unpaid);
}

void TFM_CASH::btn_pay_orderClick()
{
    if (!acts(btn_pay_order) || current_interface == 5)
        return;
    const cash_order_row *order = current_order();
    if (!order) {
        show_message("Выберите счет...");
        return;
    }
    // A copy: the list may be read again while the payment runs.
    const cash_order_row row = *order;
    pay_listed_order(row);
    show_orders(cash_filter_unpaid);
}

void TFM_CASH::btn_pre_payClick()
{
    const cash_order_row *order = current_order();
    // Without a selected order an empty record is passed, and the list is read again only when
    // prePayOrder answers true.
    if (DM_WORK_BASE->prePayOrder(order ? cash_order_record(*order) : QSqlRecord()))
        show_orders(cash_filter_unpaid);
}

void TFM_CASH::btn_show_orderClick()
{
    if (!acts(btn_show_order))
        return;
    const cash_order_row *order = current_order();
    if (!order) {
        show_message("Выберите счет...");
        return;
    }
    // Taken out before the sales window opens, since the update timer may replace the list and
    // leave order dangling.
    const int order_id = order->order_id;
    const int client_id = order->client_id;
    bool close_waiter = false;
    // The sales form gets mode 3 in full mode when the cashier may change orders, 2 in full mode
    // without that right, and 5 outside full mode. Only for mode 3 is current_interface switched,
    // and it is set to 2 afterwards.
    if (cash_full_mode && cash_can_change_order == 1) {
        current_interface = 3;
        show_sales_form(3, close_waiter, order_id, 0, client_id);
        current_interface = 2;
    } else {
        show_sales_form(cash_full_mode ? 2 : 5, close_waiter, order_id, 0, client_id);
    }
    // Keeps the chosen filter, unlike the payment handlers, which go to the unpaid orders.
    show_orders(filter);
}

void TFM_CASH::btn_open_changeClick()
{
    if (!acts(btn_open_change))
        return;
    if (DM_HTTP)
        DM_HTTP->checkConnection(DM_BASE->dbConnect(), true);
    // The status is read again instead of relying on the button, whose state dates from the last
    // layout.
    if (DM_BASE->get_change_status() != 1) {
        show_message("Смена уже открыта!");
        return;
    }
    if (show_message("Хотите открыть смену?", "dlg"))
        DM_WORK_BASE->open_change();
}

void TFM_CASH::btn_close_changeClick()
{
    if (!acts(btn_close_change))
        return;
    if (DM_HTTP)
        DM_HTTP->checkConnection(DM_BASE->dbConnect(), true);
    // The check comes first, so the question is not asked for a shift that may not be closed.
    if (!shift_may_close() || !show_message("Хотите закрыть смену?", "dlg"))
        return;
    // The first argument says whether a Z report belongs to the closing: the fiscal register is in
    // use and the setting asks for it. The report itself is handed over as a function that returns
    // the report's answer text.
    close_change_after_z(use_FR == 1 && zreportonclose == 1, [] {
        QString answer;
        do_report_by_name("z_rep", answer);
        return answer;
    });
    close_for_sync();
}

void TFM_CASH::close_for_sync()
{
    // While a sync thread exists the window stays open. Otherwise it closes, and the main window's
    // timer handler is called directly instead of waiting for its next tick.
    if (sync_thread)
        return;
    done(mr_close);
    if (FM_MAIN)
        FM_MAIN->TimerTimer();
}

void TFM_CASH::btn_optionsClick()
{
    const cash_order_row *order = current_order();
    // An order id of 0 tells the options window that nothing is selected.
    show_more_options(order ? order->order_id : 0, cash_full_mode);
    tmr_update_ordersTimer();
}

void TFM_CASH::btn_cashClick()
{
    show_cash_options();
}

void TFM_CASH::btn_change_noteClick()
{
    try {
        // The id is read once, so the note is written to the shift it was read from, even if the
        // current shift changes during editing.
        const int change_id = DM_BASE->get_change_id();
        const QString note = edit_change_note(read_change_note(change_id));
        write_change_note(change_id, note);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
    }
}

void TFM_CASH::btn_total_reportClick()
{
    // The right is checked last, so a hidden button or a report already running ends the call
    // before any access check.
    if (!acts(btn_total_report) || total_report_running
        || !check_front_right("view_total_report", "pwdReportItogoviyReport", "\"Итоговый отчет\""))
        return;
    // Keeps a second call out while the report runs. The exception is caught below, so that the
    // flag is cleared after a failed report too.
    total_report_running = true;
    try {
        QString result;
        do_report_by_name("total", result);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    total_report_running = false;
}

void TFM_CASH::btn_other_reportsClick()
{
    if (acts(btn_other_reports))
        show_select_report_form();
}

void TFM_CASH::btn_chatClick()
{
    if (show_chat_form_slot)
        show_chat_form_slot();
}

void TFM_CASH::btn_journalClick()
{
    if (!DM_WORK_BASE->get_pwd_result("pwdclient", "Журнал"))
        return void(show_message("Не верный пароль!", QString(), true, 1500));
    show_journal_form_slot("bs");
}

void TFM_CASH::btn_upClick()
{
    // On the first row the selection stays there, and a negative current row also leads to row 0.
    select_row(std::max(0, grid_cash_order->currentRow() - 1));
}

void TFM_CASH::btn_downClick()
{
    // On the last row the selection stays there. With an empty model rowCount() - 1 is -1, so
    // select_row clears the selection.
    select_row(std::min(model->rowCount() - 1, grid_cash_order->currentRow() + 1));
}

void TFM_CASH::btn_exitClick()
{
    if (acts(btn_exit))
        done(mr_close);
}

void TFM_CASH::tmr_time_cashTimer()
{
    lbl_time_cash->setText(QDateTime::currentDateTime().toString("d.M.yyyy hh:mm"));
}

void TFM_CASH::tmr_update_ordersTimer()
{
    show_orders(filter);
}

bool TFM_CASH::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport can change its width without the window doing so, for example when a scroll bar
    // appears. The event is not consumed here and goes on below.
    if (watched == grid_cash_order->viewport() && event->type() == QEvent::Resize)
        set_column_widths();
    // The filter sits on the whole application and sees events of every object; a null result
    // means the event is passed on as usual.
    QKeyEvent *key = window_key_press(this, watched, event);
    if (!key)
        return QDialog::eventFilter(watched, event);
    const int code = windows_key_code(key);
    // A key without a Windows code runs no binding but is swallowed all the same.
    if (code != 0)
        run_key_binding("cash_form", code);
    return true;
}

void TFM_CASH::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes both on gaining and on losing activation; only gaining it refreshes the
    // window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        init_cash_interface();
}

void TFM_CASH::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Sizes set before the window is visible are ignored, because show_cash_form does the layout
    // itself.
    if (isVisible())
        init_cash_interface();
}

void register_cash_slots()
{
    // The function looks up FM_CASH when it is called, and without a window it answers false.
    show_cash_form_slot = [](bool full_mode) { return FM_CASH && FM_CASH->show_cash_form(full_mode); };
    init_cash_interface_slot = [] {
        if (FM_CASH)
            FM_CASH->init_cash_interface();
    };
    // Once filled, the slot answers false when there is no DM_PRINT, whereas callers treat an
    // empty slot as success.
    FR_money_slot = [](const QString &direction, int amount) { return DM_PRINT && DM_PRINT->FR_money(direction, amount); };
}
