// The order screen's menu area: the paged buttons, the list, the search and the switch between the views.
#include "orders/U_SALES.h"

#include "orders/MenuButtons.h"

#include "core/base/FormatSettings.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

using namespace MenuButtons;

namespace {

// Shows the level held in menu_store either as a page of buttons or as a table, depending on
// menuType. Loading goes through menu_sql into menu_store, then to draw_loaded_level or
// initBlockMenu, which recount the pages and draw. The window first_no to last_no, the page number
// now_page and the step step_menu are shared by loading, paging and drawing, so they have to
// change together. Buttons and table rows both lead back to an index in menu_store, which the
// picking code uses.
const QColor list_item_colour(229, 235, 241);
constexpr int max_buttons = 1024;

QString pages_text(int now, int total)
{
    return QString::number(now) + " из " + QString::number(total);
}

// Rounds up, so a partly filled last page counts: 30 entries with a step of 12 give 41 / 12 = 3
// pages. An empty level or a step of 0 gives 0.
int pages_for(int entries, int step)
{
    return step > 0 ? (entries + step - 1) / step : 0;
}

QTableWidgetItem *list_cell(const QString &text, Qt::Alignment alignment)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    return cell;
}

// A missing cell is skipped, which is why colour_menu_list creates absent cells before painting
// them.
void paint_cell(QTableWidgetItem *cell, const QColor &background, const QColor &text)
{
    if (!cell)
        return;
    cell->setBackground(background);
    cell->setForeground(text);
}

}

// Both views ask this before drawing. In interfaces 3 and 11 the answer depends on the order: once
// it is printed, the menu is no longer redrawn.
bool TFM_SALES::menu_drawn() const
{
    if (current_interface == 2 || current_interface == 5)
        return false;
    return !((current_interface == 3 || current_interface == 11) && order_header.printed == 1);
}

void TFM_SALES::write_page_captions()
{
    const QString pages = pages_text(now_page, total_page);
    btn_up_scroll->setText("Вверх " + pages);
    btn_down_scroll->setText("Вниз  " + pages);
    Label_Page->setText(pages);
}

// Rebuilds the buttons to fill the visible area, stopping at the first row that would cross its
// lower edge. With a 330 by 200 area and 100 by 60 buttons there are 3 columns at 5, 108 and 211
// and rows at 5, 70 and 135, so 9 buttons and a step of 8. It must run again when the area or the
// button size changes, because the step depends on the button count.
void TFM_SALES::initBlockMenu()
{
    qDeleteAll(menu_button_list);
    menu_button_list.clear();
    QWidget *holder = div_menu->widget();
    const int columns = qMax(1, div_menu->width() / qMax(1, btn_w));
    for (int i = 0; i < max_buttons; ++i) {
        const int top = (i / columns) * (btn_h + 5) + 5;
        if (top + btn_h > div_menu->height())
            break;
        const int left = columns > 1 ? (i % columns) * (btn_w + 3) + 5 : 5;
        TBigButton *button = new_menu_button(holder, i);
        button->move(left, top);
        connect(button, &QPushButton::clicked, this, [this, button] { menu_button_touched(button); });
        menu_button_list.append(button);
    }
    // A page starts with the last entry of the page before; a single button still moves one entry a page.
    step_menu = qMax(1, int(menu_button_list.size()) - 1);
    // This is the end of a first page, so it fits only while first_no is 0.
    last_no = step_menu;
    total_page = pages_for(menu_store.size(), step_menu);
    write_page_captions();
    construct_menu();
}

