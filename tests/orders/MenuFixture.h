#pragma once

#include "TestDatabase.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include <memory>

// A point's menu written against the test's clock, for the menu and price tests on both kinds.
//
// Goods (s_items id, parent): groups Напитки 1, Горячие 2 (in 1), Чай 3 (in 2), Травяной 4 (in 3), Выпечка 5; Чай
// чёрный 31 and Чай зелёный 32 in 3, Мятный 41 in 4, Круассан 51, Подарочный сертификат 52 and Пирожок 53 in 5,
// Вода 61 at the top, Скрытый 62 not for the menu. The point's menu 7 holds each at position 1000 + id under the
// parent's position, Круассан once more at the top (1071 at 580, its position named "Круассан", the other one
// "Круассан свежий"), and Удалённый (1054) marked deleted; another menu 8 holds Чай чёрный at 999.
// Time-of-day lists: 11 today (Чай чёрный 300, and 310 in a later row), 12 tomorrow's weekday only, 13 today but for
// another point, 14 today with a window ending before its start (the last three price Круассан).
// Price types: 1 with Чай чёрный dated yesterday 320, a month back 330, tomorrow 310; 2 with Чай зелёный 380.
// Discount 3: the group Чай 5 % service and 10 % discount, Чай зелёный its own 25 %.
namespace MenuFixture {

constexpr int point = 5;
constexpr int menu = 7;
constexpr int warehouse = 1;

inline QString day(int days)
{
    return QDate::currentDate().addDays(days).toString("yyyy-MM-dd") + " 00:00:00";
}

// The s_time_price weekday flags, Monday first, with only the given day set.
inline QVariantList flags_of(const QDate &date)
{
    QVariantList flags;
    for (int weekday = 1; weekday <= 7; ++weekday)
        flags << int(weekday == date.dayOfWeek());
    return flags;
}

inline bool insert(TestDatabase &db, const QString &table, const QStringList &columns,
                   const QList<QVariantList> &rows)
{
    const QString statement = "INSERT INTO " + table + " (" + columns.join(',') + ") VALUES ("
                              + QStringList(QList<QString>(columns.size(), "?")).join(',') + ")";
    for (const QVariantList &row : rows)
        if (!db.exec(statement, row))
            return false;
    return true;
}

inline QStringList tables()
{
    return {"s_items", "t_menu_items", "s_time_price", "t_time_price_ap", "t_time_price_items", "s_certificates",
            "d_stop_list", "s_shtrih", "temp_remains", "r_prices_types", "s_prices_types", "t_discount_items"};
}

// One good: id, parent, group or not, name, article, price, barcode, PLU, code, for the menu.
inline QVariantList good(int id, int parent, int isgroup, const QString &name, const QVariant &articul, double price,
                         const QVariant &barcode = QVariant(), const QVariant &plu = QVariant(),
                         const QVariant &code = QVariant(), int for_menu = 1)
{
    return {id, parent, isgroup, name, name.toUpper(), articul, price, 2, 0, 0, 0, for_menu, 0, barcode, plu, code};
}

inline QVariantList position(int id, int menu_id, int item, int parent, int isgroup, const QString &name, double price,
                             int deleted = 0)
{
    return {id, menu_id, item, parent, isgroup, name, price, 3, deleted};
}

// The point's settings the menu reads: its menu (0 for none) and its warehouse.
inline void use_point(int menu_id, int warehouse_id)
{
    point_id = point;
    point_menu_id = menu_id;
    use_items_as_menu = menu_id == 0;
    warehouseid = warehouse_id;
}

inline bool load(TestDatabase &db)
{
    use_point(menu, warehouse);
    const QDate today = QDate::currentDate();
    return db.applySchema(tables())
           && insert(db, "s_items",
                     {"id", "parentid", "isgroup", "name", "search_item_name", "articul", "price", "i_printer",
                      "weight", "complex", "isservice", "i_useInMenu", "mark_deleted", "mainShtrih", "plu", "idout"},
                     {good(1, 0, 1, "Напитки", QVariant(), 0), good(2, 1, 1, "Горячие", QVariant(), 0),
                      good(3, 2, 1, "Чай", QVariant(), 0, QVariant(), QVariant(), 9001),
                      good(4, 3, 1, "Травяной", QVariant(), 0), good(5, 0, 1, "Выпечка", QVariant(), 0),
                      good(31, 3, 0, "Чай чёрный", "ч-001", 350, "111"),
                      good(32, 3, 0, "Чай зелёный", "Ч-002", 400, QVariant(), 77, 9001),
                      good(41, 4, 0, "Мятный", "М-001", 450), good(51, 5, 0, "Круассан", "В-001", 600),
                      good(52, 5, 0, "Подарочный сертификат", "С-001", 5000),
                      good(53, 5, 0, "Пирожок", "В-002", 250, "555"), good(54, 5, 0, "Удалённый", "В-003", 1),
                      good(61, 0, 0, "Вода", "Н-001", 200),
                      good(62, 0, 0, "Скрытый", "Н-002", 1, QVariant(), QVariant(), QVariant(), 0)})
           && insert(db, "t_menu_items",
                     {"id", "menuid", "itemid", "parentid", "isgroup", "name", "price", "printer", "mark_deleted"},
                     {position(1001, menu, 1, 0, 1, "Напитки", 0), position(1002, menu, 2, 1001, 1, "Горячие", 0),
                      position(1003, menu, 3, 1002, 1, "Чай", 0), position(1004, menu, 4, 1003, 1, "Травяной", 0),
                      position(1005, menu, 5, 0, 1, "Выпечка", 0),
                      position(1031, menu, 31, 1003, 0, "Чай чёрный", 350),
                      position(1032, menu, 32, 1003, 0, "Чай зелёный", 400),
                      position(1041, menu, 41, 1004, 0, "Мятный", 450),
                      position(1051, menu, 51, 1005, 0, "Круассан свежий", 600),
                      position(1052, menu, 52, 1005, 0, "Подарочный сертификат", 5000),
                      position(1053, menu, 53, 1005, 0, "Пирожок", 250),
                      position(1054, menu, 54, 1005, 0, "Удалённый", 1, 1),
                      position(1061, menu, 61, 0, 0, "Вода", 200), position(1071, menu, 51, 0, 0, "Круассан", 580),
                      position(2031, 8, 31, 0, 0, "Чай чёрный", 999)})
           && insert(db, "s_time_price",
                     {"id", "datebegin", "dateend", "timestart", "timeend", "one", "two", "three", "four", "five",
                      "six", "seven"},
                     {QVariantList{11, day(-1), day(1), "00:00:00", "23:59:59"} + flags_of(today),
                      QVariantList{12, day(-1), day(1), "00:00:00", "23:59:59"} + flags_of(today.addDays(1)),
                      QVariantList{13, day(-1), day(1), "00:00:00", "23:59:59"} + flags_of(today),
                      QVariantList{14, day(-1), day(1), "23:59:59", "00:00:00"} + flags_of(today)})
           && insert(db, "t_time_price_ap", {"id", "timepriceid", "idautomatedpoint"},
                     {{1, 11, point}, {2, 12, point}, {3, 13, point + 1}, {4, 14, point}})
           && insert(db, "t_time_price_items", {"id", "timepriceid", "itemid", "price"},
                     {{1, 11, 31, 300}, {2, 11, 31, 310}, {3, 12, 51, 500}, {4, 13, 51, 450}, {5, 14, 51, 400}})
           && insert(db, "s_certificates", {"id", "itemid"}, {{9, 52}, {10, 52}})
           && insert(db, "d_stop_list", {"id", "menu_item_id"}, {{1, 32}, {2, 32}})
           && insert(db, "s_shtrih", {"id", "itemid", "shtrih"},
                     {{1, 31, "222"}, {2, 31, "333"}, {3, 53, "555"}, {4, 53, "555"}})
           && insert(db, "temp_remains", {"item_id", "quantity", "warehouseid"},
                     {{31, 4.5, warehouse}, {31, 9, warehouse + 1}, {53, -2, warehouse}})
           && insert(db, "s_prices_types", {"id", "name"}, {{1, "Оптовая"}, {2, "Сотрудники"}})
           && insert(db, "r_prices_types", {"id", "itemid", "pricetypeid", "price", "dt"},
                     {{1, 31, 1, 320, day(-1)}, {2, 31, 1, 330, day(-30)}, {3, 31, 1, 310, day(1)},
                      {4, 32, 2, 380, day(-3)}})
           && insert(db, "t_discount_items", {"id", "discountid", "itemid", "servicepercent", "discountpercent"},
                     {{1, 3, 3, 5, 10}, {2, 3, 32, 0, 25}});
}

// How many lines of the screen log hold part.
inline qsizetype screen_lines_with(const QString &part)
{
    qsizetype found = 0;
    for (const QString &line : TScreenLog::instance().lines())
        found += line.contains(part) ? 1 : 0;
    return found;
}

// The fixture database of a test's rows: written once per kind and kept while the rows only read it.
class TDatabase
{
public:
    // The fixture of the kind; fresh for a row that changes it, which the next row then does not see. nullptr when
    // the kind is not available or the fixture cannot be written (error() says why).
    TestDatabase *open(const QString &kind, bool fresh)
    {
        if (fresh || changed || !db || db->kind() != kind) {
            db.reset();
            db = std::make_unique<TestDatabase>(kind);
            written = db->available() && db->open() && load(*db);
        }
        changed = fresh;
        use_point(menu, warehouse);
        return written ? db.get() : nullptr;
    }
    bool available() const { return db && db->available(); }
    QString error() const { return db ? db->lastError() : QString(); }
    void close() { db.reset(); }

private:
    std::unique_ptr<TestDatabase> db;
    bool written = false;
    bool changed = false;
};

}

// In a test whose data has the column "kind": the fixture of that kind in `var` from the test's TDatabase `menus`.
#define MENU_DATABASE(var, fresh)                                                                                \
    QFETCH(QString, kind);                                                                                       \
    TestDatabase *var = menus.open(kind, fresh);                                                                 \
    if (!var && !menus.available()) {                                                                            \
        if (TestDatabase::mysqlRequired())                                                                       \
            QFAIL("MariaDB is required under CI=true, but KUMBREX_TEST_MYSQL is not set");                       \
        QSKIP("MariaDB is not available: KUMBREX_TEST_MYSQL is not set");                                        \
    }                                                                                                            \
    QVERIFY2(var, qPrintable(menus.error()))
