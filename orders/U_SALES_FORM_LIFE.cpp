// The order screen's life cycle: opening for each mode, the restrictions per mode, leaving, form events and timers.
#include "orders/U_SALES.h"

#include "core/base/FormatSettings.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/U_MAIN.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimer>

#include <memory>

TFM_SALES *FM_SALES = nullptr;

namespace {

// The interfaces where an order with lines may be left only with the right to delete from it.
bool guards_open_orders()
{
    return current_interface == 3 || current_interface == 4 || current_interface == 6 || current_interface == 11;
}

void set_enabled(const QList<QWidget *> &widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

void set_hidden(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets)
        widget->hide();
}

void set_read_only(const QList<QLineEdit *> &fields)
{
    for (QLineEdit *field : fields)
        field->setReadOnly(true);
}

}

void set_order_header_defaults(order_header_struct &header)
{
    header = order_header_struct();
    header.change_id = DM_BASE ? DM_BASE->get_change_id() : 0;
    header.employee_id = current_emp_id;
    header.client_id = cash_client_id;
    header.guest_count = 1;
    switch (current_interface) {
    case 3:
    case 11:
        header.service_percent = point_service_percent;
        break;
    case 4:
        header.service_percent = use_service_percent == 1 ? point_service_percent : 0;
        break;
    case 6:
        // The salon's master is chosen on the screen.
        header.employee_id = 0;
        break;
    default:
        break;
    }
    header.type_price_id = sell_price_id;
    header.idap = point_id;
    header.wpid = workplace_id;
}

int show_sales_form(int mode, bool &close_waiter, int order_id, int object_id, int client_id, int request_id,
                    const QList<std::pair<int, double>> &request_lines, const QString &note,
                    const QString &client_name)
{
    if (FM_SALES)
        return 0;
    close_waiter = false;
    const std::unique_ptr<TFM_SALES> form = std::make_unique<TFM_SALES>();
    FM_SALES = form.get();
    // The global goes with the screen on every path, an exception's included.
    const std::shared_ptr<void> clear_global(nullptr, [](void *) { FM_SALES = nullptr; });
    form->Tag = mode;
    form->on_request = mode;
    form->resize_count = 0;
    form->is_bot = false;
    form->menu_store.clear();
    form->proto_menu_store.clear();
    form->nil_header_body();
    form->cur_parent_id = 0;
    bool prepared = false;
    if (mode == 0)
        prepared = form->init_form(true, object_id > 0);
    else if (mode == -1)
        prepared = form->init_form_request(client_id, request_id, request_lines, note, client_name);
    else
        prepared = form->init_form_show(order_id, mode, QString());
    if (object_id > 0)
        form->order_header.object_id = object_id;
    form->show_btns();
    if (!prepared)
        return 0;
    show_form_modal(form.get(), true);
    close_waiter = get_registry_value("dont_close_waiter_form", QString()) != "1" && form->Tag == 1;
    return form->order_header.id;
}

void register_sales_slots()
{
    show_sales_form_slot = [](int mode, bool &close_waiter) { return show_sales_form(mode, close_waiter); };
    register_sales_dialog_slots();
}

TFM_SALES::~TFM_SALES()
{
    order_total_label_hook = nullptr;
    order_header_labels_hook = nullptr;
    if (clear_request_menu_slot)
        clear_request_menu_slot();
}

void TFM_SALES::nil_header_body()
{
    order_table.clear();
    before_refuse.clear();
    set_order_header_defaults(order_header);
    was_modyfied_h = false;
    was_modyfied_t = false;
}

void TFM_SALES::show_menu_view()
{
    const bool listed = menuType == 1;
    pnl_buttoned_menu->setVisible(!listed);
    pnl_buttoned_lst->setVisible(listed);
    MenuButton1->setColour(listed ? QColor() : QColor(71, 109, 154));
    MenuButton2->setColour(listed ? QColor(71, 109, 154) : QColor());
}

