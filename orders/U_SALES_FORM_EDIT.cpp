// The order screen's line editing: quantity, price, repeat, delete or refuse, and the manual line percents.
#include "orders/U_SALES.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_WORK_BASE.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString no_line = QStringLiteral("Не выбрана позиция!");

void wrong_password()
{
    show_message("Не верный пароль!", QString(), true, 1500);
}

// What tells the manual line discount from the manual line service.
struct manual_percent_kind
{
    QString right;
    QString password;
    QString title;
    QString saved_message;
    QString caption;
    QString above_message;
    QString journal_start;
    int action;
    // Pointers to members let set_manual_percent read and write the matching field of any line
    // with one body for both kinds.
    int order_table_struct::*percent;
    // Goes to 1 together with a typed percent; reset_manual_discount_service puts it back to 0.
    int order_table_struct::*flag;
    // This one belongs to the order header, not to the line like the two above.
    int order_header_struct::*old_percent;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Entry 0 is the service and entry 1 the discount; swapping them would make each
// button check the other's right and write the other's fields.
const manual_percent_kind &manual_kind(bool discount)
{
    static const manual_percent_kind kinds[2] = {
        {"can_service", "pwdservicepercent", "\"Сервиса\"", "На сохраненную позицию нельзя установить обслуживание!",
         "Введите сервис", "Неправильно ввели сервис...", "Изменение сервиса: ", sa_service,
         &order_table_struct::service_percent, &order_table_struct::new_service, &order_header_struct::old_service},
        {"can_discount", "pwdDiscount", "\"Скидки\"", "На сохраненную позицию нельзя установить скидку!",
         "Введите скидку", "Неправильно ввели скидку...", "Изменение скидки: ", sa_discount,
         &order_table_struct::discount_percent, &order_table_struct::new_discount,
         &order_header_struct::old_discount}};
    return kinds[discount ? 1 : 0];
}

}

// Qt adds a connection each time connect runs, so calling this twice for one form would run every
// handler twice per press. The handlers take no arguments, and the checked state that clicked
// carries is dropped.
void TFM_SALES::connect_editing_controls()
{
    const QList<std::pair<TBigButton *, void (TFM_SALES::*)()>> buttons = {
        {btn_change_quantity, &TFM_SALES::btn_change_quantityClick},
        {btn_change_price, &TFM_SALES::btn_change_priceClick},
        {btn_repeat, &TFM_SALES::btn_repeatMouseUp},
        {btn_delete, &TFM_SALES::btn_deleteClick},
        {btn_manual_discount, &TFM_SALES::btn_manual_discountClick},
        {btn_manual_service, &TFM_SALES::btn_manual_serviceClick},
        {btn_client, &TFM_SALES::btn_clientClick},
        {btn_table, &TFM_SALES::btn_tableClick},
        {btn_guest_count, &TFM_SALES::btn_guest_countClick},
        {btn_discount, &TFM_SALES::btn_discountClick},
        {btn_service, &TFM_SALES::btn_serviceClick},
        {btn_employee, &TFM_SALES::btn_employeeClick},
        {btn_order_note, &TFM_SALES::btn_order_noteClick},
        {btn_gift, &TFM_SALES::btn_giftClick},
        {btn_journal, &TFM_SALES::btn_journalClick},
        {btn_chat_sale, &TFM_SALES::btn_chat_saleClick},
        {btn_request, &TFM_SALES::btn_requestClick}};
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    connect_header_fields();
}

// Returns -1 only for an empty order, after telling the user. With lines present but no valid
// current row it falls back to the first: for 3 lines and currentRow() of -1 the result is 0. The
// test is on order_table because fill_order_grid keeps one blank row in the grid even when there
// are no lines.
int TFM_SALES::chosen_line()
{
    if (order_table.isEmpty()) {
        show_message(no_line);
        return -1;
    }
    const int row = order_grid->currentRow();
    return row >= 0 && row < order_table.size() ? row : 0;
}

// The sums are recalculated before the grid is filled, or the cells would show the old ones. The
// row is selected last, since filling the grid drops its rows and the selection with them.
void TFM_SALES::refresh_line(int row)
{
    recalc_order(order_header, order_table, true);
    fill_order_grid();
    if (row >= 0 && row < order_table.size())
        order_grid->selectRow(row);
    focus_barcode_field();
}

// Takes the full quantity the line would have, not the added part. With 5 in stock, 5 passes
// silently; 6 is refused when not_allow_negative_remains_sale is 1, and otherwise the answer to
// the question decides.
bool TFM_SALES::line_stock_allows(const order_table_struct &line, double quantity)
{
    // A service has no stock to run out of.
    if (warn_about_remains != 1 || line.isservice == 1 || quantity <= line.remain_count)
        return true;
    if (not_allow_negative_remains_sale == 1) {
        show_message(line.item_name + " нехватает на складе!");
        return false;
    }
    return show_message(line.item_name + " выбрали (" + amount_text(quantity) + ") больше чем есть на складе ("
                            + amount_text(line.remain_count) + ") ... Хотите продолжить?",
                        "dlg");
}

