#include "emulators/backoffice/BackofficeSeed.h"

#include "emulators/backoffice/BackofficeStore.h"
#include "emulators/backoffice/GlobalItemScripts.h"
#include "emulators/backoffice/BackofficeTables.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

namespace {

// The back office hashes point passwords and employee codes with these salts.
const QString first_salt = QStringLiteral("a7d05c96e2f4b183");
const QString second_salt = QStringLiteral("q5mrtk27zuvhpa9x");

QString md5_hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString point_password_hash(const QString &password)
{
    return md5_hex(first_salt + md5_hex(password));
}

QString employee_code_hash(const QString &code)
{
    return second_salt + md5_hex(md5_hex(first_salt + md5_hex(code)));
}

// Rows of one table given as column names and value lists.
void put(TBackofficeTables &tables, const QString &table, const QStringList &columns,
         const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        QVariantMap values;
        for (int i = 0; i < columns.size(); ++i)
            values.insert(columns[i], row.value(i));
        tables.put_row(table, values);
    }
}

void seed_accounts(TBackofficeStore &store)
{
    using namespace BackofficeSeed;
    QSqlDatabase db = store.database();
    db.transaction();
    store.add_account(account_id, account_login, "ТОО \"Демо Общепит\"");
    store.add_point(point_id, account_id, "Кафе \"Демо\"");
    // The demo account gives loyalty gifts.
    QSqlQuery gifts(db);
    gifts.prepare("UPDATE bo_account SET m_usegifts = 1 WHERE id = ?");
    gifts.addBindValue(account_id);
    gifts.exec();
    store.add_workplace(first_workplace_id, point_id, first_workplace_login, workplace_password, "Касса 1", 7, 3, 2);
    store.add_workplace(second_workplace_id, point_id, second_workplace_login, workplace_password, "Касса 2", 8, 3,
                        2);
    db.commit();
}

void seed_point(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    const QString password = point_password_hash(point_password);
    put(tables, "s_automated_point",
        {"id", "name", "nameForPrint", "infostring", "useFR", "menuid", "menu_root_id", "cashid", "slipid",
         "cashclientid", "servicepercent", "useservicepercent", "uselocation", "useTableDesign", "usechoosetable",
         "SearchInMenu", "warehouseid", "blockZeroSale", "cash_can_change_order", "idpointurv", "allowdividepaytype",
         "cumulativeTypePay", "organisation", "pwdorderunlock", "pwdrefuse", "pwdDiscount", "pwdreturn",
         "pwdReportRemains", "pwdReportMaterial", "printorder", "printorderpay", "zreportonclose"},
        {{point_id, "Кафе \"Демо\"", "Кафе \"Демо\"", "г. Алматы, пр. Абая, 10", 1, menu_id, 0, 1, 2, 1, 10, 0, 1, 1,
          1, 1, 1, 1, 1, 1, 1, 3, 1, password, password, password, password, password, password, 1, 1, 1}});
    // The bookings' day runs from opening to closing.
    put(tables, "s_automated_point", {"id", "jTimeStart", "jTimeEnd"},
        {{point_id, "2020-01-01 09:00:00", "2020-01-01 23:00:00"}});
    put(tables, "s_pointurv", {"id", "name", "id_location"}, {{1, "Проходная", 1}});
    put(tables, "s_location", {"id", "name", "pointid"}, {{1, "Зал", point_id}, {2, "Терраса", point_id}});
    // The hall map shows the tables; each has a relay channel of its own, stored numbered from 0.
    put(tables, "s_objects", {"id", "name", "servicepercent", "locationid", "pos_port"},
        {{1, "Стол 1", -1, 1, 0}, {2, "Стол 2", -1, 1, 1}, {3, "Стол 3", -1, 1, 2}, {4, "Терраса 1", 15, 2, 3},
         {5, "Стол 4", -1, 1, 4}, {6, "Стол 5", -1, 1, 5}, {7, "Стол 6", -1, 1, 6}, {8, "Стол 7", -1, 1, 7},
         {9, "Стол 8", -1, 1, QVariant()}, {10, "Стол 9", -1, 1, QVariant()}});
    // A table rented by the hour: a day window and a night window across midnight, the default price between them.
    put(tables, "s_tarifs", {"id", "name", "itemid", "interval_default", "price_default", "dtstart"},
        {{1, "Бильярд", 71, 60, 2000, "2026-01-01 00:00:00"}});
    put(tables, "t_tarifs",
        {"id", "tarifid", "interval", "price", "timeStart_tar", "timeEnd_tar", "mon", "tue", "wed", "thu", "fri",
         "sat", "sun"},
        {{1, 1, 60, 2500, "10:00:00", "21:59:59", 1, 1, 1, 1, 1, 1, 1},
         {2, 1, 60, 3000, "22:00:00", "04:00:00", 1, 1, 1, 1, 1, 1, 1}});
    put(tables, "s_types_of_payment", {"id", "name", "mark_deleted"},
        {{1, "Наличные", 0}, {2, "Банковская карта", 0}, {3, "Депозит", 0}});
    put(tables, "s_printers", {"id", "name", "sysname"}, {{1, "Кухня", "PDF"}, {2, "Бар", "PDF"}});
    put(tables, "s_subdivision", {"id", "name", "printerid"}, {{1, "Кухня", 1}, {2, "Бар", 2}});
    put(tables, "s_warehouse", {"id", "name"}, {{1, "Основной склад"}});
    put(tables, "s_units_of_measurement", {"id", "name"}, {{1, "шт"}, {2, "кг"}});
    put(tables, "s_organizations", {"id", "name"}, {{1, "ТОО \"Демо Общепит\""}});
    put(tables, "s_type_inout", {"id", "name"}, {{1, "Закуп товара"}, {2, "Хозяйственные расходы"}});
    put(tables, "s_request_status", {"id", "name"}, {{1, "Новая"}, {2, "Доставляется"}});
    put(tables, "s_clients", {"id", "parentid", "isgroup", "name", "mark_deleted", "phone"},
        {{1, 0, 0, "Гость", 0, QVariant()}, {2, 0, 1, "Постоянные гости", 0, QVariant()},
         {3, 2, 0, "Иванова Анна", 0, "+7 701 555 01 02"}});
}