bool TFM_SALES::init_form(bool repaint_menu, bool from_design_object)
{
    nil_header_body();
    repaint_header();
    show_menu_view();
    if (menuType == 1)
        load_menu_level(cur_parent_id, QString());
    else if (repaint_menu)
        reload_root_menu();
    fill_order_grid();
    if (use_choose_table == 1 && (current_interface == 3 || current_interface == 4) && !from_design_object)
        btn_tableClick();
    if (ask_guest_count == 1 && current_interface == 3)
        btn_guest_countClick();
    get_client(order_header.client_id, QString());
    return true;
}

bool TFM_SALES::init_form_request(int client_id, int request_id, const QList<std::pair<int, double>> &lines,
                                  const QString &note, const QString &client_name)
{
    request_client = {client_id, client_name};
    repaint_header();
    order_header.client_id = client_id;
    order_table.clear();
    fill_order_grid();
    if (use_choose_table == 1 && current_interface == 3)
        btn_tableClick();
    if (ask_guest_count == 1 && current_interface == 3)
        btn_guest_countClick();
    get_client(client_id, QString());
    for (const auto &[item_id, quantity] : lines) {
        order_table_struct line;
        get_menu_item(item_id, line);
        line.prot_item_name = line.item_name;
        line.count = quantity;
        line.sum = line.count * line.price;
        order_table.append(line);
    }
    recalc_order(order_header, order_table, true);
    fill_order_grid();
    order_header.note = "Заявка № " + QString::number(request_id) + "\r\n" + note;
    lbl_order_inf->setText(inf_str + " Примечание: " + order_header.note);
    was_modyfied_h = true;
    was_modyfied_t = true;
    return true;
}

bool TFM_SALES::init_form_show(int order_id, int mode, const QString &temp)
{
    write_journal("Просмотр счета №" + QString::number(order_id) + " - " + current_emp_name, 3);
    if (!load_order_header(order_id, order_header, temp, true))
        return false;
    show_menu_view();
    if (menuType == 1)
        load_menu_level(0, QString());
    load_order_table(order_id, temp, order_table);
    recalc_order(order_header, order_table, true);
    fill_order_grid();
    apply_mode_restrictions(mode);
    return true;
}

void TFM_SALES::apply_mode_restrictions(int mode)
{
    // A paid order is never written from here: it is shown as a printed one.
    const bool printed = order_header.printed == 1 || order_header.closed == 1;
    if (mode == 2) {
        set_enabled({btn_client, btn_shtrih, btn_table, btn_guest_count, btn_discount, btn_service, btn_pay, btn_back,
                     btn_search, btn_code_search, btn_print, edt_search},
                    false);
        set_read_only({edt_shtrih, edt_client});
        set_hidden({btn_repeat, btn_delete, btn_back, btn_note, div_tab, btn_more_edits, panel_right});
    } else if (mode == 5) {
        set_enabled({btn_shtrih, btn_pay, btn_search, edt_search, btn_code_search}, false);
        set_read_only({edt_shtrih});
        set_hidden({btn_repeat, pnl_manual_note, btn_change_price, btn_change_quantity, btn_manual_service,
                    btn_manual_discount, btn_note, div_tab});
        if (printed) {
            set_enabled({btn_table, btn_guest_count, btn_discount, btn_service, btn_client}, false);
            set_hidden({panel_right, btn_delete, btn_more_edits});
            set_read_only({edt_client});
        }
    } else if (mode == 3 && printed) {
        set_enabled({btn_client, btn_shtrih, btn_table, btn_guest_count, btn_discount, btn_service, btn_search,
                     btn_code_search, edt_search},
                    false);
        set_read_only({edt_client, edt_shtrih});
        set_hidden({btn_pay, btn_repeat, btn_delete, btn_note, btn_print, div_tab, btn_more_edits, panel_right});
        btn_pay_off->setVisible(waitercantakepayment == 1);
    }
}

void TFM_SALES::close_form(int result)
{
    if (result == 8)
        Tag = 0;
    else if (result == 13)
        Tag = 1;
    // Ends the screen without the close query: whoever closes this way has asked or committed already.
    done(result);
}