// Draws the current window of menu_store without loading anything; the result tells whether the
// menu was drawn at all.
bool TFM_SALES::construct_menu()
{
    if (!menu_drawn())
        return false;
    btn_size = get_registry_value("btn_size", "14").toInt() > 0 ? get_registry_value("btn_size", "14").toInt() : 14;
    btn_font = get_registry_value("btn_font", "Arial");
    pnlNoMenu->setVisible(menu_store.isEmpty());
    for (TBigButton *button : menu_button_list) {
        clear_menu_button(button);
        button->setProperty("Tag", 0);
    }
    // Prices are set for the order's price type before painting, since the buttons take their text
    // from these entries.
    apply_price_type_to_menu(menu_store, order_header.type_price_id);
    div_menu->verticalScrollBar()->setValue(0);
    int next = 0;
    for (int r = first_no; r <= last_no && r < menu_store.size() && next < menu_button_list.size(); ++r) {
        TBigButton *button = menu_button_list[next++];
        // The tag holds the index in menu_store, not the button's place: with a step of 8 the
        // first button of page two gets 8. menu_button_touched relies on this.
        button->setProperty("Tag", r);
        paint_menu_button(button, menu_store[r]);
    }
    return true;
}

// Lists the whole level without paging. Row 0 holds the headings, so entry i stands in row i + 1,
// and gridListMenuDblClickCell takes that 1 off again. The third column exists only when
// warn_about_remains is 1.
void TFM_SALES::construct_menu_list()
{
    if (!menu_drawn())
        return;
    QFont font(get_registry_value("btn_font", "Arial"));
    const int size = get_registry_value("sales_quantity_size", "18").toInt();
    font.setPointSize(size > 0 ? size : 18);
    gridListMenu->setFont(font);
    pnlNoMenu->setVisible(menu_store.isEmpty());
    apply_price_type_to_menu(menu_store, order_header.type_price_id);
    const bool stock = warn_about_remains == 1;
    gridListMenu->clear();
    gridListMenu->setColumnCount(stock ? 3 : 2);
    gridListMenu->setRowCount(int(menu_store.size()) + 1);
    const QStringList headers = {"Наименование", "Цена", "Осталось"};
    for (int column = 0; column < gridListMenu->columnCount(); ++column)
        gridListMenu->setItem(0, column, list_cell(headers[column], Qt::AlignHCenter));
    const int width = gridListMenu->width();
    gridListMenu->setColumnWidth(0, int(width / 1.4));
    for (int column = 1; column < gridListMenu->columnCount(); ++column)
        gridListMenu->setColumnWidth(column, int(width / 9.0));
    for (int i = 0; i < menu_store.size(); ++i) {
        const menu_struct &entry = menu_store[i];
        const int row = i + 1;
        gridListMenu->setItem(row, 0, list_cell(entry.in_stop_list == 1 ? "(СТОП ЛИСТ) " + entry.name : entry.name,
                                                Qt::AlignLeft));
        // A group has neither price nor stock; its empty cells are created later by
        // colour_menu_list.
        if (entry.isgroup == 1)
            continue;
        gridListMenu->setItem(row, 1, list_cell(shortest(entry.price), Qt::AlignHCenter));
        if (stock) {
            const QString left = warehouseid <= 0 ? QStringLiteral("(Склад не выбран)")
                                 : format_sale != 0 ? with_separator(QString::number(entry.remain_count, 'f', 2))
                                                    : shortest(entry.remain_count);
            gridListMenu->setItem(row, 2, list_cell(left, Qt::AlignHCenter));
        }
    }
    gridListMenu->resizeRowsToContents();
    colour_menu_list();
}

// Paints in layers: first the row's base colours, then the stock cell, then the name cell of a
// stop-listed item. The later steps override the earlier ones, so their order matters.
void TFM_SALES::colour_menu_list()
{
    for (int i = 0; i < menu_store.size() && i + 1 < gridListMenu->rowCount(); ++i) {
        const menu_struct &entry = menu_store[i];
        const int row = i + 1;
        for (int column = 0; column < gridListMenu->columnCount(); ++column) {
            if (!gridListMenu->item(row, column))
                gridListMenu->setItem(row, column, list_cell(QString(), Qt::AlignHCenter));
            if (entry.isgroup == 1)
                paint_cell(gridListMenu->item(row, column), path_colour, Qt::white);
            else
                paint_cell(gridListMenu->item(row, column), list_item_colour, Qt::black);
        }
        if (entry.isgroup == 1)
            continue;
        // Three columns mean the stock column is present; a remainder of zero or less is shown
        // white on black.
        if (gridListMenu->columnCount() == 3) {
            if (entry.remain_count <= 0)
                paint_cell(gridListMenu->item(row, 2), Qt::black, Qt::white);
            else
                paint_cell(gridListMenu->item(row, 2), list_item_colour, stock_colour);
        }
        if (entry.in_stop_list == 1)
            paint_cell(gridListMenu->item(row, 0), Qt::black, Qt::white);
    }
}