void seed_staff(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_interfaces", {"id", "name", "value"},
        {{2, "Кассир", 2}, {3, "Официант", 3}, {4, "Режим продаж", 4}, {5, "Администратор зала", 5}, {6, "Салон", 6},
         {7, "Регистрация чеков", 7}, {8, "Повар", 8}, {11, "Тарификаторы", 11}, {12, "Заявки", 12},
         {14, "Фасовка", 14}, {18, "Склад", 18}});
    put(tables, "s_employee", {"id", "name", "isuser", "password", "mark_deleted"},
        {{1, "Айгерим Администратор", 1, employee_code_hash(administrator_code), 0},
         {2, "Данияр Официант", 1, employee_code_hash(waiter_code), 0},
         {3, "Ольга Повар", 1, employee_code_hash(cook_code), 0},
         {4, "Уволенный Сотрудник", 1, employee_code_hash("5555"), 1}});
    put(tables, "t_employee_workplace", {"id", "employeeid", "wpid"},
        {{1, 1, first_workplace_id}, {2, 1, second_workplace_id}, {3, 2, first_workplace_id},
         {4, 3, first_workplace_id}});
    put(tables, "t_employee_interface", {"id", "employeeid", "rollid"},
        {{1, 1, 2}, {2, 1, 4}, {3, 1, 5}, {4, 2, 3}, {5, 3, 8}, {6, 1, 18}});
    QStringList rights = {"id", "empid"};
    QVariantList granted = {1, 1};
    for (const char *right :
         {"can_discount", "can_service", "can_change_note", "can_view_client", "can_delete_row", "can_refuse_row",
          "can_add_client", "can_change_employee", "can_div_order", "can_move_items", "can_object_design",
          "can_stop_list", "can_print_label", "can_return", "can_unblock_order", "can_add_money", "can_take_money",
          "view_report_cash", "view_x_report", "view_total_report", "view_return_report", "view_salon_report",
          "view_refuse_report", "view_material_report", "view_remainder_report", "view_akt"}) {
        rights << right;
        granted << 1;
    }
    put(tables, "t_employee_front_rights", rights, {granted});
}

