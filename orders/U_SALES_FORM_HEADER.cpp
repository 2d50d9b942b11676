// The order screen's header controls: the client and its card, the table, guests, the order-wide discount and
// service, the master, the order note, gifts, the booking journal and the chat.
#include "orders/U_SALES.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_OBJECTS.h"
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Runs the handler when the watched widget is touched.
class TTouchFilter : public QObject
{
public:
    TTouchFilter(QObject *parent, std::function<void()> touched) : QObject(parent), touched(std::move(touched)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            touched();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> touched;
};

void wrong_password()
{
    show_message("Не верный пароль!", QString(), true, 1500);
}

bool cafe_interface()
{
    return current_interface == 3 || current_interface == 5 || current_interface == 11;
}

bool fast_food_interface()
{
    return current_interface == 4 || current_interface == 6;
}

// What tells the order-wide discount from the order-wide service.
struct order_percent_kind
{
    QString password;
    QString title;
    QString caption;
    QString above_message;
    QString journal_start;
    QString journal_old;
    QString journal_new;
    QString journal_sum;
    int action;
    int order_header_struct::*percent;
    int order_header_struct::*old_percent;
};

const order_percent_kind &order_kind(bool discount)
{
    static const order_percent_kind kinds[2] = {
        {"pwdservicepercent", "\"Сервиса\"", "Введите процент сервиса", "Неправильно ввели сервис...",
         "Изменение обслуживания", "Старый: ", "Новый: ", " Сумма:", sa_service, &order_header_struct::service_percent,
         &order_header_struct::old_service},
        {"pwdDiscount", "\"Скидки\"", "Введите процент скидки", "Неправильно ввели скидку...", "Изменение скидки",
         "Старая: ", "Новая: ", " Сумма: ", sa_discount, &order_header_struct::discount_percent,
         &order_header_struct::old_discount}};
    return kinds[discount ? 1 : 0];
}

}

void TFM_SALES::connect_header_fields()
{
    // The header's boxes only show: a touch never takes the focus from the barcode field.
    for (QLineEdit *field : {edt_client, edt_table, edt_guest_count, edt_discount, edt_service, edt_employee})
        field->setFocusPolicy(Qt::NoFocus);
    edt_client->installEventFilter(new TTouchFilter(this, [this] { edt_clientClick(); }));
}

void TFM_SALES::get_client(int client_id, const QString &client_bar_code)
{
    btn_gift->hide();
    const QString old_client = edt_client->text();
    client_struct chosen_client;
    discount_struct card;
    if (!select_client_slot || !select_client_slot(client_id, client_bar_code, chosen_client, card)) {
        focus_barcode_field();
        fill_order_grid();
        return;
    }
    const int price_type = chosen_client.price_type_id != 0 ? chosen_client.price_type_id : sell_price_id;
    if (chosen_client.client_id != cash_client_id && price_type != order_header.type_price_id
        && !show_message("Выбранный клиент имеет другой тип цен! Перезаполнить табличную часть? (Все текущие цены "
                         "будут перезаполнены и будет установлен новый клиент!)",
                         "dlg"))
        return;
    client = chosen_client;
    discount = card;
    const bool price_type_changed = price_type != order_header.type_price_id;
    order_header_struct &header = order_header;
    header.client_id = client.client_id;
    // Every line follows the header's percents again.
    header.old_service = -1;
    header.old_discount = -1;
    header.discount_percent = 0;
    header.discount_id = discount.discount_id;
    header.service_percent = point_service_percent;
    header.type_price_id = price_type;
    header.use_position_discount = discount.usePositionDiscount;
    header.use_sum_discount = discount.usesumdiscount;
    header.sum_value = discount.sumvalue;
    header.use_certificates = discount.usecertificates;
    header.t_certificate_id = discount.certificateid;
    header.certificate_sum = discount.certificate_sum;
    if (discount.usecertificates == 1 && discount.usesumdiscount == 0) {
        header.sum_value = discount.certificate_sum;
        header.use_sum_discount = 1;
    }
    if (current_interface == 4 && use_service_percent != 1)
        header.service_percent = 0;
    if (discount.discount_id > 0) {
        const bool cafe = cafe_interface();
        const bool discounts = cafe ? discount.usediscountsincafe == 1
                                    : fast_food_interface() && discount.usediscountsinfastfood == 1;
        const bool service = cafe ? discount.useserviceincafe == 1
                                  : fast_food_interface() && discount.useserviceinfastfood == 1;
        if (discounts) {
            header.discount_percent = discount.percentvalue;
        } else {
            // Without the card's discounts its certificate goes as well: payment would mark it used for nothing.
            header.sum_value = 0;
            header.use_certificates = 0;
            header.t_certificate_id = 0;
        }
        if (service)
            header.service_percent = discount.servicepercent == -1 ? point_service_percent : discount.servicepercent;
        else
            header.service_percent = 0;
        const bool gifts = with_gifts == 1 && m_usegifts;
        if (fast_food_interface() && gifts && discount.use_balance_in_fastfood == 1) {
            btn_gift->setText("Подарок");
            btn_gift->show();
            try {
                const int points = get_client_points_slot ? get_client_points_slot(client.client_id) : 0;
                if (points > 0)
                    btn_gift->setText("Подарок(" + QString::number(points) + ")");
            } catch (const std::exception &error) {
                show_message("Ошибка при выводе на кнопку \"Подарок\" количества баллов клиента... "
                             + error_text(error));
            }
        }
        if (fast_food_interface() && gifts && discount.use_gifts_in_fastfood == 1
            && discount.use_balance_in_fastfood == 0)
            header.gift_count = 1;
    }
    // The menu's prices of the order's price type.
    if (menuType == 1)
        construct_menu_list();
    else
        construct_menu();
    if (price_type_changed)
        apply_price_type_to_lines(order_table, header.type_price_id);
    reset_manual_discount_service();
    const QString total_before = amount_text(header.total_sum);
    recalc_order(order_header, order_table, true);
    repaint_header();
    write_journal("Изменение клиента\r\nСтарый: " + old_client + "\r\n" + "Сумма до: " + total_before + "\r\n"
                      + "Новый: " + edt_client->text() + "\r\n" + "Скидка: " + edt_discount->text() + "\r\n"
                      + "Сервис: " + edt_service->text() + "\r\n" + "Сумма после: "
                      + amount_text(order_header.total_sum),
                  jt_change);
    record_action(sa_client_change, order_header.id, 0, order_header.total_sum);
    fill_order_grid();
    was_modyfied_h = true;
}

