/*
 * Divides an order between two lists of lines held in memory. The constructor loads the order into
 * the left side and copies its header to the right one; a tap on a left row moves a quantity over,
 * and deleting a right row gives it back. A moved line keeps its pos_id, the link between the
 * sides. After a change the affected order goes through recalc_order and then show_sides, which
 * only displays. The accepting button passes both headers and the right lines to split_order.
 */
#include "orders/U_FM_DIV_ORDER.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_SELECT_OBJECT.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderLinesView.h"
#include "orders/OrderOperationsStore.h"
#include "orders/U_WORK_BASE.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QStringList titles = {"#", "Наименование", "Цена", "Кол-во", "Сумма"};

// The cells follow the order of titles, which both grids use as captions. Numbers come from the
// position, so they close up after a deletion; name_length cuts the name in characters.
QList<QStringList> rows_of(const order_table_type &lines, int name_length)
{
    QList<QStringList> rows;
    for (int index = 0; index < lines.size(); ++index) {
        const order_table_struct &line = lines.at(index);
        rows << QStringList{QString::number(index + 1), line.item_name.left(name_length), QString::number(line.price),
                            QString::number(line.count), QString::number(line.sum)};
    }
    return rows;
}

QString percent(const char *title, int value)
{
    return QString::fromUtf8(title) + QString::number(value) + "%";
}

// The line that moves to the new order: the left line's item, prices and percents, never printed again.
order_table_struct moved_line(const order_table_struct &from, double count)
{
    order_table_struct line;
    // Kept equal to the left line's, because AdvSmoothButton2Click finds by it where the quantity
    // goes back.
    line.pos_id = from.pos_id;
    line.item_id = from.item_id;
    line.division_id = from.division_id;
    line.item_name = from.item_name;
    line.prot_item_name = from.prot_item_name;
    line.price = from.price;
    line.service_percent = from.service_percent;
    line.discount_percent = from.discount_percent;
    line.weight = from.weight;
    line.note = from.note;
    line.complex = from.complex;
    line.count = count;
    line.printed = -1;
    return line;
}

}