void seed_menu(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_menu", {"id", "name"}, {{menu_id, "Основное меню"}});
    put(tables, "s_items",
        {"id", "parentid", "isgroup", "name", "articul", "price", "i_printer", "weight", "complex", "isservice",
         "i_useInMenu", "mark_deleted", "mainShtrih", "measurement"},
        {{1, 0, 1, "Горячие напитки", QVariant(), 0, 0, 0, 0, 0, 1, 0, QVariant(), QVariant()},
         {2, 0, 1, "Выпечка", QVariant(), 0, 0, 0, 0, 0, 1, 0, QVariant(), QVariant()},
         {11, 1, 0, "Чай чёрный", "Ч-001", 350, 2, 0, 0, 0, 1, 0, "4870001000011", "шт"},
         {12, 1, 0, "Кофе американо", "К-001", 700, 2, 0, 0, 0, 1, 0, "4870001000028", "шт"},
         {13, 1, 0, "Капучино", "К-002", 900, 2, 0, 0, 0, 1, 0, "4870001000035", "шт"},
         {21, 2, 0, "Круассан", "В-001", 600, 1, 0, 0, 0, 1, 0, "4870001000042", "шт"},
         {22, 2, 0, "Самса с говядиной", "В-002", 450, 1, 0, 0, 0, 1, 0, "4870001000059", "шт"},
         {23, 2, 0, "Печенье овсяное (вес)", "В-003", 2500, 1, 1, 0, 0, 1, 0, "4870001000066", "кг"}});
    put(tables, "t_menu_items", {"id", "menuid", "itemid", "parentid", "isgroup", "name", "price", "printer",
                                 "mark_deleted"},
        {{1, menu_id, 1, 0, 1, "Горячие напитки", 0, 0, 0}, {2, menu_id, 2, 0, 1, "Выпечка", 0, 0, 0},
         {11, menu_id, 11, 1, 0, "Чай чёрный", 350, 2, 0}, {12, menu_id, 12, 1, 0, "Кофе американо", 700, 2, 0},
         {13, menu_id, 13, 1, 0, "Капучино", 900, 2, 0}, {21, menu_id, 21, 2, 0, "Круассан", 600, 1, 0},
         {22, menu_id, 22, 2, 0, "Самса с говядиной", 450, 1, 0},
         {23, menu_id, 23, 2, 0, "Печенье овсяное (вес)", 2500, 1, 0}});
    put(tables, "s_note", {"id", "name", "itemid"}, {{1, "Без сахара", 1}, {2, "С собой", 0}, {3, "Подогреть", 2}});
}


