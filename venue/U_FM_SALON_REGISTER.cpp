/*
 * Lets the current employee claim receipts by barcode and shows the claimed receipts of the shift
 * with their lines, percentages and totals. A barcode ended with Return goes to claim_salon_order;
 * only a fresh claim reloads the window through init_salon_reg_form, the other outcomes just give
 * a message. The id of a receipt travels in the user data of its first grid cell, from where a
 * click passes it to show_order_items. The loading methods let database errors through, and the
 * slots and show_salon_register_form turn them into messages.
 */
#include "venue/U_FM_SALON_REGISTER.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "venue/SalonRegister.h"
#include "venue/VenueGrids.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Beep kinds of the refusals.
constexpr int exclamation = 2;
constexpr int asterisk = 1;

// A value Qt cannot read as a date and time is parsed as text, and if that fails too it is shown
// as it came, so a null value gives an empty cell.
QString shown_time(const QVariant &value)
{
    QDateTime time = value.toDateTime();
    if (!time.isValid())
        time = QDateTime::fromString(value.toString(), "yyyy-MM-dd HH:mm:ss");
    return time.isValid() ? time.toString("dd.MM.yyyy hh:mm:ss") : value.toString();
}

QString percent_text(const QString &caption, const QVariant &percent)
{
    // Going through a double drops trailing zeros, so 12.50 is shown as 12.5%; a null percent is
    // shown as 0%.
    return caption + QString::number(percent.toDouble()) + "%";
}

}

TFM_SALON_REGISTER::TFM_SALON_REGISTER(QWidget *parent)
    : QDialog(parent), edt_barcode(new QLineEdit(this)),
      lbl_employee_reg_check(new QLabel("Сотрудник: " + current_emp_name, this)), Label2(new QLabel(this)),
      Label3(new QLabel(this)),
      grid_regs_orders(venue_grid("grid_regs_orders", {"Номер", "Сумма", "Дата создания", "Дата регистрации"}, this)),
      grid_items(venue_grid("grid_items", {"Наименование", "Сумма", "Входит в состав", "%", "Тип"}, this)),
      lbl_total(new QLabel(this)), lbl_goods(new QLabel(this)), lbl_services(new QLabel(this)),
      lbl_earned(new QLabel(this)), lbl_costs(new QLabel(this)), btn_close(new QPushButton("Закрыть", this))
{
    setObjectName("FM_SALON_REGISTER");
    setWindowTitle("Регистрация чеков");
    edt_barcode->setObjectName("edt_barcode");
    lbl_employee_reg_check->setObjectName("lbl_employee_reg_check");
    Label2->setObjectName("Label2");
    Label3->setObjectName("Label3");
    lbl_total->setObjectName("lbl_total");
    lbl_goods->setObjectName("lbl_goods");
    lbl_services->setObjectName("lbl_services");
    lbl_earned->setObjectName("lbl_earned");
    lbl_costs->setObjectName("lbl_costs");
    btn_close->setObjectName("btn_close");
    // The scanner's Return after a barcode must not close the window.
    btn_close->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QGridLayout;
    header->addWidget(new QLabel("Ввод штрихкодов чеков:", this), 0, 0);
    header->addWidget(edt_barcode, 0, 1);
    header->addWidget(lbl_employee_reg_check, 1, 0);
    header->addWidget(Label2, 1, 1);
    header->addWidget(Label3, 1, 2);
    layout->addLayout(header);
    auto *lists = new QHBoxLayout;
    lists->addWidget(grid_regs_orders, 1);
    lists->addWidget(grid_items, 1);
    layout->addLayout(lists, 1);
    auto *totals = new QHBoxLayout;
    for (QLabel *total : {lbl_total, lbl_goods, lbl_services, lbl_earned, lbl_costs})
        totals->addWidget(total);
    totals->addStretch();
    totals->addWidget(btn_close);
    layout->addLayout(totals);

    connect(edt_barcode, &QLineEdit::returnPressed, this, &TFM_SALON_REGISTER::edt_barcodeReturn);
    connect(grid_regs_orders, &QTableWidget::cellClicked, this, &TFM_SALON_REGISTER::grid_regs_ordersCellClick);
    connect(btn_close, &QPushButton::clicked, this, &TFM_SALON_REGISTER::btn_closeClick);
}