void TFM_SALES::disable_btn()
{
    set_hidden({div_order_header, div_order_body, pnl_buttoned_lst, pnl_buttoned_menu, div_menu, div_edit_order_grid,
                search_panel, rgSearchType});
}

void TFM_SALES::enable_btn()
{
    for (QWidget *widget : {static_cast<QWidget *>(div_order_header), static_cast<QWidget *>(div_order_body),
                            static_cast<QWidget *>(div_menu), static_cast<QWidget *>(div_edit_order_grid)})
        widget->show();
    show_menu_view();
    search_panel->setVisible(search_in_menu == 1);
    rgSearchType->setVisible(search_in_menu == 1);
    focus_barcode_field();
}

void TFM_SALES::focus_barcode_field()
{
    if (qobject_cast<QLineEdit *>(QApplication::focusWidget()) && QApplication::focusWidget()->window() == this)
        return;
    if (edt_shtrih->isVisibleTo(this) && edt_shtrih->isEnabled())
        edt_shtrih->setFocus();
}

bool TFM_SALES::leave_allowed()
{
    if (!guards_open_orders() || order_table.isEmpty())
        return true;
    bool allowed = false;
    try {
        allowed = check_front_right("can_delete_row", "pwdDeleteFromOrder", "\"Закрытие открытого счета\"");
    } catch (const std::exception &error) {
        report_error("Ошибка при проверке прав: ", error);
    }
    if (!allowed) {
        show_message("Не верный пароль!", QString(), true, 1500);
        enable_btn();
    }
    return allowed;
}

void TFM_SALES::btn_exitClick()
{
    if (!div_order_header->isVisibleTo(this) || !leave_allowed())
        return;
    disable_btn();
    switch (current_interface) {
    case 2:
        close_form(8);
        break;
    case 3:
    case 5:
    case 11:
        // Closing after a failed save would drop the lines it did not write.
        if (order_header.printed == 0 && order_header.closed == 0 && !save_reported(0, "btn_exitClick")) {
            enable_btn();
            return;
        }
        close_form(get_registry_value("dont_close_waiter_form", QString()) == "1" ? 8 : 13);
        break;
    case 4:
    case 6:
        close_active_tab();
        break;
    default:
        break;
    }
}

void TFM_SALES::btn_backClick()
{
    const QList<int> without_back = {2, 4, 5, 6, 12};
    if (without_back.contains(current_interface) || !div_order_header->isVisibleTo(this))
        return;
    disable_btn();
    if (order_header.printed == 1 || order_header.closed == 1 || save_reported(0, "btn_backClick"))
        close_form(8);
    else
        enable_btn();
}

void TFM_SALES::move_grid_row(int step)
{
    const int row = order_grid->currentRow() + step;
    if (row >= 0 && row < order_grid->rowCount())
        order_grid->selectRow(row);
}

bool TFM_SALES::key_pressed(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        // The close query asks the right.
        close();
        return true;
    }
    if (key == Qt::Key_F1) {
        if (FM_MAIN)
            FM_MAIN->show_help();
        return true;
    }
    if (!edt_shtrih->text().isEmpty() || !edt_search->text().isEmpty())
        return false;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        move_grid_row(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (menuType == 1 && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const int row = gridListMenu->currentRow() + (key == Qt::Key_Left ? -1 : 1);
        if (row >= 1 && row < gridListMenu->rowCount())
            gridListMenu->selectRow(row);
        return true;
    }
    const int code = windows_key_code(event);
    const QString action = code != 0 ? run_key_binding("sales_form", code) : QString();
    // The list pick needs the list's current row, which the binding cannot pass.
    if (action == QLatin1String("gridListMenuDblClickCell"))
        gridListMenuDblClickCell(gridListMenu->currentRow(), 0);
    return !action.isEmpty() || key == Qt::Key_Space;
}