// What prices the menu beyond its own: two time-of-day lists (today's weekday and tomorrow's), two price types with
// prices dated yesterday, a month back and tomorrow, a discount card with percents for an item and a group, a gift
// certificate item and further barcodes. The dates follow the emulator's clock when it seeds.
void seed_menu_prices(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    const QDate today = QDate::currentDate();
    const auto day = [&today](int days) { return today.addDays(days).toString("yyyy-MM-dd") + " 00:00:00"; };
    QVariantList today_flags;
    QVariantList tomorrow_flags;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        today_flags << int(weekday == today.dayOfWeek());
        tomorrow_flags << int(weekday == today.addDays(1).dayOfWeek());
    }
    put(tables, "s_time_price",
        {"id", "name", "datebegin", "dateend", "timestart", "timeend", "one", "two", "three", "four", "five", "six",
         "seven"},
        {QVariantList{1, "Цены дня", day(-30), day(30), "00:00:00", "23:59:59"} + today_flags,
         QVariantList{2, "Цены другого дня", day(-30), day(30), "00:00:00", "23:59:59"} + tomorrow_flags});
    put(tables, "t_time_price_ap", {"id", "timepriceid", "idautomatedpoint"}, {{1, 1, point_id}, {2, 2, point_id}});
    put(tables, "t_time_price_items", {"id", "timepriceid", "itemid", "price"},
        {{1, 1, 12, 650}, {2, 2, 12, 500}, {3, 2, 11, 300}});
    put(tables, "s_prices_types", {"id", "name"}, {{1, "Оптовая"}, {2, "Сотрудники"}});
    put(tables, "r_prices_types", {"id", "itemid", "pricetypeid", "price", "dt"},
        {{1, 11, 1, 320, day(-1)}, {2, 11, 1, 330, day(-30)}, {3, 11, 1, 310, day(1)}, {4, 21, 1, 550, day(-30)},
         {5, 12, 2, 600, day(-1)}, {6, 13, 2, 800, day(1)}});
    put(tables, "s_discount",
        {"id", "name", "percentvalue", "usediscountsincafe", "usediscountsinfastfood", "usePositionDiscount",
         "mark_deleted"},
        {{1, "Карта гостя", 5, 1, 1, 1, 0}});
    put(tables, "t_discount_ap", {"id", "discountid", "apid"}, {{1, 1, point_id}});
    // Anna's card pays from her deposit with and without a printed bill.
    put(tables, "s_discount",
        {"id", "name", "percentvalue", "useCumulativeSystemInCafe", "useCumulativeSystemInFastFood", "mark_deleted"},
        {{2, "Депозитная карта", 0, 1, 1, 0}});
    put(tables, "t_discount_ap", {"id", "discountid", "apid"}, {{2, 2, point_id}});
    put(tables, "t_discount_clients", {"id", "discountid", "clientid"}, {{1, 2, 3}});
    put(tables, "d_balance_total", {"id", "clientid", "points", "deposit"}, {{1, 3, 0, 5000}});
    put(tables, "t_discount_items", {"id", "discountid", "itemid", "servicepercent", "discountpercent"},
        {{1, 1, 13, 0, 20}, {2, 1, 2, 5, 10}, {3, 1, 21, 0, 15}});
    put(tables, "s_items",
        {"id", "parentid", "isgroup", "name", "articul", "price", "i_printer", "weight", "complex", "isservice",
         "i_useInMenu", "mark_deleted", "measurement"},
        {{31, 0, 0, "Подарочный сертификат 5000", "С-001", 5000, 0, 0, 0, 1, 1, 0, "шт"}});
    put(tables, "t_menu_items",
        {"id", "menuid", "itemid", "parentid", "isgroup", "name", "price", "printer", "mark_deleted"},
        {{31, menu_id, 31, 0, 0, "Подарочный сертификат 5000", 5000, 0, 0}});
    put(tables, "s_certificates", {"id", "name", "itemid", "sum"}, {{1, "Сертификат 5000", 31, 5000}});
    put(tables, "s_shtrih", {"id", "itemid", "shtrih"},
        {{1, 11, "2000000000011"}, {2, 11, "2000000000028"}, {3, 21, "4870001000042"}});
}

