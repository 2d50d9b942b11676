/*
 * Fills an opened test database with a small fixed kitchen scene, so that tests can name orders
 * and lines by id and know their stages and times beforehand. The two macros set up the database
 * and the order fixture inside the calling test and then run fill_kitchen, which opens the shift,
 * hands its id back through the pointer, pins the kitchen's clock and inserts the rows. The pinned
 * clock is shared state that outlives the call, so the test class has to put it back.
 */
#pragma once

#include "OrderFixture.h"

#include "backroom/KitchenLists.h"
#include "core/database/U_DM_BASE.h"

#include <QDateTime>

// The current shift with order 7 (no employee or table): line 11 of soup (kitchen 2, 2 ordered, 1 refused by line
// 12, 65 minutes ago), a combo 13 of two parts (kitchen 3), a tea 16 routed to no kitchen, 0.5 haircut 17 at stage
// 1; the paid order 8 of Иванова with a tea 21; order 3 of the previous shift. Norms: soup 10, haircut 100 min.
inline bool fill_kitchen(TestDatabase &database, OrderFixture &fixture, int *shift)
{
    // The shift has to be open before its id is read below: orders 7 and 8 are tied to that id and
    // order 3 to the one before it.
    if (!database.applySchema({"s_subdivision"}) || !fixture.open_shift())
        return false;
    *shift = DM_BASE->get_change_id();
    const QDateTime now = QDateTime::currentDateTime();
    // Frozen at the moment the rows are dated from, so however slow the test, this clock stays
    // exactly 3900 seconds, or 65 minutes, ahead of them.
    kitchen_clock = [now] { return now; };
    const QString added = sql_datetime_dash(now.addSecs(-3900));
    const QString line =
        "INSERT INTO t_order (id,orderid,parentid,itemid,printerid,quantity,coocked,dt) VALUES (?,?,?,?,?,?,?,?)";
    const QVariant none;
    const QList<std::pair<QString, QVariantList>> rows = {
        {"INSERT INTO s_subdivision (id,name) VALUES (2,'Кухня'),(3,'Бар')", {}},
        {"UPDATE s_items SET cook_time = 10 WHERE id = 500", {}},
        {"UPDATE s_items SET cook_time = 100 WHERE id = 502", {}},
        {"INSERT INTO d_order (id,idout,changeid,employeeid,objectid,closed,creationdt) VALUES (?,?,?,?,?,?,?)",
         {1, "7", *shift, none, none, 0, added}},
        {"INSERT INTO d_order (id,idout,changeid,employeeid,objectid,closed,creationdt) VALUES (?,?,?,?,?,?,?)",
         {2, "8", *shift, OrderFixture::employee, none, 1, added}},
        {"INSERT INTO d_order (id,idout,changeid,employeeid,objectid,closed,creationdt) VALUES (?,?,?,?,?,?,?)",
         {3, "3", *shift - 1, none, none, 0, added}},
        {line, {11, 1, 0, 500, 2, 2, none, added}},
        {line, {12, 1, 0, 500, 2, -1, -11, added}},
        {line, {13, 1, 0, 510, 3, 1, 0, added}},
        {line, {14, 1, 13, 511, 3, 1, none, added}},
        {line, {15, 1, 13, 512, 3, 1, none, added}},
        {line, {16, 1, 0, 501, 0, 1, none, added}},
        {line, {17, 1, 0, 502, 2, 0.5, 1, added}},
        {line, {21, 2, 0, 501, 2, 1, none, added}},
        {line, {31, 3, 0, 500, 2, 1, none, added}},
    };
    // Stops at the first statement that fails, so the caller's lastError() tells about that one.
    for (const auto &[statement, values] : rows)
        if (!database.exec(statement, values))
            return false;
    // Under this mode MySQL refuses a query that selects ungrouped, undetermined columns beside a
    // GROUP BY, instead of returning arbitrary values.
    return database.kind() == "sqlite"
           || database.exec("SET SESSION sql_mode='ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES'");
}

// The same on SQLite alone, for a test of the window's own behaviour.
#define KITCHEN_FIXTURE_SQLITE()                                                                                 \
    TestDatabase database("sqlite");                                                                             \
    QVERIFY(database.open());                                                                                    \
    TPromptSeam seam;                                                                                            \
    OrderFixture fixture(database);                                                                              \
    QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));                                                    \
    int shift = 0;                                                                                               \
    QVERIFY2(fill_kitchen(database, fixture, &shift), qPrintable(database.lastError()))

// A macro and not a function, because the objects must live to the end of the test and a failed
// QVERIFY must return from the test itself.
#define KITCHEN_FIXTURE_OPEN()                                                                                   \
    ORDER_FIXTURE_OPEN();                                                                                        \
    int shift = 0;                                                                                               \
    QVERIFY2(fill_kitchen(database, fixture, &shift), qPrintable(database.lastError()))
