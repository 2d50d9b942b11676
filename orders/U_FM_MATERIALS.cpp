/*
 * Lets the user pick materials for a service from the menu, up to the service's price, and returns
 * them as parts. load_level reads one level into menu_store and draw_menu makes a button per
 * entry, whose index leads back to that entry. A tap on a group opens it; a tap on an item appends
 * to chosen, and refresh_materials then passes the list through recalc_parts and repaints it. The
 * menu is first loaded by the resize event, when the viewport's width is known.
 */
#include "orders/U_FM_MATERIALS.h"

#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/DialogTables.h"
#include "orders/MenuButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace MenuButtons;

namespace {

// Compared with >, so exactly 1000000 passes; above it, as at zero or below, the tap is dropped
// without a message.
constexpr double quantity_cap = 1e6;

// The quantity of a material: 1 unless the point asks quantities or the item is weighed; 0 when the keypad was
// closed or its text is no number.
double material_quantity(const menu_struct &entry)
{
    if (askCount != 1 && entry.weight != 1)
        return 1;
    const key_board_answer typed = key_board_input("0", false, "Введите количество", entry.weight == 1);
    try {
        return string_to_float(typed.text);
    } catch (const EConvertError &) {
        return 0;
    }
}

}

TFM_MATERIALS::TFM_MATERIALS(const order_header_struct &header, int parent_item, double service_sum,
                             QWidget *parent)
    : QDialog(parent),
      order_header(header),
      parent_item_id(parent_item),
      service_price(service_sum),
      edt_search(new QLineEdit(this)),
      Image8(new TBigButton("X", this)),
      div_menu(new QScrollArea(this)),
      grid_materials(
          DialogTables::new_table(this, "grid_materials", {"№", "Наименование", "Кол-во", "Цена", "Сумма", "Ст"}, 1)),
      lbl_total(new QLabel("Итого: 0", this)),
      btn_delete(new TBigButton("Удалить", this)),
      btn_close(new TBigButton("Закрыть", this)),
      btn_choose(new TBigButton("Выбрать", this))
{
    setObjectName("FM_MATERIALS");
    setWindowTitle("Материалы");
    edt_search->setObjectName("edt_search");
    Image8->setObjectName("Image8");
    div_menu->setObjectName("div_menu");
    div_menu->setWidget(new QWidget);
    div_menu->setWidgetResizable(false);
    lbl_total->setObjectName("lbl_total");
    btn_delete->setObjectName("btn_delete");
    btn_close->setObjectName("btn_close");
    btn_choose->setObjectName("btn_choose");
    grid_materials->setStyleSheet("QTableWidget { gridline-color: silver; border: 3px solid silver; }");

    auto *search = new QHBoxLayout;
    search->addWidget(edt_search, 1);
    search->addWidget(Image8);
    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(div_menu, 1);
    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {btn_delete, btn_close, btn_choose})
        buttons->addWidget(button);
    auto *right = new QVBoxLayout;
    right->addWidget(grid_materials, 1);
    right->addWidget(lbl_total);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    resize(1000, 700);

    connect(edt_search, &QLineEdit::textChanged, this, &TFM_MATERIALS::edt_searchChange);
    connect(Image8, &QPushButton::clicked, this, &TFM_MATERIALS::Image8Click);
    connect(btn_delete, &QPushButton::clicked, this, &TFM_MATERIALS::btn_deleteClick);
    // Only mr_ok makes show_materials_form return the chosen materials; closing the window any
    // other way discards them.
    connect(btn_close, &QPushButton::clicked, this, [this] { done(mr_close); });
    connect(btn_choose, &QPushButton::clicked, this, [this] { done(mr_ok); });
}

// The number of columns depends on the width, so every resize loads the menu anew and lands on the
// root level. Qt delivers a first resize event before the window appears, which makes this the
// first load too.
void TFM_MATERIALS::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The materials go only at the first show: a window manager resizes too, and must not lose them.
    if (!first_sized) {
        first_sized = true;
        chosen.clear();
        refresh_materials(-1);
    }
    edt_search->setVisible(search_in_menu == 1);
    Image8->setVisible(search_in_menu == 1);
    load_level(menu_root_id, QString());
}

// Prices are set for the order's price type before the buttons are drawn, so the price charged on
// a tap comes from the same adjusted menu_store.
void TFM_MATERIALS::load_level(int parent_id, const QString &search_text)
{
    first_no = 0;
    sales_menu.menu_sql(menu_store, parent_id, first_no, now_page, search_text);
    apply_price_type_to_menu(menu_store, order_header.type_price_id);
    draw_menu();
}

