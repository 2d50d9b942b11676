/*
 * Moves dishes from one order to another in two pages of a stacked widget. The first page lists
 * the possible targets; btn_next_stepClick fixes the choice, switches to the second page and calls
 * load_orders, which reads the headers and lines of both orders. btn_to_rightClick then checks the
 * chosen line and the quantity, passes the move to move_items and loads both sides again. Each
 * grid shows a list kept by the dialog in the same order, so a grid row number is also an index
 * into that list.
 */
#include "orders/U_FM_MOVE_ITEMS.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/OrderLinesView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// These titles must stay in the order in which rows_of fills its cells.
const QStringList line_titles = {"Наименование", "Количество"};

QList<QStringList> rows_of(const order_table_type &lines)
{
    QList<QStringList> rows;
    for (const order_table_struct &line : lines)
        rows << QStringList{line.item_name, QString::number(line.count)};
    return rows;
}

QString order_info(const move_order_row &order)
{
    return "Счет № " + order.visible_id + ";\n Стол: " + order.table_name + ";\n Сумма: "
           + QString::number(order.total_sum);
}

QLabel *info_label(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}

// C++ creates the members in the order the class declares them, not in the order written here.
// pages and its two panels must stay declared ahead of the grids, labels and models built on them.
TFM_MOVE_ITEMS::TFM_MOVE_ITEMS(int cash_order_id, QWidget *parent)
    : TTouchDialog(parent),
      cash_order_id(cash_order_id),
      pages(new QStackedWidget(this)),
      pnl_first(new QWidget(pages)),
      pnl_sec(new QWidget(pages)),
      grid_right(new TTouchGrid(pnl_first)),
      q_right(new QStandardItemModel(0, 5, this)),
      lbl_left_inf(info_label(pnl_sec, "lbl_left_inf")),
      lbl_right_inf(info_label(pnl_sec, "lbl_right_inf")),
      DBAdvGrid1(new TTouchGrid(pnl_sec)),
      DBAdvGrid2(new TTouchGrid(pnl_sec)),
      q_left_table(OrderLinesView::attach(DBAdvGrid1, line_titles)),
      q_right_table(OrderLinesView::attach(DBAdvGrid2, line_titles)),
      btn_to_right(new TBigButton(QStringLiteral(">"), pnl_sec)),
      Panel7(new TBigButton(QStringLiteral("Закрыть"), this)),
      btn_next_step(new TBigButton(QStringLiteral("Далее"), this))
{
    setObjectName("FM_MOVE_ITEMS");
    pnl_first->setObjectName("pnl_first");
    pnl_sec->setObjectName("pnl_sec");
    grid_right->setObjectName("grid_right");
    DBAdvGrid1->setObjectName("DBAdvGrid1");
    DBAdvGrid2->setObjectName("DBAdvGrid2");
    btn_to_right->setObjectName("btn_to_right");
    Panel7->setObjectName("Panel7");
    btn_next_step->setObjectName("btn_next_step");
    q_right->setHorizontalHeaderLabels({"#", "Стол", "Сумма", "Клиент", "Сотрудник"});
    grid_right->setModel(q_right);

    auto *first = new QVBoxLayout(pnl_first);
    first->addWidget(new QLabel(QStringLiteral("Счет в который хотите перенести блюда"), pnl_first));
    first->addWidget(grid_right, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(lbl_left_inf);
    left->addWidget(DBAdvGrid1, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(lbl_right_inf);
    right->addWidget(DBAdvGrid2, 1);
    auto *second = new QHBoxLayout(pnl_sec);
    second->addLayout(left, 1);
    second->addWidget(btn_to_right);
    second->addLayout(right, 1);
    pages->addWidget(pnl_first);
    pages->addWidget(pnl_sec);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(half_button_bar(Panel7, btn_next_step));
    resize(1000, 700);

    connect(btn_next_step, &QPushButton::clicked, this, &TFM_MOVE_ITEMS::btn_next_stepClick);
    connect(btn_to_right, &QPushButton::clicked, this, &TFM_MOVE_ITEMS::btn_to_rightClick);
    connect(Panel7, &QPushButton::clicked, this, &QDialog::reject);

    // A failed read is reported and the dialog still opens. Without targets the list is empty;
    // without the source only its caption on the second page stays blank.
    try {
        targets = read_move_targets(cash_order_id);
        source = read_move_order(cash_order_id);
    } catch (const std::exception &error) {
        report_error(error);
    }
    // Rows follow the order of targets, because btn_next_stepClick uses the row number as an index
    // into it.
    for (const move_order_row &order : targets) {
        QList<QStandardItem *> cells;
        for (const QString &text : {order.visible_id, order.table_name, QString::number(order.total_sum, 'f', 2),
                                    order.client_name, order.emp_name})
            cells << new QStandardItem(text);
        // A QStandardItem is editable by default.
        for (QStandardItem *cell : cells)
            cell->setEditable(false);
        q_right->appendRow(cells);
    }
}

void TFM_MOVE_ITEMS::btn_next_stepClick()
{
    const int row = grid_right->currentRow();
    if (row < 0 || row >= targets.size())
        return void(show_message(QStringLiteral("Выберите счет...")));
    // Keeps an order from becoming its own target, should the list contain the source as well.
    if (targets.at(row).order_id == cash_order_id)
        return void(show_message(QStringLiteral("Вы выбрали тот же счет...")));
    target_id = targets.at(row).order_id;
    // The target is fixed from here on. There is no way back to the first page, so another target
    // means opening the dialog again.
    btn_next_step->hide();
    pages->setCurrentWidget(pnl_sec);
    lbl_right_inf->setText(order_info(targets.at(row)));
    if (source)
        lbl_left_inf->setText(order_info(*source));
    load_orders();
}

void TFM_MOVE_ITEMS::load_orders()
{
    try {
        // The headers are read again together with the lines, because move_items gets both headers
        // and they have to match the state after an earlier move.
        load_order_header(cash_order_id, order_header_left, QString(), false);
        load_order_header(target_id, order_header_right, QString(), false);
        left_rows = read_shown_lines(cash_order_id);
        right_rows = read_shown_lines(target_id);
    } catch (const std::exception &error) {
        // What was read before the failure is new and the rest keeps its earlier content; the
        // grids are then filled from that.
        report_error(error);
    }
    OrderLinesView::fill(q_left_table, rows_of(left_rows), left_rows);
    OrderLinesView::fill(q_right_table, rows_of(right_rows), right_rows);
}

void TFM_MOVE_ITEMS::btn_to_rightClick()
{
    const int row = DBAdvGrid1->currentRow();
    if (row < 0 || row >= left_rows.size())
        return;
    if (!show_message(QStringLiteral("Вы уверены что хотите перенести данное блюдо на другой счет?"), "dlg"))
        return;
    // A copy, so it stays valid when load_orders replaces left_rows.
    const order_table_struct line = left_rows.at(row);
    if (line.complex != 0)
        return void(show_message(QStringLiteral("Нельзя перенести комбо блюдо на другой стол...")));
    const double quantity = OrderLinesView::ask_quantity(QStringLiteral("Введите количество"), line.weight == 1);
    if (quantity <= 0)
        return void(show_message(QStringLiteral("Переносимое количество должно быть больше нуля...")));
    // An equal quantity is allowed and moves the whole line: of 3 dishes, 3 may go and 4 is
    // refused.
    if (quantity > line.count)
        return void(show_message(QStringLiteral("Переносимое количество не может быть больше количества самого блюда...")));
    // The receiving order's header comes first and the giving one's second.
    move_items(order_header_right, order_header_left, line, quantity);
    // Both sides are read back from the store instead of adjusting the counts here.
    load_orders();
}

bool show_move_items_form(int order_id)
{
    TFM_MOVE_ITEMS form(order_id);
    form.exec();
    return false;
}
