/*
 * Builds the synchronization tab, a checkable list of tables beside a column of actions. The
 * ticked names go to force_sync(), and the structure update resets stored versions before starting
 * the same routine. The load methods set the controls that depend on the database kind and on the
 * run's values. Deleting orders and clearing old data share the global delete_old_orders_only,
 * which each handler sets before its call.
 */
#include "core/mainwin/settings/SettingsSyncPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/mainwin/settings/SettingsQueries.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/sync/U_SYNC_REMAINS.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The row text is passed to force_sync() unchanged, so these must be exact table names.
// btn_full_syncClick() looks for "temp_remains" by that spelling.
const QStringList download_tables = {
    "d_balance_total", "d_receipt", "d_urv_transactions", "r_client_sum", "r_prices_types", "s_automated_point",
    "s_certificates", "s_clients", "s_combo_groups", "s_combo_items", "s_discount", "s_email_report", "s_employee",
    "s_giftlevels", "s_gifts", "s_interfaces", "s_items", "s_items_plu", "s_location", "s_menu", "s_note",
    "s_objects", "s_organizations", "s_pointurv", "s_prices_types", "s_prices_types_link", "s_printers",
    "s_request_status", "s_shtrih", "s_subdivision", "s_tarifs", "s_time_price", "s_type_inout",
    "s_types_of_payment", "s_units_of_measurement", "s_warehouse", "t_discount_ap", "t_discount_clients",
    "t_discount_items", "t_discount_time", "t_employee_front_rights", "t_employee_interface",
    "t_employee_item_service", "t_employee_workplace", "t_menu_items", "t_object_tarif", "t_receipt", "t_tarifs",
    "t_time_price_ap", "t_time_price_items", "temp_remains"};

}

TSettingsSyncPage::TSettingsSyncPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_sync");
    auto *layout = new QHBoxLayout(this);
    lst_tables = new QListWidget;
    lst_tables->setObjectName("lst_tables");
    for (const QString &table : download_tables) {
        auto *line = new QListWidgetItem(table, lst_tables);
        // Without the selectable flag, a row can be ticked but not highlighted.
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(lst_tables, 1);
    connect(lst_tables, &QListWidget::itemDoubleClicked, this, &TSettingsSyncPage::lst_tablesDblClick);

    auto *buttons = new QVBoxLayout;
    // Handlers are kept as member pointers, so one loop creates and connects the buttons in screen
    // order.
    const struct
    {
        const char *name;
        const char *caption;
        void (TSettingsSyncPage::*handler)();
    } actions[] = {
        {"btn_full_sync", "Полная синхронизация", &TSettingsSyncPage::btn_full_syncClick},
        {"btn_update_structure", "Обновить структуру", &TSettingsSyncPage::btn_update_structureClick},
        {"btn_reload_order", "Перезагрузить счет", &TSettingsSyncPage::btn_reload_orderClick},
        {"btn_unsent_orders", "Не выгружено счетов и смен", &TSettingsSyncPage::btn_unsent_ordersClick},
        {"btn_delete_orders", "Удалить заказы", &TSettingsSyncPage::btn_delete_ordersClick},
        {"btn_clear_old", "Очистить старое", &TSettingsSyncPage::btn_clear_oldClick},
        {"btn_search_names", "Обновить имена товаров для поиска (SQLITE)", &TSettingsSyncPage::btn_search_namesClick},
    };
    for (const auto &action : actions) {
        QPushButton *button = add_button(buttons, action.name, action.caption);
        connect(button, &QPushButton::clicked, this, action.handler);
        // This button is remembered because load_database_controls() shows or hides it by database
        // kind.
        if (action.handler == &TSettingsSyncPage::btn_search_namesClick)
            btn_search_names = button;
    }
    chk_sync_workplace = new QCheckBox("Этот компьютер синхронизирует");
    chk_sync_workplace->setObjectName("chk_sync_workplace");
    buttons->addWidget(chk_sync_workplace);
    // QCheckBox::toggled also fires when code changes the box, so the handler compares with the
    // current state before writing to the database.
    connect(chk_sync_workplace, &QCheckBox::toggled, this, &TSettingsSyncPage::chk_sync_workplaceClick);
    chk_off_sync = add_registry_box(buttons, "chk_off_sync", "Выключить синхронизацию", "off_sync",
                                    [](bool on) { off_sync = on ? 1 : 0; });
    buttons->addStretch();
    layout->addLayout(buttons, 1);
}

