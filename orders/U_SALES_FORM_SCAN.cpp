// The order screen's barcodes: a scan, a weighed or piece barcode and an item code add the goods as a line.
#include "orders/U_SALES.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

constexpr double quantity_cap = 1e6;
const QString refused_characters = QStringLiteral("\\/!@#$%^&*");

bool has_refused_character(const QString &text)
{
    for (const QChar character : text)
        if (refused_characters.contains(character))
            return true;
    return false;
}

// A quantity from the keypad: -1 when it was closed or left without a number.
double typed_quantity(bool fraction)
{
    const key_board_answer typed = key_board_input("0", false, "Введите количество", fraction);
    if (typed.cancelled)
        return -1;
    try {
        return string_to_float(typed.text);
    } catch (const EConvertError &) {
        return -1;
    }
}

}

int TFM_SALES::item_bar_code(const QString &bar_code, const QString &type_)
{
    if (has_refused_character(bar_code)) {
        show_message("В штрихкоде \"" + bar_code
                     + "\", присутствуют специальные символы! Проверьте правильность штрих-кода!");
        return 0;
    }
    const bool weighed = bar_code.size() == 13 && (bar_code.startsWith(prefix_w) || bar_code.startsWith(prefix_c));
    QString quantity_text;
    QVector<scanned_row> rows;
    if (weighed) {
        const bool by_weight = bar_code.startsWith(prefix_w);
        const QString digits = bar_code.mid(7, 5);
        quantity_text = by_weight ? digits.left(2) + "." + digits.mid(2) : digits;
        bool ok = false;
        const qlonglong code = bar_code.mid(2, 5).toLongLong(&ok);
        // A code part that is not digits cannot name any goods.
        if (ok && QRegularExpression("^\\d{5}$").match(bar_code.mid(2, 5)).hasMatch())
            rows = sales_menu.rows_by_code(code, search_by_plu == 1);
    } else if (type_ == "code") {
        bool ok = false;
        const qlonglong code = bar_code.trimmed().toLongLong(&ok);
        if (ok)
            rows = sales_menu.rows_by_code(code, false);
    } else {
        rows = sales_menu.rows_by_barcode(bar_code);
    }
    if (rows.isEmpty()) {
        if (bar_code != "0")
            show_message("\"" + bar_code + "\" - товар НЕ найден!");
        return 0;
    }
    if (rows.size() == 1) {
        add_scanned_item(rows.first(), weighed, quantity_text);
        return 1;
    }
    QStringList names;
    for (const scanned_row &row : rows)
        names.append(row.item_name);
    const int chosen = choose_name(names, "Товар");
    if (chosen >= 0)
        add_scanned_item(rows[chosen], weighed, quantity_text);
    return 1;
}

void TFM_SALES::add_scanned_item(const scanned_row &row, bool weighed, const QString &quantity_text)
{
    if (row.in_stop_list) {
        show_message("Товар находится в стоп-листе!");
        return;
    }
    double quantity = 1;
    if (weighed) {
        try {
            quantity = string_to_float(quantity_text);
        } catch (const EConvertError &error) {
            const QString text = "Ошибка при считывании штрих-кода для супермаркета " + QString::fromUtf8(error.what());
            write_journal(text, 3);
            show_message(text);
            return;
        }
    } else if (askCount == 1 || row.weight == 1) {
        quantity = typed_quantity(row.weight == 1);
        // Closing the keypad on a scan still sells one piece; a weighed item needs its weight.
        if (quantity < 0)
            quantity = askCount == 1 ? 1 : 0;
        if (quantity > quantity_cap)
            return;
    }
    if (quantity <= 0)
        return;
    if (warn_about_remains == 1 && row.isservice != 1
        && !stock_allows(row.item_name, quantity, get_remain_count_in_order_table(row.item_id), row.rq))
        return;
    double price = 0;
    if (!line_price_chosen(row.item_id, row.price,
                           get_price_of_type(row.item_id, order_header.type_price_id, row.price), price))
        return;
    order_table_struct line =
        new_line(row.pos_id, row.item_id, row.item_name, row.division_id, row.weight, quantity, price);
    line.remain_count = row.rq;
    line.isservice = row.isservice;
    order_table.append(line);
    finish_line_change(int(order_table.size()) - 1);
}

void TFM_SALES::btn_shtrihClick()
{
    if (current_interface == 2 || current_interface == 5)
        return;
    const bool client_card = get_registry_value("search_client_by_bc", QString()) == "1";
    QString text = edt_shtrih->text();
    bool cancelled = false;
    if (text.isEmpty()) {
        const key_board_answer typed = key_board_input(
            "0", false, client_card ? "Введите штрих-код клиента" : "Введите штрих-код товара", false);
        cancelled = typed.cancelled;
        text = cancelled ? QStringLiteral("0") : typed.text;
    }
    try {
        // A closed keypad looks no card up; its untouched "0" is no barcode to look for in the catalogue either.
        if (!client_card) {
            if (item_bar_code(text, "barcode") == 0 && search_in_global && text != "0")
                search_global_barcode(text);
        } else if (!cancelled && !text.isEmpty())
            get_client(0, text);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    edt_shtrih->clear();
    focus_barcode_field();
}

void TFM_SALES::btn_code_searchClick()
{
    if (current_interface == 2 || current_interface == 5)
        return;
    const key_board_answer typed = key_board_input("0", false, "Введите код", false);
    if (!typed.cancelled)
        item_bar_code(typed.text, "code");
    focus_barcode_field();
}

void TFM_SALES::search_global_barcode(const QString &barcode)
{
    if (!check_unknown_barcode_slot || !check_unknown_barcode_slot(barcode))
        return;
    // The new item shows on the menu; it is sold by the next scan.
    if (menuType == 1) {
        sales_menu.menu_sql(menu_store, cur_parent_id, first_no, now_page, QString());
        construct_menu_list();
    } else {
        reload_root_menu();
    }
}
