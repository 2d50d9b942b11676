// The order screen's picking: a touch on a menu button or a list row opens a group or adds the item as a line.
#include "orders/U_SALES.h"

#include "core/base/FormatSettings.h"
#include "core/base/SessionState.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

namespace {

// Leads from a touched menu entry to a finished order line. menuClick opens a group or settles the
// quantity, unit, combo parts or certificate; add_to_order_table then fixes the price, appends the
// line and hands it to finish_line_change, which recalculates and redraws. The index passed along
// points into menu_store, so it is valid only until another level is loaded. Closing a chooser
// mostly ends the pick without a line, but closing the unit chooser keeps the item's own price.
constexpr double quantity_cap = 1e6;

QString shortest(double value)
{
    return QString::number(value, 'g', 15);
}

}

// The row chosen among names under the title, -1 when the chooser was closed.
int TFM_SALES::choose_name(const QStringList &names, const QString &title)
{
    // The cursor holds a pointer to this local model, so the choice must finish before the method
    // returns. The selected row equals the index in names.
    QStandardItemModel rows(int(names.size()), 1);
    rows.setHorizontalHeaderLabels({"name"});
    for (int i = 0; i < names.size(); ++i)
        rows.setItem(i, 0, new QStandardItem(names[i]));
    TDataSetCursor cursor{&rows, 0};
    return choose_from_dataset(cursor, "name", QString(), title, QString()) ? cursor.row : -1;
}

void TFM_SALES::menu_button_touched(TBigButton *button)
{
    const int index = button->property("Tag").toInt();
    if (index < 0 || index >= menu_store.size())
        return;
    // A stop-listed item's button answers nothing.
    if (menu_store[index].isgroup != 1 && menu_store[index].in_stop_list == 1)
        return;
    menuClick(index);
    focus_barcode_field();
}

void TFM_SALES::gridListMenuDblClickCell(int row, int column)
{
    Q_UNUSED(column);
    // Row 0 is the heading; it becomes -1 and is ignored.
    const int index = row - 1;
    if (index < 0 || index >= menu_store.size() || menu_store[index].in_stop_list == 1)
        return;
    menuClick(index);
}

// Adds up the quantity of one item over all lines of the order, since the same item may stand on
// several. Parts inside a combo aren't counted.
double TFM_SALES::get_remain_count_in_order_table(int item_id) const
{
    double count = 0;
    for (const order_table_struct &line : order_table)
        if (line.item_id == item_id)
            count += line.count;
    return count;
}

// Stock that exactly covers the demand is enough: with 5 in stock and 3 in the order, 2 more pass
// and 3 more don't. A shortage is then either refused outright or left to the cashier's answer,
// depending on not_allow_negative_remains_sale.
bool TFM_SALES::stock_allows(const QString &name, double quantity, double already, double have)
{
    if (have >= already + quantity)
        return true;
    if (not_allow_negative_remains_sale == 1) {
        show_message("\"" + name + "\" нехватает на складе! Функцию запрета продажи можно выключить в управленческой "
                                   "части системы, в торговой точке!");
        return false;
    }
    return show_message("\"" + name + "\" выбрали (" + shortest(quantity) + ") больше чем есть на складе ("
                            + shortest(have) + ") ... Хотите продолжить?",
                        "dlg");
}

