/*
 * Fills and serves a two-sided dialog: menu tiles on one side, the stop list on the other. A tile
 * carries only its position in entries, so a click passes through menu_buttonClick and either
 * loads another level or tries to put the item on the list. Additions and removals go to the store
 * functions, and show_stop_list then reads the list again instead of patching the table. Clicks
 * are resolved by position, so the tiles must match entries, and the table must match rows, index
 * for index.
 */
#include "orders/U_FM_STOP_LIST.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QColor button_grey(0xD0, 0xCF, 0xCF);
const QColor group_blue(0x9B, 0xB7, 0xD6);
const QColor path_blue(0x1C, 0x98, 0xCC);

QString quoted(const QString &name)
{
    return '"' + name + '"';
}

}

TFM_STOP_LIST::TFM_STOP_LIST(QWidget *parent)
    : TTouchDialog(parent),
      div_menu(new TTileList(this)),
      grid_right_divide(new TTouchGrid(this)),
      q_stop_list(new QStandardItemModel(0, 2, this)),
      btn_close_stop_list(new TBigButton(QStringLiteral("Закрыть"), this)),
      btn_ok_div_order(new TBigButton(QStringLiteral("Удалить"), this))
{
    setObjectName("FM_STOP_LIST");
    div_menu->setObjectName("div_menu");
    // A width or height of zero or less falls back to 140 by 70, each side on its own.
    div_menu->setTileSize(QSize(btn_w > 0 ? btn_w : 140, btn_h > 0 ? btn_h : 70));
    grid_right_divide->setObjectName("grid_right_divide");
    q_stop_list->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("Наименование")});
    grid_right_divide->setModel(q_stop_list);
    grid_right_divide->setColumnHidden(0, true);
    grid_right_divide->horizontalHeader()->setStretchLastSection(true);
    grid_right_divide->setAlternatingRowColors(true);
    grid_right_divide->setStyleSheet("QTableView { alternate-background-color: #E4E4E4; background: white; "
                                     "gridline-color: silver; selection-background-color: #1C98CC; }");
    btn_close_stop_list->setObjectName("btn_close_stop_list");
    btn_ok_div_order->setObjectName("btn_ok_div_order");

    auto *title = new QLabel(QStringLiteral("Стоп лист"), this);
    auto *sides = new QHBoxLayout;
    sides->addWidget(div_menu, 3);
    sides->addWidget(grid_right_divide, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(sides, 1);
    layout->addLayout(half_button_bar(btn_close_stop_list, btn_ok_div_order));
    resize(1000, 700);

    connect(div_menu, &TTileList::tileClicked, this, &TFM_STOP_LIST::menu_buttonClick);
    connect(btn_close_stop_list, &QPushButton::clicked, this, [this] { done(mr_close); });
    connect(btn_ok_div_order, &QPushButton::clicked, this, &TFM_STOP_LIST::btn_ok_div_orderClick);

    construct_menu_slist(0);
    show_stop_list();
}

// Both counters start at 0 on every call, and whatever menu_sql leaves in them is dropped.
menu_store_type TFM_STOP_LIST::menu_sql_slist(int parent_id)
{
    menu_store_type level;
    int first_no = 0;
    int now_page = 0;
    menu.menu_sql(level, parent_id, first_no, now_page, QString());
    return level;
}

void TFM_STOP_LIST::construct_menu_slist(int parent_id)
{
    entries = menu_sql_slist(parent_id);
    QList<TTile> tiles;
    for (int index = 0; index < entries.size(); ++index) {
        const menu_struct &entry = entries.at(index);
        // A group with pos_id 0 or division_id -1 gets path_blue and other groups group_blue.
        // Clicking a group with pos_id 0 loads level 0, the root.
        const bool path = entry.isgroup && (entry.pos_id == 0 || entry.division_id == -1);
        const QColor colour = !entry.isgroup ? button_grey : path ? path_blue : group_blue;
        tiles.append({data_caption(entry.name), index, colour});
    }
    div_menu->setTiles(tiles);
}

void TFM_STOP_LIST::menu_buttonClick(const QVariant &index)
{
    const int at = index.toInt();
    if (at < 0 || at >= entries.size())
        return;
    // Taken as a copy because construct_menu_slist assigns a new list to entries, after which a
    // reference into the old one would not hold.
    const menu_struct entry = entries.at(at);
    if (entry.isgroup)
        construct_menu_slist(entry.pos_id);
    else
        add_to_stop_list(entry.item_id, at);
}

void TFM_STOP_LIST::show_stop_list()
{
    q_stop_list->removeRows(0, q_stop_list->rowCount());
    try {
        rows = read_stop_list();
    } catch (const std::exception &error) {
        // After a failed read the table is empty too, so no row from an earlier read can be picked
        // for deletion.
        rows.clear();
        report_error(error);
    }
    for (const stop_list_row &row : rows) {
        auto *name = new QStandardItem(row.name);
        name->setEditable(false);
        q_stop_list->appendRow({new QStandardItem(QString::number(row.id)), name});
    }
}

// The item is stored by item_id; index serves only to find its name for the journal, and value()
// gives a default entry if it is out of range.
void TFM_STOP_LIST::add_to_stop_list(int item_id, int index)
{
    try {
        if (is_in_stop_list(item_id)) {
            show_message(QStringLiteral("Товар уже в стоп листе..."));
            return;
        }
        add_stop_list_row(item_id);
        // Reached only when the store call did not throw, so a failed addition is not journalled
        // as done.
        write_journal("Перенос товара " + quoted(entries.value(index).name) + " в стоп лист " + current_emp_name, 2);
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    show_stop_list();
}

// The table row number is used directly as an index into rows: table row 2 deletes the id in
// rows.at(2). The name is still there for the journal after the deletion, since rows changes only
// in show_stop_list.
void TFM_STOP_LIST::btn_ok_div_orderClick()
{
    const int row = grid_right_divide->currentRow();
    if (row < 0 || row >= rows.size())
        return;
    try {
        delete_stop_list_row(rows.at(row).id);
        write_journal("Удаление товара " + quoted(rows.at(row).name) + " из стоп листа " + current_emp_name, 2);
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    show_stop_list();
}

void show_stop_list_form()
{
    TFM_STOP_LIST form;
    show_form_polled(&form, true);
}
