/*
 * Refunds all or part of an earlier order in two steps. btn_return_nextClick asks the server for
 * the order by number and date, and read_answer turns the reply into source_header and
 * source_lines and prepares an empty refund with its own header. On the second page the arrow
 * buttons move quantities between source_lines and refund_lines, where they are negative, and
 * recalc_order runs on both sides after each move. btn_ok_returnClick saves the refund and prints
 * its receipt. Grid rows and list indexes match, so a changed list is followed by refilling its
 * grid.
 */
#include "orders/U_FM_RETURN.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderLinesView.h"
#include "orders/OrderOperationsStore.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString refund_error = QStringLiteral("Ошибка при попытке возврата ");
// These titles must stay in the order in which rows_of fills its cells.
const QStringList titles = {"№", "Наименование", "Кол-во", "Цена", "Скидка", "Сумма"};

// Replies that consist of a code instead of an order. btn_return_nextClick looks up the first line
// of the answer among these keys.
const QMap<QString, QString> search_codes = {
    {"101", "Счет с таким номером и датой не найден!"},
    {"102", "Ошибка выполнения запроса на возвращаемый счет!"},
    {"103", "Номер счета не получен!"},
    {"104", "Дата создания счета не получена!"},
    {"105", "Ошибка запроса получения шапки счета!"}};

// A field of the answer as a number; a field that is not one makes the whole answer unreadable.
struct answer_fields
{
    QStringList fields;
    bool ok = true;

    // A position past the end reads as an empty string, which is not a number, so it clears ok
    // too. ok never returns to true, so one test after many reads covers them all.
    double number(int position)
    {
        bool read = false;
        const double value = fields.value(position).toDouble(&read);
        ok = ok && read;
        return value;
    }
    // Reads through double, so "12.00" is accepted as 12 and a fraction is cut off.
    int whole(int position) { return int(number(position)); }
};

// A name longer than ten characters is broken before its tenth.
QString shown_name(const QString &name)
{
    // A name of 11 characters becomes 9 characters, a line break and the last 2; one of 10 stays
    // whole.
    return name.size() > 10 ? name.left(9) + '\n' + name.mid(9) : name;
}

QList<QStringList> rows_of(const order_table_type &lines)
{
    QList<QStringList> rows;
    for (int index = 0; index < lines.size(); ++index) {
        const order_table_struct &line = lines.at(index);
        rows << QStringList{QString::number(index + 1), shown_name(line.item_name), QString::number(line.count),
                            QString::number(line.price), QString::number(line.discount_percent) + "%",
                            QString::number(line.sale_sum)};
    }
    return rows;
}

// Adds up the lines themselves, so the total shown for the source follows the counts left in it
// after each recalculation.
double sale_total(const order_table_type &lines)
{
    double total = 0;
    for (const order_table_struct &line : lines)
        total += line.sale_sum;
    return total;
}

// The hours or minutes typed on the keypad: one digit gets a leading "0", more than two are ignored.
QString two_digits(const QString &typed, const QString &current)
{
    // Keeps the old value in the box. Without this test setMaxLength(2) would cut "123" to "12"
    // and show it as a valid entry.
    if (typed.size() > 2)
        return current;
    // "9" becomes "09" and "35" stays. Empty input passes through and clears the box, so a typed
    // time can be withdrawn.
    return typed.size() == 1 ? "0" + typed : typed;
}

// Creates and names the button in one expression, so that the constructor can use it in its
// initialiser list.
TBigButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *made = new TBigButton(caption, parent);
    made->setObjectName(name);
    return made;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *made = new QLabel(parent);
    made->setObjectName(name);
    return made;
}

}