// The models are attached to the grids in the initialiser list, so the grids have to stay declared
// before them. When the order cannot be loaded, the widgets exist but the labels and the right
// side stay unfilled, and loaded() answers false.
TFM_DIV_ORDER::TFM_DIV_ORDER(int order_id, QWidget *parent)
    : TTouchDialog(parent),
      grid_left_divide(new TTouchGrid(this)),
      grid_right_divide(new TTouchGrid(this)),
      left_model(OrderLinesView::attach(grid_left_divide, titles)),
      right_model(OrderLinesView::attach(grid_right_divide, titles)),
      label_div_num(new QLabel(this)),
      label_div_service(new QLabel(this)),
      label_div_discount(new QLabel(this)),
      label_div_table(new QLabel(this)),
      label_div_total(new QLabel(this)),
      label_div_service_right(new QLabel(this)),
      label_div_discount_right(new QLabel(this)),
      label_div_total_right(new QLabel(this)),
      edt_table_div_order(new QLineEdit(this)),
      btn_table_div_order(new TBigButton(QStringLiteral("Стол"), this)),
      AdvSmoothButton2(new TBigButton(QStringLiteral("Удалить"), this)),
      Panel8(new TBigButton(QStringLiteral("Принять"), this)),
      Panel9(new TBigButton(QStringLiteral("Отмена"), this))
{
    setObjectName("FM_DIV_ORDER");
    setWindowTitle(QStringLiteral("Разбиение счета"));
    const std::initializer_list<std::pair<QWidget *, const char *>> names = {
        {grid_left_divide, "grid_left_divide"}, {grid_right_divide, "grid_right_divide"},
        {label_div_num, "label_div_num"}, {label_div_service, "label_div_service"},
        {label_div_discount, "label_div_discount"}, {label_div_table, "label_div_table"},
        {label_div_total, "label_div_total"}, {label_div_service_right, "label_div_service_right"},
        {label_div_discount_right, "label_div_discount_right"}, {label_div_total_right, "label_div_total_right"},
        {edt_table_div_order, "edt_table_div_order"}, {btn_table_div_order, "btn_table_div_order"},
        {AdvSmoothButton2, "AdvSmoothButton2"}, {Panel8, "Panel8"}, {Panel9, "Panel9"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(name);
    edt_table_div_order->setReadOnly(true);

    auto *sides = new QGridLayout;
    sides->addWidget(label_div_num, 0, 0);
    sides->addWidget(label_div_table, 1, 0);
    sides->addWidget(label_div_service, 2, 0);
    sides->addWidget(label_div_discount, 3, 0);
    sides->addWidget(grid_left_divide, 4, 0);
    sides->addWidget(label_div_total, 5, 0);
    auto *table = new QHBoxLayout;
    table->addWidget(edt_table_div_order);
    table->addWidget(btn_table_div_order);
    sides->addLayout(table, 1, 1);
    sides->addWidget(label_div_service_right, 2, 1);
    sides->addWidget(label_div_discount_right, 3, 1);
    sides->addWidget(grid_right_divide, 4, 1);
    sides->addWidget(label_div_total_right, 5, 1);
    sides->addWidget(AdvSmoothButton2, 6, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addLayout(half_button_bar(Panel9, Panel8));
    resize(1000, 700);

    connect(grid_left_divide, &QAbstractItemView::clicked, this, &TFM_DIV_ORDER::grid_left_divideClick);
    connect(AdvSmoothButton2, &QPushButton::clicked, this, &TFM_DIV_ORDER::AdvSmoothButton2Click);
    connect(btn_table_div_order, &QPushButton::clicked, this, &TFM_DIV_ORDER::btn_table_div_orderClick);
    connect(Panel8, &QPushButton::clicked, this, &TFM_DIV_ORDER::Panel8Click);
    connect(Panel9, &QPushButton::clicked, this, &TFM_DIV_ORDER::Panel9Click);

    try {
        header_loaded = load_order_header(order_id, left_header, QString(), false);
        if (header_loaded)
            load_order_table(order_id, QString(), left_lines);
    } catch (const std::exception &error) {
        report_error(error);
        // load_order_table can throw after the header has already set the flag to true; without
        // the reset a dialog with no lines would open.
        header_loaded = false;
    }
    if (!header_loaded)
        return;
    label_div_num->setText("Счет № " + QString::number(left_header.id));
    label_div_service->setText(percent("Сервис: ", left_header.service_percent));
    label_div_discount->setText(percent("Скидка: ", left_header.discount_percent));
    const QString table_name = left_header.object_id > 0
                                   ? DM_WORK_BASE->get_value_by_id("name", "s_objects",
                                                                   QString::number(left_header.object_id), QString(),
                                                                   DM_BASE->dbConnect())
                                   : QString();
    label_div_table->setText(table_name.isEmpty() ? QStringLiteral("Стол: -----") : "Стол: " + table_name);
    // Starting from a copy gives the new order the same service and discount percents, so their
    // label texts can be taken over below. What belongs to the old order alone is then cleared:
    // the table, the certificates, the fixed-sum discount, and the printed and closed marks.
    right_header = left_header;
    right_header.object_id = 0;
    // A certificate or a fixed-sum discount belongs to the order it was given on; copied, it would count twice.
    right_header.use_certificates = 0;
    right_header.certificate_id = 0;
    right_header.certificate_sum = 0;
    right_header.t_certificate_id = 0;
    right_header.use_sum_discount = 0;
    right_header.sum_value = 0;
    right_header.printed = 0;
    right_header.closed = 0;
    label_div_service_right->setText(label_div_service->text());
    label_div_discount_right->setText(label_div_discount->text());
    show_sides();
}

// Calculates nothing, so a handler has to run recalc_order first or old totals appear. Names are
// cut to 20 characters on the left and 200 on the right.
void TFM_DIV_ORDER::show_sides()
{
    OrderLinesView::fill(left_model, rows_of(left_lines, 20), left_lines);
    OrderLinesView::fill(right_model, rows_of(right_lines, 200), right_lines);
    label_div_total->setText("Всего: " + QString::number(left_header.total_sum));
    label_div_total_right->setText("Всего: " + QString::number(right_header.total_sum));
}

// Moves part or all of a line. Of a line with count 5, moving 2 leaves 3 on the left and adds a
// right line of 2; moving 1 more adds another right line with the same pos_id. A line moved whole
// stays on the left with count 0, so there is still a place to return it to.
void TFM_DIV_ORDER::grid_left_divideClick(const QModelIndex &index)
{
    if (!show_message(QStringLiteral("Хотите разбить позицию?"), "dlg"))
        return;
    // The model's last column carries the pos_id; the line is looked up by it rather than by the
    // row.
    const int pos_id = left_model->index(index.row(), left_model->columnCount() - 1).data().toInt();
    const int at = OrderLinesView::last_line_of(left_lines, pos_id);
    if (at < 0)
        return;
    if (left_lines.at(at).complex == 1)
        return void(show_message(QStringLiteral("Нельзя перенести в правую часть комбо товар...")));
    const double quantity = OrderLinesView::ask_quantity(QStringLiteral("Переносимое кол-во"),
                                                         left_lines.at(at).weight == 1);
    // Zero leaves without a message, while a negative quantity or one above the line's count is
    // refused with one; exactly the whole count is allowed.
    if (quantity == 0)
        return;
    if (quantity < 0 || quantity > left_lines.at(at).count)
        return void(show_message(QStringLiteral("Нельзя перенести в правую часть товара больше чем в левой части...")));
    left_lines[at].count -= quantity;
    right_lines.append(moved_line(left_lines.at(at), quantity));
    recalc_order(left_header, left_lines, false);
    recalc_order(right_header, right_lines, false);
    show_sides();
}

void TFM_DIV_ORDER::AdvSmoothButton2Click()
{
    if (!show_message(QStringLiteral("Хотите удалить позицию?"), "dlg"))
        return;
    const int at = OrderLinesView::last_line_of(right_lines, OrderLinesView::selected_pos_id(grid_right_divide));
    if (at < 0)
        return;
    // Left lines are never removed in this dialog, so the source is found even when its count fell
    // to 0. With 3 on the left and 2 on the right, the deletion makes 5 again; the count is added
    // before remove() takes the right line away.
    const int back = OrderLinesView::last_line_of(left_lines, right_lines.at(at).pos_id);
    if (back >= 0)
        left_lines[back].count += right_lines.at(at).count;
    right_lines.remove(at);
    recalc_order(left_header, left_lines, false);
    recalc_order(right_header, right_lines, false);
    show_sides();
}

void TFM_DIV_ORDER::btn_table_div_orderClick()
{
    QString name;
    int id = 0;
    // -1 stands for no percent given, which leaves 0 free as a real service percent. select_object
    // is not passed it, so a table picked that way keeps the copied percent.
    int service_percent = -1;
    if (useTableDesign == 1) {
        if (show_object_design_slot)
            show_object_design_slot("use", name, id, service_percent, 0, 0);
    } else {
        select_object(id, name);
    }
    // Also reached with id 0 when the design slot is not set; a table chosen earlier then stays.
    if (id <= 0)
        return;
    edt_table_div_order->setText(name);
    right_header.object_id = id;
    if (service_percent >= 0) {
        right_header.service_percent = service_percent;
        label_div_service_right->setText(QString::number(service_percent) + "%");
    }
    recalc_order(right_header, right_lines, false);
    show_sides();
}

void TFM_DIV_ORDER::Panel8Click()
{
    if (right_lines.isEmpty())
        return void(show_message(QStringLiteral("Разбейте счет...")));
    if (!show_message(QStringLiteral("Хотите сохранить изменения?"), "dlg"))
        return;
    // A result of 0 means the split was not made: the dialog stays open with its lines, so the
    // user can try again or cancel.
    if (split_order(left_header, right_header, right_lines) != 0)
        return done(mr_ok);
    show_sides();
}

void TFM_DIV_ORDER::Panel9Click()
{
    if (show_message(QStringLiteral("Хотите закрыть форму разбиения счета?"), "dlg"))
        done(mr_cancel);
}

bool show_div_order_form(int order_id)
{
    TFM_DIV_ORDER form(order_id);
    // exec() runs only after a successful load, since && stops at the first false.
    return form.loaded() && form.exec() == mr_ok;
}