// A lunch set, a salon service with its materials and goods sold by units, codes and notes: the business lunch of a
// drink (the tea by default) and one or two pastries, the haircut and its materials, the juice by the litre or the
// glass, the weighed biscuits and the samsa by their item codes, a note of the samsa.
void seed_sets_and_services(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_units_of_measurement", {"id", "name"}, {{3, "л"}, {4, "стакан"}});
    put(tables, "s_items",
        {"id", "parentid", "isgroup", "name", "articul", "price", "i_printer", "weight", "complex", "isservice",
         "i_useInMenu", "mark_deleted", "mainShtrih", "measurement"},
        {{5, 0, 1, "Обеды и салон", QVariant(), 0, 0, 0, 0, 0, 1, 0, QVariant(), QVariant()},
         {61, 5, 0, "Бизнес-ланч", "О-001", 0, 1, 0, 1, 0, 1, 0, QVariant(), "шт"},
         {63, 5, 0, "Стрижка", "У-002", 3000, 0, 0, 0, 1, 1, 0, QVariant(), "шт"},
         {64, 5, 0, "Шампунь (порция)", "М-002", 500, 0, 0, 0, 0, 1, 0, QVariant(), "шт"},
         {65, 5, 0, "Краска (порция)", "М-003", 1500, 0, 0, 0, 0, 1, 0, QVariant(), "шт"},
         {66, 5, 0, "Сок апельсиновый", "Н-001", 1200, 2, 0, 0, 0, 1, 0, "4870001000073", "л"}});
    put(tables, "t_menu_items", {"id", "menuid", "itemid", "parentid", "isgroup", "name", "price", "printer",
                                 "mark_deleted"},
        {{5, menu_id, 5, 0, 1, "Обеды и салон", 0, 0, 0}, {61, menu_id, 61, 5, 0, "Бизнес-ланч", 0, 1, 0},
         {63, menu_id, 63, 5, 0, "Стрижка", 3000, 0, 0}, {64, menu_id, 64, 5, 0, "Шампунь (порция)", 500, 0, 0},
         {65, menu_id, 65, 5, 0, "Краска (порция)", 1500, 0, 0},
         {66, menu_id, 66, 5, 0, "Сок апельсиновый", 1200, 2, 0}});
    put(tables, "s_combo_groups", {"id", "name", "price", "mincount", "maxcount", "defaultitem", "itemid"},
        {{11, "Напиток", 0, 1, 1, 11, 61}, {12, "Выпечка", 0, 1, 2, 0, 61}});
    put(tables, "s_combo_items", {"id", "itemid", "price", "printer", "idcombogroup"},
        {{11, 11, 200, 2, 11}, {12, 12, 300, 2, 11}, {13, 21, 400, 1, 12}, {14, 22, 350, 1, 12}});
    put(tables, "s_shtrih", {"id", "itemid", "shtrih", "price", "measureid"},
        {{4, 66, "", 1200, 3}, {5, 66, "", 400, 4}});
    put(tables, "s_items", {"id", "idout"}, {{22, 124}, {23, 123}});
    put(tables, "s_note", {"id", "name", "itemid"}, {{4, "Без лука", 22}});
}

// The kitchen's preparation norms in whole minutes (s_items.cook_time); the tea has none, so the kitchen screen
// shows one dish without a norm.
void seed_cook_times(TBackofficeTables &tables)
{
    put(tables, "s_items", {"id", "cook_time"}, {{12, 3}, {13, 4}, {21, 5}, {22, 12}, {23, 2}});
}

// The salon's earnings: the cashier's commission percents on services, goods and service charge, a rate of her own
// on the americano, and a haircut service whose combo part is the hair dye it uses up.
void seed_salon(TBackofficeTables &tables)
{
    put(tables, "s_employee", {"id", "e_itemservicepercent", "e_itempercent", "e_servicepercent"}, {{1, 30, 10, 5}});
    put(tables, "t_employee_item_service", {"id", "empid", "itemid", "percent"}, {{1, 1, 12, 20}});
    put(tables, "s_items",
        {"id", "parentid", "isgroup", "name", "articul", "price", "i_printer", "weight", "complex", "isservice",
         "i_useInMenu", "mark_deleted", "measurement"},
        {{41, 0, 0, "Стрижка с окрашиванием", "У-001", 5000, 0, 0, 1, 1, 1, 0, QVariant()},
         {42, 0, 0, "Краска для волос", "М-001", 1000, 0, 0, 0, 0, 0, 0, "шт"}});
    put(tables, "s_combo_groups", {"id", "name", "price", "mincount", "maxcount", "defaultitem", "itemid"},
        {{1, "Материалы", 0, 1, 1, 42, 41}});
    put(tables, "s_combo_items", {"id", "itemid", "price", "printer", "idcombogroup"}, {{1, 42, 1000, 0, 1}});
    // The specialist: 10 % on goods, 40 % on services and 20 % on the shampoo portion.
    put(tables, "s_employee",
        {"id", "name", "isuser", "password", "mark_deleted", "e_itemservicepercent", "e_itempercent",
         "e_servicepercent"},
        {{6, "Алия Мастер", 1, employee_code_hash(BackofficeSeed::specialist_code), 0, 40, 10, 0}});
    put(tables, "t_employee_workplace", {"id", "employeeid", "wpid"}, {{5, 6, BackofficeSeed::first_workplace_id}});
    // The specialist claims receipts; the administrator rings them up at the desk on the salon screen.
    put(tables, "t_employee_interface", {"id", "employeeid", "rollid"}, {{7, 6, 7}, {20, 1, 6}});
    put(tables, "t_employee_item_service", {"id", "empid", "itemid", "percent"}, {{2, 6, 64, 20}});
    // A second specialist takes appointments on the booking journal beside the first.
    put(tables, "s_employee", {"id", "name", "isuser", "password", "mark_deleted"},
        {{4700, "Сауле Мастер", 1, employee_code_hash(BackofficeSeed::second_specialist_code), 0}});
    put(tables, "t_employee_workplace", {"id", "employeeid", "wpid"}, {{4700, 4700, BackofficeSeed::first_workplace_id}});
    put(tables, "t_employee_interface", {"id", "employeeid", "rollid"}, {{4700, 4700, 7}});
}