// The widgets are children of one of the two pages, so the stack shows and hides each step as a
// whole and Qt deletes everything with the dialog.
TFM_RETURN::TFM_RETURN(QWidget *parent)
    : TTouchDialog(parent),
      pages(new QStackedWidget(this)),
      div_return_start(new QWidget(pages)),
      div_return_data(new QWidget(pages)),
      dt_order(new QDateEdit(QDate::currentDate(), div_return_start)),
      edit2(new QLineEdit(div_return_start)),
      edit3(new QLineEdit(div_return_start)),
      edt_num(new QLineEdit(div_return_start)),
      Image1(button(div_return_start, "Image1", QStringLiteral("…"))),
      Image2(button(div_return_start, "Image2", QStringLiteral("…"))),
      Image3(button(div_return_start, "Image3", QStringLiteral("…"))),
      btn_return_cancel_1(button(div_return_start, "btn_return_cancel_1", QStringLiteral("Отмена"))),
      btn_return_next(button(div_return_start, "btn_return_next", QStringLiteral("Далее"))),
      lbl_num_order(label(div_return_data, "lbl_num_order")),
      note_order(label(div_return_data, "note_order")),
      lbl_service(label(div_return_data, "lbl_service")),
      lbl_discount(label(div_return_data, "lbl_discount")),
      lbl_total_sum(label(div_return_data, "lbl_total_sum")),
      grid_source(new TTouchGrid(div_return_data)),
      source_model(OrderLinesView::attach(grid_source, titles)),
      label6(label(div_return_data, "label6")),
      label5(label(div_return_data, "label5")),
      lbl_res_sum_order(label(div_return_data, "lbl_res_sum_order")),
      grid_res(new TTouchGrid(div_return_data)),
      refund_model(OrderLinesView::attach(grid_res, titles)),
      btn_to_res(button(div_return_data, "btn_to_res", QStringLiteral(">"))),
      btn_to_source(button(div_return_data, "btn_to_source", QStringLiteral("<"))),
      btn_return_cancel_2(button(div_return_data, "btn_return_cancel_2", QStringLiteral("Отмена"))),
      btn_ok_return(button(div_return_data, "btn_ok_return", QStringLiteral("Принять")))
{
    setObjectName("FM_RETURN");
    setWindowTitle(QStringLiteral("Возврат"));
    div_return_start->setObjectName("div_return_start");
    div_return_data->setObjectName("div_return_data");
    dt_order->setObjectName("dt_order");
    dt_order->setCalendarPopup(true);
    dt_order->setDisplayFormat("dd.MM.yyyy");
    // An order cannot have been created after today. The limit is taken once, when the dialog
    // opens.
    dt_order->setMaximumDate(QDate::currentDate());
    edit2->setObjectName("edit2");
    edit3->setObjectName("edit3");
    // Two characters are also what btn_return_nextClick requires of a filled box.
    edit2->setMaxLength(2);
    edit3->setMaxLength(2);
    edt_num->setObjectName("edt_num");
    grid_source->setObjectName("grid_source");
    grid_res->setObjectName("grid_res");

    auto *start = new QGridLayout(div_return_start);
    start->addWidget(new QLabel(windowTitle(), div_return_start), 0, 0, 1, 4);
    start->addWidget(new QLabel(QStringLiteral("Выберите дату когда был создан счет:"), div_return_start), 1, 0, 1, 4);
    start->addWidget(dt_order, 2, 0, 1, 4);
    start->addWidget(new QLabel(QStringLiteral("Выберите время когда был создан счет: Пример: 09:35"),
                                div_return_start), 3, 0, 1, 4);
    start->addWidget(edit2, 4, 0);
    start->addWidget(Image2, 4, 1);
    start->addWidget(edit3, 4, 2);
    start->addWidget(Image3, 4, 3);
    start->addWidget(new QLabel(QStringLiteral("Введите номер счета:"), div_return_start), 5, 0, 1, 4);
    start->addWidget(edt_num, 6, 0, 1, 3);
    start->addWidget(Image1, 6, 3);
    start->addLayout(half_button_bar(btn_return_cancel_1, btn_return_next), 7, 0, 1, 4);

    auto *data = new QGridLayout(div_return_data);
    data->addWidget(lbl_num_order, 0, 0);
    data->addWidget(note_order, 1, 0);
    data->addWidget(lbl_service, 2, 0);
    data->addWidget(lbl_discount, 3, 0);
    data->addWidget(grid_source, 4, 0);
    data->addWidget(lbl_total_sum, 5, 0);
    auto *middle = new QVBoxLayout;
    middle->addWidget(btn_to_res);
    middle->addWidget(btn_to_source);
    data->addLayout(middle, 4, 1);
    data->addWidget(label6, 2, 2);
    data->addWidget(label5, 3, 2);
    data->addWidget(grid_res, 4, 2);
    data->addWidget(lbl_res_sum_order, 5, 2);
    data->addLayout(half_button_bar(btn_return_cancel_2, btn_ok_return), 6, 0, 1, 3);

    pages->addWidget(div_return_start);
    pages->addWidget(div_return_data);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(1000, 700);

    connect(Image1, &QPushButton::clicked, this, &TFM_RETURN::Image1Click);
    connect(Image2, &QPushButton::clicked, this, &TFM_RETURN::Image2Click);
    connect(Image3, &QPushButton::clicked, this, &TFM_RETURN::Image3Click);
    connect(btn_return_next, &QPushButton::clicked, this, &TFM_RETURN::btn_return_nextClick);
    connect(btn_to_res, &QPushButton::clicked, this, &TFM_RETURN::btn_to_resClick);
    connect(btn_to_source, &QPushButton::clicked, this, &TFM_RETURN::btn_to_sourceClick);
    connect(btn_ok_return, &QPushButton::clicked, this, &TFM_RETURN::btn_ok_returnClick);
    connect(btn_return_cancel_1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_return_cancel_2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_RETURN::Image1Click()
{
    edt_num->setText(key_board_input(edt_num->text(), false, QStringLiteral("Введите номер счета"), false).text);
}

void TFM_RETURN::Image2Click()
{
    // The keypad opens empty instead of with the old hours, and cancelling it leaves edit2 as it
    // was.
    const key_board_answer answer = key_board_input(QString(), false, QStringLiteral("Введите часы"), false);
    if (!answer.cancelled)
        edit2->setText(two_digits(answer.text, edit2->text()));
}

void TFM_RETURN::Image3Click()
{
    const key_board_answer answer = key_board_input(QString(), false, QStringLiteral("Введите минуты"), false);
    if (!answer.cancelled)
        edit3->setText(two_digits(answer.text, edit3->text()));
}

// Looks up the order and opens the second page. Each check that fails shows its message and
// returns, so the cashier stays on the first page with the input kept.
void TFM_RETURN::btn_return_nextClick()
{
    if (edt_num->text().isEmpty())
        return void(show_message(QStringLiteral("Введите номер чека!")));
    const QString day = dt_order->date().toString("dd.MM.yyyy");
    QString when;
    // Two empty boxes mean a search by day and number alone, which the cashier has to confirm. If
    // only one box is filled, or either holds a single character, a branch below refuses the
    // search.
    if (edit2->text().isEmpty() && edit3->text().isEmpty()) {
        if (!show_message(QStringLiteral("Вы уверены что хотите осуществить, возврат только по номеру чека?"), "dlg"))
            return;
        when = "date=" + day;
    } else if (edit2->text().size() < 2) {
        return void(show_message(QStringLiteral("Неправильно введены минуты!")));
    } else if (edit3->text().size() < 2) {
        return void(show_message(QStringLiteral("Неправильно введены секунды!")));
    } else {
        // A search with a time goes under another parameter name. "09" and "35" add 09:35:00 to
        // the day, the seconds always being 00.
        when = "date2=" + day + " " + edit2->text() + ":" + edit3->text() + ":00";
    }
    if (!DM_HTTP->auth(DM_BASE->dbConnect()))
        return void(show_message(refund_error));
    const QString answer =
        DM_HTTP->postQuery("/front/php_local/return_local.php", {when, "idout=" + edt_num->text()}, 10000);
    if (answer == QLatin1String("no_internet"))
        return void(show_message(QStringLiteral("Отсутствует интернет соединение")));
    // The first line of a readable order has at least 24 fields joined by semicolons, so it cannot
    // be mistaken for one of the bare codes.
    const QString first = answer.section('\n', 0, 0).trimmed();
    if (search_codes.contains(first))
        return void(show_message(search_codes.value(first)));
    if (!read_answer(answer))
        return void(show_message(refund_error));
    // A payment_id of 0 stands for a mixed payment. The refund takes over a single payment_id from
    // the source, so such an order does not get to the second page.
    if (source_header.payment_id == 0)
        return void(show_message(
            QStringLiteral("Данный счет был оплачен смешанным типом оплаты... Возврат невозможен.")));
    // The number shown is the second field, which read_answer does not keep: "15;203;..." gives
    // 203, while 15 is the id.
    lbl_num_order->setText("Cчет №: " + answer.section(';', 1, 1));
    note_order->setText(source_header.note);
    show_source();
    show_refund();
    pages->setCurrentWidget(div_return_data);
    // Recorded as soon as the order is opened for a refund, whether or not one is saved later. The
    // amount is that of the whole order, as no line has been moved yet.
    add_strange_action(sa_refund, source_header.id, 0, sale_total(source_lines));
}

// Parses the whole reply into local variables and copies them to the members only at the end, so
// an unreadable reply leaves the earlier state in place. The first line is the order's header and
// each further line is one position, with the fields separated by semicolons.
bool TFM_RETURN::read_answer(const QString &answer)
{
    // Empty lines are dropped, so a line break at the end of the reply does not count as a
    // position.
    const QStringList lines = answer.split('\n', Qt::SkipEmptyParts);
    answer_fields header{lines.value(0).split(';')};
    // Field 23 is the last one read, hence the 24. The second test asks for at least one position
    // after the header.
    if (header.fields.size() < 24 || lines.size() < 2)
        return false;
    order_header_struct source;
    source.id = header.whole(0);
    source.parent_id = header.whole(3);
    source.change_id = header.whole(4);
    source.employee_id = header.whole(5);
    source.client_id = header.whole(6);
    source.object_id = header.whole(7);
    source.payment_id = header.whole(8);
    source.service_percent = header.whole(9);
    source.discount_percent = header.whole(11);
    source.discount_sum = header.number(12);
    source.note = "Примечание: " + header.fields.value(16);
    source.guest_count = header.whole(17);
    source.total_sum = header.number(18);
    source.idap = header.whole(19);
    source.service_sum = header.number(20);
    source.sum_from_client = header.number(21);
    source.wpid = header.whole(22);
    source.discount_id = header.whole(23);
    // ok covers all the numbers read above; the note in field 16 is text and is not checked.
    if (!header.ok || source.id <= 0)
        return false;
    // The reply gives the discount's id, percent and sum; the slot supplies the remaining three
    // values, which keep their defaults when it is unset.
    if (get_discount_inf_slot)
        get_discount_inf_slot(source.discount_id, source.use_position_discount, source.use_sum_discount,
                              source.sum_value);

    order_table_type read_lines;
    for (int number = 1; number < lines.size(); ++number) {
        answer_fields fields{lines.at(number).split(';')};
        // Field 18 is the last one read below. A single short line rejects the whole reply, so an
        // order is never shown with positions missing.
        if (fields.fields.size() < 19)
            return false;
        order_table_struct line;
        line.pos_id = number;
        line.item_id = fields.whole(5);
        line.price = fields.number(6);
        line.sum = fields.number(7);
        line.count = fields.number(8);
        line.division_id = fields.whole(11);
        line.complex = fields.whole(12);
        line.note = fields.fields.value(13);
        line.service_sum = fields.number(14);
        line.discount_sum = fields.number(15);
        line.sale_sum = fields.number(16);
        line.item_name = line.prot_item_name = fields.fields.value(17);
        line.weight = fields.whole(18);
        // The percent is worked out from the sums: a discount of 30 on 200 gives 15. The cast
        // drops the fraction, so 12.5 on 100 gives 12. A zero sum gives 0 instead of a division by
        // zero.
        line.discount_percent = line.sum == 0 ? 0 : int(line.discount_sum * 100 / line.sum);
        if (!fields.ok)
            return false;
        read_lines << line;
    }
    source_header = source;
    source_lines = read_lines;
    refund_lines.clear();
    // A fresh header, so that nothing remains of an order looked up before this one.
    refund_header = order_header_struct();
    // The shift, the employee, the point and the workplace are those where the refund is made; the
    // client, the payment, the service and the discount are taken from the source. parent_id ties
    // the refund to the source order.
    refund_header.change_id = DM_BASE->get_change_id();
    refund_header.parent_id = source.id;
    refund_header.employee_id = current_emp_id;
    refund_header.payment_id = source.payment_id;
    refund_header.discount_id = source.discount_id;
    refund_header.use_position_discount = source.use_position_discount;
    refund_header.use_sum_discount = source.use_sum_discount;
    refund_header.sum_value = source.sum_value;
    refund_header.client_id = source.client_id;
    refund_header.object_id = source.object_id;
    refund_header.guest_count = source.guest_count;
    refund_header.service_percent = source.service_percent;
    refund_header.discount_percent = source.discount_percent;
    refund_header.idap = point_id;
    refund_header.wpid = workplace_id;
    return true;
}

void TFM_RETURN::show_source()
{
    lbl_service->setText("Cервис: " + QString::number(source_header.service_percent) + "%");
    lbl_discount->setText("Cкидка: " + QString::number(source_header.discount_percent) + "%");
    lbl_total_sum->setText("Итоговая сумма: " + QString::number(sale_total(source_lines)));
    // The lines go in the same order as their display rows, because the arrow buttons use the row
    // number as an index into the list.
    OrderLinesView::fill(source_model, rows_of(source_lines), source_lines);
}

void TFM_RETURN::show_refund()
{
    label6->setText("Cервис: " + QString::number(refund_header.service_percent) + "%");
    label5->setText("Cкидка: " + QString::number(refund_header.discount_percent) + "%");
    // This total comes from the header and not from the lines, so recalc_order has to run on the
    // refund before this method is called after a change.
    lbl_res_sum_order->setText("Итоговая сумма: " + QString::number(refund_header.total_sum));
    OrderLinesView::fill(refund_model, rows_of(refund_lines), refund_lines);
}

// Moves a quantity from the chosen source line into a new refund line. With 3 pieces, refunding 1
// leaves 2 in the source and adds a line of -1; the next press can take 2 at most. Each press adds
// its own refund line, even for the same dish.
void TFM_RETURN::btn_to_resClick()
{
    const int row = grid_source->currentRow();
    if (row < 0 || row >= source_lines.size())
        return;
    // A reference, so the new count is written into source_lines itself.
    order_table_struct &source = source_lines[row];
    // A line whose whole quantity has been moved stays in the list with a count of 0, so that
    // btn_to_sourceClick can still give pieces back to it.
    if (source.count <= 0)
        return void(show_message(QStringLiteral("Нельзя сделать возврат по данной позиции!")));
    const double quantity = OrderLinesView::ask_quantity(QStringLiteral("Введите количество"), source.weight == 1);
    if (quantity <= 0 || quantity > source.count)
        return void(show_message(QStringLiteral(
            "Возвратное количество должно быть больше нуля и не должно быть больше количества товара!")));
    source.count -= quantity;
    // Set before the copy below, so that the refund line carries the same flag: a discount of 15
    // percent gives 1, no discount gives 0.
    source.new_discount = source.discount_percent >= 1 ? 1 : 0;
    // The copy brings the item, price and discount, and the next lines replace what differs. Its
    // sums still belong to the source line until recalc_order runs on refund_lines.
    order_table_struct refund = source;
    refund.parent_id = 0;
    refund.count = -quantity;
    // The link that btn_to_sourceClick follows to return the pieces to the right line, even when
    // the same dish stands in the order twice.
    refund.source_return_table_pos_id = source.pos_id;
    refund.printed = -1;
    refund.status = 0;
    recalc_order(source_header, source_lines, false);
    refund_lines << refund;
    recalc_order(refund_header, refund_lines, false);
    lbl_total_sum->setText(QString::number(sale_total(source_lines)));
    OrderLinesView::fill(source_model, rows_of(source_lines), source_lines);
    show_refund();
}

// Undoes one refund line as a whole; to keep a part of it, the cashier moves that quantity over
// again.
void TFM_RETURN::btn_to_sourceClick()
{
    const int row = grid_res->currentRow();
    if (row < 0 || row >= refund_lines.size())
        return void(show_message(QStringLiteral("Возвратное количество должно быть больше нуля!")));
    const int back = OrderLinesView::last_line_of(source_lines, refund_lines.at(row).source_return_table_pos_id);
    // The refund count is negative, so subtracting it gives the pieces back: 2 - (-1) = 3.
    if (back >= 0)
        source_lines[back].count -= refund_lines.at(row).count;
    // Removed only now, because its count and source position were needed above. Both sides are
    // then recalculated, since both have changed.
    refund_lines.remove(row);
    recalc_order(source_header, source_lines, false);
    recalc_order(refund_header, refund_lines, false);
    show_source();
    show_refund();
}

void TFM_RETURN::btn_ok_returnClick()
{
    if (refund_lines.isEmpty())
        return void(show_message(QStringLiteral("Нельзя оплатить пустой счет!")));
    // Hidden while the refund is being saved, so that a second press cannot start another save.
    btn_ok_return->hide();
    const QString order_time = dt_order->date().toString("dd.MM.yyyy") + " 01:00:00";
    const int id = save_refund(refund_header, refund_lines, source_header.id, order_time);
    btn_ok_return->show();
    // An id of 0 means that no refund was saved. The dialog stays open with its lines, and the
    // button is back for another try.
    if (id == 0)
        return;
    // The refund is committed: a receipt that fails to print is reported, the dialog still closes.
    if (print_ord_pay_slot) {
        try {
            print_ord_pay_slot(id, DM_BASE->dbConnect(), QString(), false);
        } catch (const std::exception &error) {
            report_error(error);
            show_message(error_text(error));
        }
    }
    accept();
}

void show_return_form()
{
    // The dialog saves and prints by itself, so its result is not passed on.
    TFM_RETURN form;
    form.exec();
}