// Common end of loading a level. The list needs no page numbers, while the buttons get a fresh
// last_no and page count because the number of entries may differ.
void TFM_SALES::draw_loaded_level()
{
    if (menuType == 1) {
        construct_menu_list();
        return;
    }
    last_no = step_menu;
    total_page = pages_for(menu_store.size(), step_menu);
    write_page_captions();
    construct_menu();
}

void TFM_SALES::load_menu_level(int parent_id, const QString &search_text)
{
    sales_menu.menu_sql(menu_store, parent_id, first_no, now_page, search_text);
    // The parent is read back from sales_menu after the query instead of being taken from the
    // argument.
    cur_parent_id = sales_menu.cur_parent_id();
    draw_loaded_level();
}

// Differs from load_menu_level in rebuilding the buttons themselves, and it draws them whatever
// menuType says.
void TFM_SALES::reload_root_menu()
{
    sales_menu.menu_sql(menu_store, menu_root_id, first_no, now_page, QString());
    cur_parent_id = sales_menu.cur_parent_id();
    initBlockMenu();
}

// Scrolls the area, then moves both ends of the window by one step: with a step of 8, entries 0 to
// 8 are followed by 8 to 16. On the last page only the scrolling remains.
void TFM_SALES::btn_down_scrollMouseUp()
{
    div_menu->verticalScrollBar()->setValue(div_menu->verticalScrollBar()->value() + div_menu->height());
    focus_barcode_field();
    if (now_page >= total_page)
        return;
    first_no += step_menu;
    last_no += step_menu;
    ++now_page;
    write_page_captions();
    construct_menu();
}

void TFM_SALES::btn_up_scrollMouseUp()
{
    div_menu->verticalScrollBar()->setValue(div_menu->verticalScrollBar()->value() - div_menu->height());
    focus_barcode_field();
    // Zero marks the first page; going further would make first_no negative and index menu_store
    // out of range.
    if (first_no == 0)
        return;
    first_no -= step_menu;
    last_no -= step_menu;
    --now_page;
    write_page_captions();
    construct_menu();
}

void TFM_SALES::edt_searchChange()
{
    int type = 0;
    const auto items = rgSearchType->findChildren<QRadioButton *>();
    // The search type is the position of the checked radio button among the group's children, so
    // reordering them changes its meaning. With none checked it stays 0.
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            type = i;
    sales_menu.set_search_type(type);
    load_menu_level(0, edt_search->text());
}

void TFM_SALES::Image2Click()
{
    if (current_interface == 2 || current_interface == 5)
        return;
    edt_search->setText(get_virtual_board_text());
    focus_barcode_field();
}

void TFM_SALES::Image8Click()
{
    if (current_interface == 2 || current_interface == 5)
        return;
    // Clearing the text runs the change handler, which loads the top level.
    if (edt_search->text().isEmpty())
        load_menu_level(0, QString());
    else
        edt_search->clear();
    focus_barcode_field();
}

// The tag of the pressed control is the view to switch to, and it is kept in the registry. View 0
// reloads from the root because the buttons must be rebuilt; another view lists the level already
// in menu_store.
void TFM_SALES::MenuButton1Click()
{
    const int tag = sender() ? sender()->property("Tag").toInt() : 0;
    set_registry_value("menuType", QString::number(tag));
    menuType = tag;
    sales_menu.set_view(tag);
    show_menu_view();
    if (tag == 0) {
        reload_root_menu();
    } else {
        construct_menu_list();
    }
}