// Timed tables: the tariff operator, the billiard tariff's time item and the tables that take it.
void seed_tariff_station(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_employee", {"id", "name", "isuser", "password", "mark_deleted"},
        {{44, "Тимур Оператор", 1, employee_code_hash(tariff_operator_code), 0}});
    put(tables, "t_employee_workplace", {"id", "employeeid", "wpid"}, {{44, 44, first_workplace_id}});
    put(tables, "t_employee_interface", {"id", "employeeid", "rollid"}, {{44, 44, 11}});
    put(tables, "s_items",
        {"id", "parentid", "isgroup", "name", "articul", "price", "i_printer", "weight", "complex", "isservice",
         "i_useInMenu", "mark_deleted", "measurement"},
        {{71, 0, 0, "Время бильярда", "Т-001", 0, 0, 0, 0, 1, 0, 0, "шт"}});
    put(tables, "t_object_tarif", {"id", "idobject", "tarifid"}, {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}});
}

// The warehouse's goods receipts from a supplier: a conducted delivery of croissants and one still open.
void seed_receipts(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_clients", {"id", "parentid", "isgroup", "name", "mark_deleted", "phone"},
        {{4, 0, 0, "ТОО \"Хлебный двор\"", 0, "+7 727 300 40 50"}});
    put(tables, "d_receipt",
        {"id", "idout", "idlink", "dt", "employeeid", "organizationid", "clientid", "warehouseid", "type_inout",
         "total", "note", "conducted"},
        {{1, 1, 501, "2026-12-20 09:00:00", 1, 1, 4, 1, 1, 12000, "Утренняя поставка", 1},
         {2, 2, 502, "2026-12-22 09:00:00", 1, 1, 4, 1, 1, 3000, QString(), 0}});
    put(tables, "t_receipt",
        {"id", "documentid", "parentid", "isgroup", "dt", "itemid", "measureid", "quantity", "price", "total"},
        {{1, 1, 0, 0, "2026-12-20 09:00:00", 21, 1, 20, 600, 12000},
         {2, 2, 0, 0, "2026-12-22 09:00:00", 21, 1, 5, 600, 3000}});
}

// The packing room: the administrator packs, the weighed biscuits and two pastries have PLU codes for the label
// scales (the samsa by its item card, with an extra barcode for its labels).
void seed_packing(TBackofficeTables &tables)
{
    put(tables, "t_employee_interface", {"id", "employeeid", "rollid"}, {{53, 1, 14}});
    put(tables, "s_items_plu", {"id", "item_id", "name"}, {{53, 23, "53"}, {54, 21, "54"}});
    put(tables, "s_items", {"id", "plu"}, {{22, 55}});
    put(tables, "s_shtrih", {"id", "itemid", "shtrih"}, {{53, 22, "4870001000530"}});
}

// The stock of the main warehouse and of the bar's, the croissants at their critical minimum, the americano above
// its own.
void seed_stock(TBackofficeStore &store, TBackofficeTables &tables)
{
    put(tables, "s_warehouse", {"id", "name"}, {{2, "Склад бара"}});
    put(tables, "s_items", {"id", "critical_min"}, {{21, 10}, {12, 5}});
    const int stock[][3] = {{1, 11, 40}, {1, 12, 20}, {1, 13, 15}, {1, 21, 8}, {1, 22, 17},
                            {2, 11, 12}, {2, 12, 6},  {2, 13, 4}};
    for (const auto &[warehouse, item, quantity] : stock)
        store.set_remains(warehouse, item, quantity, 0);
}