void TFM_SALES::menuClick(int index)
{
    try {
        // This is a reference into menu_store. Loading a group refills that store, so the entry
        // mustn't be used after load_menu_level.
        menu_struct &entry = menu_store[index];
        if (entry.isgroup == 1) {
            load_menu_level(entry.pos_id, QString());
            focus_barcode_field();
            return;
        }
        // An order with a certificate takes nothing more, whatever kind of item was touched.
        for (const order_table_struct &line : order_table)
            if (line.certificate_id >= 1) {
                show_message("В счете можно продать только один сертификат...");
                return;
            }
        // The combo form supplies parts, price and quantity, so the unit, quantity and stock
        // questions below are skipped.
        if (entry.complex == 1) {
            complex_array_type parts;
            double price = 0;
            double quantity = 0;
            if (!show_combo_form_slot || !show_combo_form_slot(entry.item_id, entry.name, order_header, parts, price,
                                                               quantity))
                return;
            if (quantity <= 0) {
                show_message("Нельзя добавить нулевое количество товара!");
                return;
            }
            add_to_order_table(index, quantity, parts, price, 0, 0, QString());
            return;
        }
        if (entry.certificate == 1) {
            // A certificate has to be alone in its order: this covers the lines already there, and
            // the loop above keeps later ones out.
            if (!order_table.isEmpty()) {
                show_message("Нельзя продать сертификат если в счете имеются другие позиции...");
                return;
            }
            if (current_interface != 4 && current_interface != 6) {
                show_message("Сертификат нельзя продать в текущем интерфейсе...");
                return;
            }
            int t_certificate_id = 0;
            if (check_certificate_slot && check_certificate_slot("sale", t_certificate_id, entry.certificate_id))
                add_to_order_table(index, 1, {}, 0, t_certificate_id, 0, QString());
            return;
        }
        double price = entry.price;
        int measure_id = 0;
        QString measure_name;
        const QVector<item_unit> units = sales_menu.get_item_specifications(entry.item_id);
        if (!units.isEmpty()) {
            // Marks the entry so that add_to_order_table keeps the price settled here instead of
            // offering price types.
            entry.has_specification = 1;
            QStringList names;
            for (const item_unit &unit : units)
                names.append(unit.measure_name);
            const int chosen = choose_name(names, "Ед. Изм");
            // Without a choice the price from the entry stays and no unit is recorded, but the
            // pick goes on.
            if (chosen >= 0) {
                price = units[chosen].price;
                measure_id = units[chosen].mid;
                measure_name = units[chosen].measure_name;
            }
        }
        double quantity = 1;
        // Weighed items always ask for a quantity, the others only when askCount is 1; otherwise
        // it is 1. Cancelling or typing text that isn't a number adds no line.
        if (askCount == 1 || entry.weight == 1) {
            const key_board_answer typed = key_board_input("0", false, "Введите количество", entry.weight == 1);
            if (typed.cancelled)
                return;
            try {
                quantity = string_to_float(typed.text);
            } catch (const EConvertError &) {
                return;
            }
        }
        // Zero, negative and oversized quantities are dropped without a message; exactly 1000000
        // still passes.
        if (quantity > quantity_cap || quantity <= 0)
            return;
        // The stock is asked from sales_menu at this moment, not taken from the entry, and what
        // the order already holds is added to the demand.
        if (entry.isservice == 0 && warn_about_remains == 1
            && !stock_allows(entry.name, quantity, get_remain_count_in_order_table(entry.item_id),
                             sales_menu.get_remain_count(entry.item_id)))
            return;
        // In the second branch the price of 0 has no effect: line_price_chosen replaces it with
        // the entry's own price or a chosen type's.
        if (entry.has_specification == 1)
            add_to_order_table(index, quantity, {}, price, 0, measure_id, measure_name);
        else
            add_to_order_table(index, quantity, {}, 0, 0, 0, QString());
        focus_barcode_field();
    } catch (const std::exception &error) {
        show_message(QString::fromUtf8(error.what()));
    }
}

// Sets the price and returns false only when the cashier closes the chooser, in which case no line
// is added. With price types switched off, or none for the item, the fallback price stands.
bool TFM_SALES::line_price_chosen(int item_id, double card_price, double fallback_price, double &price)
{
    price = fallback_price;
    if (choose_price_type_front != 1)
        return true;
    // Names and prices grow in step, with the item card at index 0: a card price of 100 and types
    // of 90 and 80 give 80 for index 2.
    QStringList names = {"[Карточка товара]"};
    QList<double> prices = {card_price};
    for (const auto &[name, type_price] : sales_menu.item_price_types(item_id)) {
        names.append(name);
        prices.append(type_price);
    }
    if (names.size() < 2)
        return true;
    const int chosen = choose_name(names, "Тип цены");
    if (chosen < 0)
        return false;
    price = prices[chosen];
    return true;
}