bool TFM_SALES::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == div_order_body && event->type() == QEvent::Resize)
        place_scroll_panels();
    // The buttons fit the menu area once the layout has given it its size, which comes after the screen's own.
    if (watched == div_menu && event->type() == QEvent::Resize && menuType == 0 && menu_drawn())
        initBlockMenu();
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease) {
        Image2Click();
        return true;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // Each key once, where it is first delivered: the focus widget of this screen, or the screen itself.
    const QWidget *focus = QApplication::focusWidget();
    const bool first_receiver = focus ? widget == focus : widget == this;
    if (widget->window() != this || !first_receiver || !isVisible())
        return QDialog::eventFilter(watched, event);
    return key_pressed(static_cast<QKeyEvent *>(event));
}

void TFM_SALES::keyPressEvent(QKeyEvent *event)
{
    // Esc and Enter belong to the hot keys, never to the dialog's own close and default button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFM_SALES::reject()
{
}

void TFM_SALES::closeEvent(QCloseEvent *event)
{
    if (!leave_allowed()) {
        setResult(0);
        event->ignore();
        return;
    }
    event->accept();
    done(mr_cancel);
}

void TFM_SALES::apply_sales_font_quality()
{
    if (quality_visible != 0)
        return;
    apply_plain_display(this);
    for (TBigButton *button : findChildren<TBigButton *>()) {
        if (button->property("Tag").toInt() == 77)
            continue;
        QFont font = button->font();
        font.setPointSize(11);
        button->setFont(font);
        button->setIcon(QIcon());
    }
}

void TFM_SALES::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    apply_sales_font_quality();
    if (show_modal)
        apply_window_mode(this);
    load_menu_level(cur_parent_id, QString());
}

void TFM_SALES::place_scroll_panels()
{
    const int right = div_order_body->width() - Panel1->width() - 2;
    Panel4->move(right, qRound(div_order_body->height() / 2.0) - 40);
    Panel1->move(right, div_order_body->height() - 120);
}

void TFM_SALES::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    set_format_settings();
    first_no = 0;
    last_no = step_menu;
    const int width = gridListMenu->width();
    if (gridListMenu->columnCount() >= 2) {
        gridListMenu->setColumnWidth(0, int(width / 1.4));
        gridListMenu->setColumnWidth(1, int(width / 9.0));
        if (gridListMenu->columnCount() == 3)
            gridListMenu->setColumnWidth(2, int(width / 9.0));
    }
    resize_count = 1;
    try {
        if ((Tag == 0 || Tag == 3 || Tag == -1) && order_header.object_id > 0 && order_header.id == 0 && DM_WORK_BASE) {
            const QString id = QString::number(order_header.object_id);
            edt_table->setText(
                DM_WORK_BASE->get_value_by_id("name", "s_objects", id, "Нет", DM_BASE->dbConnect()));
            const int service_percent =
                DM_WORK_BASE->get_value_by_id("servicepercent", "s_objects", id, "-1", DM_BASE->dbConnect()).toInt();
            if (service_percent >= 0) {
                order_header.service_percent = service_percent;
                recalc_order(order_header, order_table, true);
            }
        }
        if ((Tag == 0 || Tag == 3 || Tag == -1) && menuType == 0)
            reload_root_menu();
        tmr_timeTimer();
        repaint_header();
    } catch (const std::exception &error) {
        // The screen stays usable; the next resize tries again.
        report_error(error);
    }
    show_menu_view();
}

void TFM_SALES::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    focus_barcode_field();
}

void TFM_SALES::tmr_timeTimer()
{
    lbl_time->setText(QTime::currentTime().toString("hh:mm"));
}

void TFM_SALES::tmr_clear_displayTimer()
{
    tmr_clear_display->stop();
    if (displ_b == 1 && show_on_display_slot)
        show_on_display_slot(get_registry_value("up_default_display", QString()),
                             get_registry_value("down_default_display", QString()), 0);
}

void TFM_SALES::tmr_chatTimer()
{
    if (!use_chat || !FM_MAIN)
        return;
    int count = rec_chat_sales;
    FM_MAIN->get_first_count(count);
    if (count != rec_chat_sales) {
        btn_chat_sale_badge->setText(QString::number(qAbs(count - rec_chat_sales)));
        btn_chat_sale_badge->show();
        rec_chat_sales = count;
    }
}