// The client base of the picker: Anna's card code and sums, a folder of regular guests with a card, points, a
// linked price type and a certificate card, a 10 % card, happy hours and two cumulative levels for every client.
void seed_clients(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    const QDate today = QDate::currentDate();
    const auto day = [&today](int days) { return today.addDays(days).toString("yyyy-MM-dd") + " 00:00:00"; };
    put(tables, "s_clients", {"id", "shtrih", "address", "birthday"},
        {{3, "7700000000031", "ул. Абая, 10", "1988-03-15 00:00:00"}});
    put(tables, "s_clients",
        {"id", "parentid", "isgroup", "name", "mark_deleted", "phone", "shtrih", "address", "birthday"},
        {{451, 0, 1, "VIP гости", 0, QVariant(), QVariant(), QVariant(), QVariant()},
         {452, 451, 0, "Петров Сергей", 0, "+7 702 111 22 33", "7700000000055", "пр. Достык, 5",
          "1979-11-02 00:00:00"},
         {453, 451, 0, "Сидорова Мария", 0, "+7 705 444 55 66", "7700000000062", QVariant(), QVariant()}});
    put(tables, "d_balance_total", {"id", "clientid", "points", "deposit"}, {{451, 452, 120, 0}, {452, 453, 0, 0}});
    put(tables, "r_client_sum", {"id", "clientid", "idap", "summa"},
        {{451, 3, point_id, 60000}, {452, 452, point_id, 12000}, {453, 452, point_id + 1000, 3000}});
    put(tables, "s_prices_types_link", {"id", "clientid", "pricetypeid"}, {{451, 452, 1}});
    put(tables, "s_discount",
        {"id", "name", "percentvalue", "usediscountsincafe", "usediscountsinfastfood", "useCumulativeDiscount",
         "sumForCumulativeDiscount", "usecertificates", "certificateid", "mark_deleted"},
        {{451, "Карта 10%", 10, 1, 1, 0, 0, 0, 0, 0},
         {452, "Счастливые часы", 15, 1, 1, 0, 0, 0, 0, 0},
         {453, "Накопительная 10000", 3, 1, 1, 1, 10000, 0, 0, 0},
         {454, "Накопительная 50000", 7, 1, 1, 1, 50000, 0, 0, 0},
         {455, "Подарочная карта", 0, 1, 1, 0, 0, 1, 1, 0}});
    put(tables, "t_discount_ap", {"id", "discountid", "apid"},
        {{451, 451, point_id}, {452, 452, point_id}, {453, 453, point_id}, {454, 454, point_id},
         {455, 455, point_id}});
    put(tables, "t_discount_clients", {"id", "discountid", "clientid"},
        {{451, 451, 3}, {452, 452, -1}, {453, 453, -1}, {454, 454, -1}, {455, 455, 453}});
    put(tables, "t_discount_time",
        {"id", "discountid", "datebegin", "dateend", "timestart", "timeend", "one", "two", "three", "four", "five",
         "six", "seven"},
        {{451, 452, day(-30), day(365), "15:00:00", "17:59:59", 1, 1, 1, 1, 1, 1, 1}});
}