// Here id is an index into menu_store and not an item id. A count and price from the caller are
// used as they are for combos and items with units; other items get their price in this method.
void TFM_SALES::add_to_order_table(int id, double count, const complex_array_type &complex_p, double price,
                                   int t_certificate_id, int measure_id, const QString &measure_name)
{
    const menu_struct &entry = menu_store[id];
    // The test looks at the entry's own price, and a combo is exempt because its price comes from
    // the form.
    if (block_zero_sale == 1 && entry.price == 0 && entry.complex != 1) {
        show_message("Нельзя совершить продажу по цене НОЛЬ (0)!");
        return;
    }
    double line_price = price;
    if (entry.complex != 1 && entry.has_specification != 1
        && !line_price_chosen(entry.item_id, entry.price, entry.price, line_price))
        return;
    order_table_struct line =
        new_line(entry.pos_id, entry.item_id, entry.name, entry.division_id, entry.weight, count, line_price);
    if (entry.complex == 1) {
        QStringList names;
        for (const complex_array &part : complex_p)
            names.append(part.item_name);
        line.item_name = entry.name + " (" + names.join(",") + ")";
    } else if (!measure_name.isEmpty()) {
        line.item_name = entry.name + " (" + measure_name + ")";
    }
    line.complex = entry.complex;
    line.certificate_id = t_certificate_id;
    // The stock at the moment of adding stays with the line, and stock_question compares against
    // it at payment.
    line.remain_count = sales_menu.get_remain_count(entry.item_id);
    line.isservice = entry.isservice;
    line.measure_id = measure_id >= 1 ? measure_id : 0;
    if (entry.complex == 1)
        line.complex_array = parts_of(complex_p);
    order_table.append(line);
    // The note is chosen by row, so the line has to be in the table first; the local copy doesn't
    // receive the note.
    const int row = int(order_table.size()) - 1;
    if (alwaysUseNote == 1 && line.complex != 1 && line.certificate_id == 0)
        choose_line_note(row, order_table);
    finish_line_change(row);
    // Logged last, so the total already includes the new line.
    add_strange_action(6, order_header.id, entry.item_id, order_header.total_sum);
}

// Fills the fields common to new lines. The sum is plain count times price, for example 2 at 150
// gives 300, and recalc_order works on it afterwards. Both names start equal, and notes are later
// built on prot_item_name.
order_table_struct TFM_SALES::new_line(int pos_id, int item_id, const QString &name, int division_id, int weight,
                                       double count, double price)
{
    order_table_struct line;
    line.pos_id = pos_id;
    line.item_id = item_id;
    line.item_name = name;
    line.prot_item_name = name;
    line.division_id = division_id;
    line.weight = weight;
    line.count = count;
    line.price = price;
    line.sum = count * price;
    return line;
}

// Copies combo parts or materials for storage in a line. Positions are renumbered from 0 in list
// order and the listed fields are reset, while the rest, such as the name, is kept. The source
// isn't changed.
complex_array_type TFM_SALES::parts_of(const complex_array_type &source)
{
    complex_array_type parts;
    for (int i = 0; i < source.size(); ++i) {
        complex_array part = source[i];
        part.pos_id = i;
        part.parent_id = 0;
        part.printed = 0;
        part.complex = 0;
        part.measure_id = 0;
        part.new_service = 0;
        part.new_discount = 0;
        part.group_id = 0;
        parts.append(part);
    }
    return parts;
}

// Has to follow a change to a line's content, with a row that exists. Recalculation comes first
// because both the grid and the display show its results.
void TFM_SALES::finish_line_change(int row)
{
    recalc_order(order_header, order_table, true);
    fill_order_grid();
    // Read from the table after recalc_order, so the amounts are current: 2 at 150 without a
    // discount is shown as 2.00x150=300.00, with the local decimal separator.
    const order_table_struct &line = order_table[row];
    if (displ_b == 1 && show_on_display_slot) {
        const QString amounts = QString::number(line.count, 'f', 2) + "x" + shortest(line.price) + "="
                                + QString::number(line.sum, 'f', 2);
        show_on_display_slot(line.item_name, QString(amounts).replace('.', format_settings.decimal_separator), 0);
    }
    was_modyfied_t = true;
    // The grid has just been refilled, so the row is selected again for the next action on it.
    order_grid->selectRow(row);
    tmr_clear_display->stop();
}

// Offers the item's notes below an entry that removes them all. Closing the chooser leaves the
// line unchanged, and redrawing the grid is left to the caller.
void TFM_SALES::choose_line_note(int index, order_table_type &table)
{
    if (table.isEmpty() || index < 0 || index >= table.size())
        return;
    order_table_struct &line = table[index];
    QStringList names = {"Убрать примечания"};
    for (const auto &note : sales_menu.line_notes(line.item_id))
        names.append(note.second);
    // Only the removing entry is present, so the item has no notes of its own.
    if (names.size() < 2) {
        show_message("Нет примечаний!");
        return;
    }
    const int chosen = choose_name(names, "Примечание");
    if (chosen < 0)
        return;
    // Index 0 clears the note; a further choice is added to the existing one, so "hot" and then
    // "no ice" give "hot, no ice".
    if (chosen == 0)
        line.note.clear();
    else
        line.note = line.note.isEmpty() ? names[chosen] : line.note + ", " + names[chosen];
    name_with_note(line);
}