void TFM_SALON_REGISTER::init_salon_reg_form()
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    const int change_id = DM_BASE->get_change_id();
    const QList<salon_order_row> orders = salon_orders(con, change_id, current_emp_id);
    QList<QStringList> rows;
    double total = 0;
    for (const salon_order_row &order : orders) {
        rows.append({order.num.toString(), order.summa.toString(), shown_time(order.creationdt),
                     shown_time(order.dtclose)});
        // The grid shows summa, while the overall total adds up totalsum.
        total += order.totalsum.toDouble();
    }
    fill_striped_rows(grid_regs_orders, rows);
    // Each order's id is stored in the first cell of its row, where grid_regs_ordersCellClick
    // finds it; the cells have to exist first, so this follows fill_striped_rows.
    for (int row = 0; row < orders.size(); ++row)
        grid_regs_orders->item(row, 0)->setData(Qt::UserRole, orders[row].order_id);
    if (!orders.isEmpty())
        grid_regs_orders->selectRow(0);
    // selectRow does not emit cellClicked, so the first receipt's lines are loaded here; with no
    // receipts, 0 empties the lines grid.
    show_order_items(orders.isEmpty() ? 0 : orders.first().order_id);

    const salon_percents percents = salon_employee_percents(con, current_emp_id);
    Label3->setText(percent_text("Процент с услуг: ", percents.service_percent));
    Label2->setText(percent_text("Процент с товаров: ", percents.item_percent));
    const salon_totals totals = salon_shift_totals(con, change_id, current_emp_id);
    lbl_goods->setText("Товары: " + totals.goods);
    lbl_services->setText("Услуги: " + totals.services);
    lbl_earned->setText("Заработано: " + totals.earned);
    lbl_costs->setText("Затраты: " + totals.costs);
    lbl_total->setText("Общий итог: " + QString::number(total));
}

// An id of 0 or less skips the query and fills the grid with no rows, which removes the lines of
// the receipt shown before.
void TFM_SALON_REGISTER::show_order_items(int order_id)
{
    QList<QStringList> rows;
    if (order_id > 0)
        for (const salon_line_row &line : salon_order_items(DM_BASE->dbConnect(), order_id, current_emp_id))
            rows.append({line.item_name, line.salesum, line.parent_name, line.percent, line.type_});
    fill_striped_rows(grid_items, rows);
}

void TFM_SALON_REGISTER::edt_barcodeReturn()
{
    const QString barcode = edt_barcode->text();
    // Cleared before the claim, so the field is empty for the next scan whatever the outcome.
    edt_barcode->clear();
    try {
        switch (claim_salon_order(DM_BASE->dbConnect(), barcode, current_emp_id)) {
        case salon_claim_result::not_found:
            show_message("Чеков по данному штрихкоду не найдено...", QString(), false, 0, exclamation);
            return;
        case salon_claim_result::mine:
            show_message("Чек с таким штрихкодом уже зарегистрирован на данного сотрудника...", QString(), false, 0,
                         asterisk);
            return;
        case salon_claim_result::other:
            show_message("Чек с таким штрихкодом уже зарегистрирован на другого сотрудника...", QString(), false, 0,
                         asterisk);
            return;
        case salon_claim_result::claimed:
            // A new claim changes the list, the lines and the totals, so all are read again; the
            // selection goes back to the first row.
            init_salon_reg_form();
            return;
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_SALON_REGISTER::grid_regs_ordersCellClick(int row, int)
{
    // A cell without an item has no stored id, so the click is ignored and the lines stay as they
    // are.
    QTableWidgetItem *first = grid_regs_orders->item(row, 0);
    if (!first)
        return;
    try {
        show_order_items(first->data(Qt::UserRole).toInt());
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_SALON_REGISTER::btn_closeClick()
{
    // Accepting is what makes show_salon_register_form return true; closing with Escape rejects
    // the dialog and gives false.
    accept();
}

bool show_salon_register_form()
{
    TFM_SALON_REGISTER form(QApplication::activeWindow());
    try {
        // A failed load is reported and the window still opens, with whatever was filled before
        // the error, so barcodes can still be entered.
        form.init_salon_reg_form();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    maximize_window(&form);
    return form.exec() == QDialog::Accepted;
}