// Loyalty gifts: the pay type "Подарок" of the point, a points card with levels of 100 and 200 points, a purchase
// level of three cappuccinos, and a client on the card with 250 points.
void seed_gifts(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_types_of_payment", {"id", "name", "mark_deleted"}, {{451, "Подарок", 0}});
    put(tables, "s_automated_point", {"id", "giftpaytype", "with_gifts"}, {{point_id, 451, 1}});
    put(tables, "s_clients", {"id", "parentid", "isgroup", "name", "mark_deleted", "phone", "shtrih"},
        {{454, 451, 0, "Ким Алексей", 0, "+7 707 888 99 00", "7700000000079"}});
    put(tables, "d_balance_total", {"id", "clientid", "points", "deposit"}, {{453, 454, 250, 0}});
    put(tables, "s_discount",
        {"id", "name", "percentvalue", "usegiftsincafe", "usegiftsinfastfood", "usebalanceincafe",
         "usebalanceinfastfood", "mark_deleted"},
        {{456, "Бонусная карта", 0, 1, 1, 1, 1, 0}});
    put(tables, "t_discount_ap", {"id", "discountid", "apid"}, {{456, 456, point_id}});
    put(tables, "t_discount_clients", {"id", "discountid", "clientid"}, {{456, 456, 454}});
    put(tables, "s_giftlevels", {"id", "name", "itemid", "itemcount", "leveltype", "leveldiscountid", "pointscount"},
        {{451, "Подарок за 100 баллов", QVariant(), QVariant(), 0, 456, 100},
         {452, "Подарок за 200 баллов", QVariant(), QVariant(), 0, 456, 200},
         {453, "3 × Капучино", 13, 3, 1, QVariant(), QVariant()}});
    put(tables, "s_gifts", {"id", "levelid", "itemid", "quantity"},
        {{451, 451, 21, 1}, {452, 451, 11, 1}, {453, 452, 13, 1}, {454, 452, 22, 2}, {455, 453, 21, 1}});
}

// The delivery requests of today: for this point Anna's two-line request not yet processed and one already made
// into an order, and one this point made for the chain's second point, which has no workplaces; the
// administrator's request interface.
void seed_requests(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    put(tables, "s_automated_point", {"id", "name", "nameForPrint", "menuid"},
        {{second_point_id, "Кафе Демо 2", "Кафе Демо 2", menu_id}});
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    put(tables, "df_request",
        {"id", "ap_id", "client_id", "client_name", "phone", "address", "note", "status_id", "closed", "dt",
         "dt_create", "create_ap_id", "emp_id"},
        {{1, point_id, 3, "Иванова Анна", "+7 701 555 01 02", "ул. Абая, 15, кв. 3", "Позвонить за час", 1, 0,
          today + " 18:00:00", today + " 09:00:00", point_id, 1},
         {2, point_id, 3, "Иванова Анна", "+7 701 555 01 02", "ул. Абая, 15, кв. 3", "Оставить у двери", 2, 1,
          today + " 12:00:00", today + " 08:30:00", point_id, 1},
         {3, second_point_id, 3, "Иванова Анна", "+7 701 555 01 02", "ул. Абая, 15, кв. 3", "Доставка из второго кафе",
          1, 0, today + " 19:00:00", today + " 09:30:00", point_id, 1}});
    put(tables, "tf_request", {"id", "requestid", "itemid", "quantity", "price", "sum", "note"},
        {{1, 1, 21, 2, 600, 1200, ""}, {2, 1, 12, 1, 700, 700, ""}, {3, 2, 22, 3, 450, 1350, ""},
         {4, 3, 13, 2, 900, 1800, ""}});
    // The administrator works the requests (interface 12).
    put(tables, "t_employee_interface", {"id", "employeeid", "rollid"}, {{8, 1, 12}});
}

// The chat: one message from the chain's second point and one from the account to this point, both unread.
void seed_chat(TBackofficeTables &tables)
{
    using namespace BackofficeSeed;
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    put(tables, "chat", {"id", "from_ap", "to_ap", "from_employee", "to_employee", "msg", "dt", "viewed"},
        {{4400, second_point_id, point_id, QVariant(), QVariant(), "Привет! Пришлите, пожалуйста, два ящика воды.",
          today + " 09:15:00", 0},
         {4401, QVariant(), point_id, -3, QVariant(), "Не забудьте закрыть смену до полуночи.", today + " 09:20:00",
          0}});
}

}

void BackofficeSeed::seed(TBackofficeStore &store)
{
    if (!store.has_accounts())
        seed_accounts(store);
    seed_global_catalogue(store);
    TBackofficeTables tables(store.database());
    if (!tables.is_empty())
        return;
    seed_point(tables);
    seed_staff(tables);
    seed_tariff_station(tables);
    seed_menu(tables);
    seed_menu_prices(tables);
    seed_cook_times(tables);
    seed_salon(tables);
    seed_sets_and_services(tables);
    seed_receipts(tables);
    seed_packing(tables);
    seed_stock(store, tables);
    seed_clients(tables);
    seed_gifts(tables);
    seed_requests(tables);
    seed_chat(tables);
}