void TFM_SALES::btn_clientClick()
{
    if (current_interface == 2)
        return;
    try {
        if (check_front_right("can_view_client", "pwdclient", "выбора \"Клиента\""))
            get_client(0, QString());
        else
            wrong_password();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    focus_barcode_field();
}

void TFM_SALES::edt_clientClick()
{
    if (current_interface == 2 || order_header.printed == 1 || order_header.closed == 1)
        return;
    const key_board_answer typed = key_board_input(QString(), true, "Введите код клиента", false);
    try {
        if (!typed.cancelled && !typed.text.isEmpty())
            get_client(0, typed.text);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    focus_barcode_field();
}

void TFM_SALES::btn_tableClick()
{
    if (current_interface == 11)
        return;
    QString name;
    int id = 0;
    int service_percent = -1;
    try {
        if (useTableDesign == 1) {
            if (show_object_design_slot)
                show_object_design_slot("use", name, id, service_percent, order_header.object_id, order_header.id);
        } else {
            choose_table(name, id, service_percent);
        }
        if (id > 0) {
            // Back on the same table: changed only when the hall map lost the order's link to it.
            const bool linked = object_has_orders_slot && object_has_orders_slot(order_header.object_id);
            if (id != order_header.object_id || (useTableDesign == 1 && !linked))
                was_modyfied_h = true;
            order_header.object_id = id;
            order_header.service_percent = service_percent <= -1 ? point_service_percent : service_percent;
            recalc_order(order_header, order_table, true);
        }
        repaint_header();
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    fill_order_grid();
    focus_barcode_field();
}

void TFM_SALES::btn_guest_countClick()
{
    const std::optional<int> guests = typed_whole_number(order_header.guest_count, "Введите кол-во гостей", false);
    if (guests) {
        order_header.guest_count = *guests;
        was_modyfied_h = true;
    }
    repaint_header();
    focus_barcode_field();
}

void TFM_SALES::set_order_percent(bool discount_kind)
{
    const order_percent_kind &kind = order_kind(discount_kind);
    try {
        if (!DM_WORK_BASE->get_pwd_result(kind.password, kind.title)) {
            wrong_password();
            return focus_barcode_field();
        }
        const int current = order_header.*kind.percent;
        const std::optional<int> typed = typed_whole_number(current, kind.caption, true);
        if (!typed)
            return focus_barcode_field();
        order_header.*kind.old_percent = current;
        order_header.*kind.percent = *typed;
        if (*typed > 100) {
            order_header.*kind.percent = 0;
            show_message(kind.above_message);
        }
        reset_manual_discount_service();
        recalc_order(order_header, order_table, true);
        repaint_header();
        if (order_header.id != 0)
            write_journal(kind.journal_start + "\r\n" + kind.journal_old + QString::number(current) + "\r\n"
                              + kind.journal_new + QString::number(*typed) + kind.journal_sum
                              + amount_text(order_header.total_sum),
                          jt_change);
        record_action(kind.action, order_header.id, 0, order_header.total_sum);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    was_modyfied_h = true;
    fill_order_grid();
    focus_barcode_field();
}

void TFM_SALES::btn_discountClick()
{
    set_order_percent(true);
}

void TFM_SALES::btn_serviceClick()
{
    set_order_percent(false);
}

void TFM_SALES::btn_employeeClick()
{
    int id = 0;
    QString name;
    try {
        // The masters: employees of the salon, receipt registration and interface 8.
        if (select_employee(id, name, {6, 7, 8})) {
            order_header.employee_id = id;
            was_modyfied_h = true;
        }
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    repaint_header();
    focus_barcode_field();
}

void TFM_SALES::btn_order_noteClick()
{
    edit_order_note(order_header);
    if (!order_header.note.isEmpty()) {
        was_modyfied_h = true;
        repaint_header();
    }
    focus_barcode_field();
}

void TFM_SALES::btn_giftClick()
{
    if (show_gift_form_slot && show_gift_form_slot(order_header.client_id, order_header.discount_id, 0))
        next_order_on_tabs();
    focus_barcode_field();
}

void TFM_SALES::btn_journalClick()
{
    if (!DM_WORK_BASE->get_pwd_result("pwdclient", "Журнал"))
        return wrong_password();
    if (show_journal_form_slot)
        show_journal_form_slot("bs");
}

void TFM_SALES::btn_chat_saleClick()
{
    if (show_chat_form_slot)
        show_chat_form_slot();
    btn_chat_sale_badge->hide();
    focus_barcode_field();
}