void TFM_MATERIALS::draw_menu()
{
    qDeleteAll(buttons);
    buttons.clear();
    QWidget *holder = div_menu->widget();
    const int width = qMax(1, btn_w);
    // At least one column, since columns is a divisor below. A viewport 505 wide with btn_w 97
    // gives 500 / 100 = 5 columns; the entry with index 7 then lands in column 2, row 1, at x =
    // 205.
    const int columns = qMax(1, (div_menu->viewport()->width() - 5) / (width + 3));
    for (int i = 0; i < menu_store.size(); ++i) {
        TBigButton *button = new_menu_button(holder, i);
        button->move((i % columns) * (width + 3) + 5, (i / columns) * (btn_h + 5) + 5);
        paint_menu_button(button, menu_store[i]);
        connect(button, &QPushButton::clicked, this, [this, i] { menu_buttonClick(i); });
        buttons.append(button);
    }
    // Rounds up so that a part-filled row counts: 11 entries in 5 columns make (11 + 4) / 5 = 3
    // rows.
    const int rows = (int(menu_store.size()) + columns - 1) / columns;
    holder->resize(columns * (width + 3) + 5, rows * (btn_h + 5) + 5);
}

void TFM_MATERIALS::edt_searchChange()
{
    load_level(0, edt_search->text());
}

// clear() on an empty box emits no textChanged, hence the direct load, which also leads back from
// a group to the root.
void TFM_MATERIALS::Image8Click()
{
    // Clearing the text runs the change handler, which reads the whole menu again.
    if (edt_search->text().isEmpty())
        load_level(menu_root_id, QString());
    else
        edt_search->clear();
}

// Adds sale_sum, which menu_buttonClick does not fill, so a new material counts only once
// refresh_materials has run recalc_parts.
double TFM_MATERIALS::materials_total() const
{
    double total = 0;
    for (const complex_array &material : chosen)
        total += material.sale_sum;
    return total;
}

// Filters the entry before asking for a quantity: a group opens, a stop-listed item is ignored
// silently, and combos and certificates are refused with a message.
void TFM_MATERIALS::menu_buttonClick(int index)
{
    if (index < 0 || index >= menu_store.size())
        return;
    const menu_struct entry = menu_store[index];
    if (entry.isgroup == 1) {
        load_level(entry.pos_id, QString());
        return;
    }
    if (entry.in_stop_list == 1)
        return;
    if (entry.complex == 1) {
        show_message("Нельзя выбрать комбо...");
        return;
    }
    if (entry.certificate == 1) {
        show_message("Нельзя выбрать сертификат...");
        return;
    }
    const double quantity = material_quantity(entry);
    if (quantity > quantity_cap || quantity <= 0)
        return;
    // Compared in cents: the exact rest of the service's worth is still accepted.
    if (cents(quantity * entry.price + materials_total()) > cents(service_price)) {
        // With a service worth 500 and 350 already chosen, 3 more at 50 make exactly 500 and pass,
        // while 4 make 550 and end here.
        show_message("Нельзя выбрать материалы больше стоимости услуги...");
        return;
    }
    complex_array material;
    material.item_id = entry.item_id;
    material.item_name = entry.name;
    material.prot_item_name = entry.name;
    material.division_id = entry.division_id;
    material.count = quantity;
    material.price = entry.price;
    material.sum = quantity * entry.price;
    material.weight = entry.weight;
    chosen.append(material);
    refresh_materials(int(chosen.size()) - 1);
}

// recalc_parts comes first because the rows and the total are read from what it leaves in chosen.
// The selection is held to the last row and is -1 for an empty list.
void TFM_MATERIALS::refresh_materials(int select_row)
{
    recalc_parts(order_header, chosen, parent_item_id, get_item_discount_service);
    QList<QStringList> rows;
    for (int i = 0; i < chosen.size(); ++i) {
        const complex_array &material = chosen[i];
        rows.append({QString::number(i + 1), material.item_name, shortest(material.count), shortest(material.price),
                     shortest(material.sum), material.status == 0 ? QStringLiteral("*") : QString()});
    }
    DialogTables::fill_rows(grid_materials, rows, qMin(select_row, int(chosen.size()) - 1));
    lbl_total->setText("Итого: " + shortest(materials_total()));
}

void TFM_MATERIALS::btn_deleteClick()
{
    const int row = grid_materials->currentRow();
    if (chosen.isEmpty() || row < 0 || row >= chosen.size())
        return;
    chosen.removeAt(row);
    refresh_materials(row);
}

// Appends to parts without clearing them, so entries the caller already had stay, and leaves them
// untouched on a false return.
bool show_materials_form(const order_header_struct &header, int parent_item_id, complex_array_type &parts,
                         double service_price)
{
    TFM_MATERIALS form(header, parent_item_id, service_price);
    if (show_form_modal(&form, true) != mr_ok || form.materials().isEmpty())
        return false;
    for (const complex_array &material : form.materials()) {
        // The whole material is copied, so counts, prices and sums stay as last recalculated,
        // while pos_id, parent_id and the percents start again from zero.
        complex_array part = material;
        part.pos_id = 0;
        part.parent_id = 0;
        part.printed = 0;
        part.new_service = 0;
        part.new_discount = 0;
        part.service_percent = 0;
        part.discount_percent = 0;
        part.group_id = 0;
        part.measure_id = 0;
        part.complex = -1;
        parts.append(part);
    }
    return true;
}