// An empty result means either a cancel or text that is not a whole number; only the second shows
// a message. With cancel_gives_initial set, a cancel does not end the input here and the answer's
// text is parsed like any other.
std::optional<int> TFM_SALES::typed_whole_number(int initial, const QString &caption, bool cancel_gives_initial)
{
    const key_board_answer typed = key_board_input(QString::number(initial), false, caption, false);
    if (typed.cancelled && !cancel_gives_initial)
        return std::nullopt;
    bool whole = false;
    const int value = typed.text.trimmed().toInt(&whole);
    if (!whole) {
        show_message("'" + typed.text + "' не является правильным целым числом");
        return std::nullopt;
    }
    return value;
}

// A failure to record is reported and goes no further, so delete_from_order_store and
// set_manual_percent still finish the change they have begun.
void TFM_SALES::record_action(int action, int order_id, int item_id, double order_value)
{
    try {
        add_strange_action(action, order_id, item_id, order_value);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

// Copies what identifies and prices the goods, and leaves status, temp, percents and sums at the
// defaults of a new line. The weight mark is not copied either; btn_repeatMouseUp sets it itself.
order_table_struct TFM_SALES::same_goods(const order_table_struct &line, double count)
{
    order_table_struct goods;
    goods.item_id = line.item_id;
    goods.division_id = line.division_id;
    goods.item_name = line.item_name;
    goods.prot_item_name = line.prot_item_name;
    goods.note = line.note;
    goods.measure_id = line.measure_id;
    goods.price = line.price;
    goods.count = count;
    return goods;
}

// A cancel and unreadable text both give an empty result without a message, so callers treat them
// alike and leave the line as it was.
std::optional<double> TFM_SALES::typed_number(const QString &initial, const QString &caption, bool fraction)
{
    const key_board_answer typed = key_board_input(initial, false, caption, fraction);
    if (typed.cancelled)
        return std::nullopt;
    try {
        return string_to_float(typed.text);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

// Clears only the marks of a manual percent; the percents themselves stay, and nothing is
// recalculated here.
bool TFM_SALES::reset_manual_discount_service()
{
    for (order_table_struct &line : order_table) {
        line.new_service = 0;
        line.new_discount = 0;
    }
    return true;
}

void TFM_SALES::btn_change_quantityClick()
{
    const int row = chosen_line();
    if (row < 0)
        return focus_barcode_field();
    order_table_struct &line = order_table[row];
    if (line.status == 1) {
        show_message("Нельзя изменит количество у сохраненного товара!");
        return focus_barcode_field();
    }
    if (line.complex == 1) {
        show_message("Нельзя изменять количество у комбо блюда! Количество выбирается при формировании кобмо-заказа с "
                     "помощью кнопки \"Количество\"");
        return focus_barcode_field();
    }
    // A certificate is sold one at a time.
    if (line.certificate_id >= 1) {
        show_message("В счете можно продать только один сертификат...");
        return focus_barcode_field();
    }
    // Fractions are offered only for goods with the weight mark; a piece count is typed as a whole
    // number.
    const std::optional<double> quantity = typed_number(amount_text(line.count), "Введите кол-во", line.weight == 1);
    // The stock check runs only after a number was typed, so a cancel cannot raise the stock
    // question. A refused quantity leaves both the line and the modified mark untouched.
    if (quantity && line_stock_allows(line, *quantity)) {
        line.count = *quantity;
        was_modyfied_t = true;
    }
    refresh_line(row);
}

void TFM_SALES::btn_change_priceClick()
{
    const int row = chosen_line();
    if (row < 0)
        return focus_barcode_field();
    if (order_table[row].status == 1) {
        show_message("Нельзя изменить цену у сохраненного товара!");
        return focus_barcode_field();
    }
    // The password is asked after the line has passed its checks, so nobody types it for a line
    // whose price cannot change.
    if (!DM_WORK_BASE->get_pwd_result("pwdChangePrice", "\"Изменение цены\"")) {
        wrong_password();
        return focus_barcode_field();
    }
    const std::optional<double> price = typed_number(amount_text(order_table[row].price), "Введите цену", true);
    if (price) {
        order_table[row].price = *price;
        was_modyfied_t = true;
    }
    refresh_line(row);
}

void TFM_SALES::btn_repeatMouseUp()
{
    if (current_interface == 2 || current_interface == 5)
        return;
    const int row = chosen_line();
    if (row < 0)
        return focus_barcode_field();
    // A copy, not a reference: append below may move the lines in memory, and the journal text
    // still needs the name.
    const order_table_struct line = order_table[row];
    if (line.certificate_id >= 1 || line.complex == 1)
        return focus_barcode_field();
    const std::optional<double> value = typed_number("0", "Введите повторяемое количество", line.weight == 1);
    // Zero is also the value offered at the start, so confirming the input unchanged repeats
    // nothing.
    if (!value || *value == 0)
        return focus_barcode_field();
    if (line.status != 0 || line.temp != 0) {
        // A saved or deferred line stays as it is: the repeat is a new line.
        order_table_struct repeat = same_goods(line, *value);
        repeat.weight = line.weight;
        order_table.append(repeat);
        recalc_order(order_header, order_table, true);
        was_modyfied_t = true;
        write_journal("Повтор позиции " + line.item_name + " в количестве " + amount_text(*value) + " в счете №"
                          + QString::number(order_header.id) + " - " + current_emp_name,
                      jt_delete_line);
    } else {
        // The new line's own count and the typed one are checked together: a line of 2 repeated by
        // 3 asks the stock about 5.
        if (!line_stock_allows(line, line.count + *value))
            return focus_barcode_field();
        order_table[row].count = line.count + *value;
        was_modyfied_t = true;
    }
    refresh_line(row);
    repaint_header();
}

void TFM_SALES::delete_from_order_store(int index)
{
    if (index < 0 || index >= order_table.size())
        return;
    // The copy is taken first because removeAt destroys the entry. The journal and the recorded
    // action come before the removal, so total_sum there still includes the deleted line.
    const order_table_struct line = order_table[index];
    write_journal("Удаление позиции " + line.item_name + " в счете №" + QString::number(order_header.id) + " - "
                      + current_emp_name,
                  jt_delete_line);
    record_action(sa_line_deleted, order_header.id, line.item_id, order_header.total_sum);
    order_table.removeAt(index);
    recalc_order(order_header, order_table, true);
}

void TFM_SALES::btn_deleteClick()
{
    if (current_interface == 2)
        return;
    const int row = chosen_line();
    if (row >= 0) {
        // An exception from the deletion or the refusal shows its text and leaves before the
        // modified marks are set and the grid is refilled.
        try {
            // Status 0 is a line not yet saved, which can simply be removed; other lines go
            // through refuse and need a different right.
            if (order_table[row].status == 0) {
                if (!check_front_right("can_delete_row", "pwdDeleteFromOrder", "\"удаления из счета\"")) {
                    wrong_password();
                    return focus_barcode_field();
                }
                // The stored row of a deferred order goes first, while order_table[row] still
                // names the item; after the removal the same index would mean the next line or
                // none.
                if (order_table[row].temp == 1 && deferred_tab_id() > 0)
                    Delete_item_row(deferred_tab_id(), order_table[row].item_id);
                delete_from_order_store(row);
            } else {
                if (!check_front_right("can_refuse_row", "pwdrefuse", "\"Отказа\""))
                    return focus_barcode_field();
                refuse(row);
            }
        } catch (const std::exception &error) {
            show_message(error_text(error));
            return focus_barcode_field();
        }
        was_modyfied_t = true;
        was_modyfied_h = true;
        fill_order_grid();
        // The selection stays at the same place, or moves to the new last line: deleting index 4
        // of 5 lines leaves 4, so index 3 is selected.
        if (!order_table.isEmpty())
            order_grid->selectRow(std::min<int>(row, int(order_table.size()) - 1));
        repaint_header();
    }
    // Outside the block above, so the timer also starts when delete is pressed on an order that
    // was already empty.
    if (order_table.isEmpty())
        tmr_clear_display->start();
    focus_barcode_field();
}

// The right is checked before the line is looked up. The typed percent then goes into the line
// with its manual mark, the order is recalculated, and the journal and the action get the new
// total.
void TFM_SALES::set_manual_percent(bool discount_kind)
{
    const manual_percent_kind &kind = manual_kind(discount_kind);
    try {
        if (!check_front_right(kind.right, kind.password, kind.title)) {
            wrong_password();
            return focus_barcode_field();
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return focus_barcode_field();
    }
    const int row = chosen_line();
    if (row < 0)
        return focus_barcode_field();
    if (order_table[row].status == 1) {
        show_message(kind.saved_message);
        return focus_barcode_field();
    }
    // Kept before the input, because the journal needs the old percent after the line has been
    // overwritten.
    const int old_percent = order_table[row].*kind.percent;
    const std::optional<int> value = typed_whole_number(old_percent, kind.caption, false);
    if (!value)
        return refresh_line(row);
    // 100 is still accepted, 101 is not.
    if (*value > 100) {
        show_message(kind.above_message);
        return focus_barcode_field();
    }
    order_table_struct &line = order_table[row];
    line.*kind.flag = 1;
    line.*kind.percent = *value;
    // The calculator keeps a line's own percent while the header's previous percent is -2.
    order_header.*kind.old_percent = -2;
    recalc_order(order_header, order_table, true);
    // An order with id 0 has no number to be journalled under; the action below is recorded either
    // way.
    if (order_header.id != 0)
        write_journal(kind.journal_start + line.item_name + "\r\n" + "Старое: " + QString::number(old_percent) + "\r\n"
                          + "Новое: " + QString::number(*value) + " Сумма: " + amount_text(order_header.total_sum),
                      jt_change);
    record_action(kind.action, order_header.id, line.item_id, order_header.total_sum);
    was_modyfied_h = true;
    refresh_line(row);
}

void TFM_SALES::btn_manual_discountClick()
{
    set_manual_percent(true);
}

void TFM_SALES::btn_manual_serviceClick()
{
    set_manual_percent(false);
}