// The search-name button and the workplace box are alternatives: SQLite shows the first, other
// databases the second. With SQLite the method returns early and does not query the synchronizing
// workplace.
void TSettingsSyncPage::load_database_controls()
{
    const bool sqlite = is_sqlite_kind(base_type);
    btn_search_names->setVisible(sqlite);
    chk_sync_workplace->setVisible(!sqlite);
    if (sqlite)
        return;
    try {
        load_box(chk_sync_workplace, DM_BASE->is_sync_workplace());
    } catch (const std::exception &error) {
        report_error("Не удалось прочитать синхронизирующее рабочее место: ", error);
    }
}

void TSettingsSyncPage::load_registry_boxes()
{
    // Reads the run's variable, which the box's effect keeps at 1 or 0.
    load_box(chk_off_sync, off_sync == 1);
}

// A double click on whichever row ticks the whole list.
void TSettingsSyncPage::lst_tablesDblClick()
{
    for (int row = 0; row < lst_tables->count(); ++row)
        lst_tables->item(row)->setCheckState(Qt::Checked);
}

// Collects the ticked names and unticks the rows in the same pass, so the list is already clear
// for the next choice when the synchronization starts.
void TSettingsSyncPage::btn_full_syncClick()
{
    QStringList ticked;
    for (int row = 0; row < lst_tables->count(); ++row) {
        QListWidgetItem *line = lst_tables->item(row);
        if (line->checkState() == Qt::Checked)
            ticked << line->text();
        line->setCheckState(Qt::Unchecked);
    }
    try {
        // The stored id and date of temp_remains go back to their starting values before
        // force_sync() runs. Both are stored as text. A failure is reported, and the
        // synchronization still goes ahead.
        if (ticked.contains("temp_remains")) {
            DM_BASE->store_option("temp_remains_id", "0", DM_BASE->dbConnect());
            DM_BASE->store_option("temp_remains_dt", "1900-00-00", DM_BASE->dbConnect());
        }
    } catch (const std::exception &error) {
        report_error("Ошибка при сбросе остатков: ", error);
    }
    // With nothing ticked, the list passed is empty.
    force_sync(ticked, false);
}

void TSettingsSyncPage::btn_update_structureClick()
{
    try {
        // Removes the hot keys of all windows, as the statement has no condition. A failure here
        // is reported and does not stop the update.
        run_statement(DM_BASE->dbConnect(), "DELETE FROM c_key_bindings");
    } catch (const std::exception &error) {
        report_error("Сброс горячих клавиш, при обновлении структуры базы...\r\n", error);
    }
    try {
        // Unlike the hot keys, this step is required: if a version cannot be reset, the method
        // returns without starting the synchronization.
        DM_BASE->store_option("base_script_version", "-1", DM_BASE->dbConnect());
        DM_BASE->store_option("base_version", "-1", DM_BASE->dbConnect());
    } catch (const std::exception &error) {
        report_error("Ошибка при сбросе версии структуры базы: ", error);
        return;
    }
    force_sync({}, true);
}

void TSettingsSyncPage::btn_reload_orderClick()
{
    if (show_reload_order_form_slot)
        show_reload_order_form_slot();
}

void TSettingsSyncPage::btn_unsent_ordersClick()
{
    show_message("Счетов: " + QString::number(count_unsent_orders()));
}

// Writes just when the box and sync_workplace differ. A tick while the flag is false stores this
// workplace's id, clearing while it is true stores 0, and a box that already agrees writes
// nothing.
void TSettingsSyncPage::chk_sync_workplaceClick(bool ticked)
{
    if (ticked && !sync_workplace)
        DM_BASE->set_who_sync(workplace_id);
    else if (!ticked && sync_workplace)
        DM_BASE->set_who_sync(0);
    // Read back from the database, so the flag follows what is stored there and not what was
    // clicked.
    sync_workplace = DM_BASE->is_sync_workplace();
}

void TSettingsSyncPage::btn_delete_ordersClick()
{
    // Set explicitly because btn_clear_oldClick() leaves the flag true. It must precede the call
    // and agree with its second argument.
    delete_old_orders_only = false;
    delete_synced_orders(DM_BASE->dbConnect(), false);
}

void TSettingsSyncPage::btn_clear_oldClick()
{
    // Asked before anything is touched: on refusal, neither the data nor delete_old_orders_only
    // changes.
    if (!show_message("Хотите удалить старые данные?\n\rБудут удалены только локальные, синхронизированные данные "
                      "старше одного месяца!",
                      "dlg", false, 0, 5))
        return;
    delete_old_orders_only = true;
    delete_synced_orders(DM_BASE->dbConnect(), true);
}

void TSettingsSyncPage::btn_search_namesClick()
{
    // The function itself is passed, not its result, so the rebuilding happens inside
    // run_waiting().
    run_waiting(rebuild_search_names);
}
