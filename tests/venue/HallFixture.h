/*
 * Builds a small hall in a test database and points the program's global variables at it, so that
 * hall and booking windows can run in a test. HALL_FIXTURE_OPEN opens the database, creates the
 * fixture and prepares it; after that, order(), link(), session() and booking() add rows and
 * count() checks what the windows left. The venue clock reads the fixture's own time, so the
 * fixture has to live as long as anything that asks for the time. SalesStandIn replaces the order
 * screen's hook for its lifetime and records the calls.
 */
#pragma once

#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "venue/HallMapLinks.h"
#include "venue/U_FM_OBJECT_DESIGN.h"

#include <QDateTime>
#include <QStringList>

// A point's hall: locations 1 "Зал" and 2 "Терраса", tables 1 to 4 (3 and 4 on the terrace) with tiles, an open
// shift, employee 5 Данияр signed in and employee 6 Ольга, the cash client 1 and client 3; the venue's clock
// stands at 5 March 2026 16:00.
class HallFixture
{
public:
    // prepare() uses these ids both for the rows and for the globals, so the signed-in employee,
    // the point and the cash client match the data.
    static constexpr int point = 101;
    static constexpr int shift = 7;
    static constexpr int waiter = 5;
    static constexpr int other_waiter = 6;
    static constexpr int cash_client = 1;
    static constexpr int client = 3;

    // Keeps a reference, so the database has to outlive the fixture.
    explicit HallFixture(TestDatabase &database) : database(database) {}
    // The clock set by prepare() holds a pointer to this object, so the real clock is put back
    // before the object goes. The other globals keep the values prepare() gave them.
    ~HallFixture() { venue_clock = [] { return QDateTime::currentDateTime(); }; }

    // A test moves the venue's time by assigning to this; the clock reads it anew on each call.
    QDateTime now{QDate(2026, 3, 5), QTime(16, 0)};

    // Year first and zero padded, so comparing two such strings also compares the times, as in
    // "2026-03-05 16:00:00".
    static QString text(const QDateTime &dt) { return dt.toString("yyyy-MM-dd hh:mm:ss"); }

    // Returns false at the first statement that fails. Globals and clock are set after the last
    // insert, so a failed call leaves them as they were. Without tiles, the tables exist in
    // s_objects but have no place on the map.
    bool prepare(bool tiles = true)
    {
        if (!database.applySchema({"t_object_design", "t_object_design_link", "t_order_object_tarif_link",
                                   "t_order_object_tarif_link_finished", "s_objects", "s_location", "d_order",
                                   "s_employee", "s_clients", "s_journal", "d_changes"}))
            return false;
        const QList<std::pair<QString, QVariantList>> rows = {
            {"INSERT INTO d_changes (id,idautomated_point,closed) VALUES (?,?,0)", {shift, point}},
            {"INSERT INTO s_employee (id,name) VALUES (?,?),(?,?)", {waiter, "Данияр", other_waiter, "Ольга"}},
            {"INSERT INTO s_clients (id,name) VALUES (?,?),(?,?)", {cash_client, "Гость", client, "Иванова Анна"}},
            {"INSERT INTO s_location (id,name) VALUES (1,'Зал'),(2,'Терраса')", {}},
            {"INSERT INTO s_objects (id,name,servicepercent,locationid,pos_port) VALUES "
             "(1,'Стол 1',-1,1,0),(2,'Стол 2',12,1,1),(3,'Терраса 3',-1,2,2),(4,'Терраса 4',-1,2,3)",
             {}},
        };
        for (const auto &[statement, values] : rows)
            if (!database.exec(statement, values))
                return false;
        // x is 20 for tables 1 and 3 and 150 for tables 2 and 4, with the same y. The pairs may
        // share places because they belong to different locations.
        if (tiles)
            for (int id = 1; id <= 4; ++id)
                if (!database.exec("INSERT INTO t_object_design (objectid,name,x,y,status,object_h,object_w,"
                                   "object_shape) SELECT id,name,?,?,'0',0,0,0 FROM s_objects WHERE id=?",
                                   {20 + 130 * ((id - 1) % 2), 20, id}))
                    return false;
        point_id = point;
        current_emp_id = waiter;
        current_emp_name = "Данияр";
        current_interface = 3;
        cash_client_id = cash_client;
        use_location = 0;
        // Opening from 9:00 to 23:00 gives the booking journal 28 rows of half an hour.
        jTimeStart = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
        jTimeEnd = QDateTime(QDate(2026, 3, 5), QTime(23, 0));
        venue_clock = [this] { return now; };
        return true;
    }

    // An open order of this shift: its id.
    int order(const QString &number, int employee = waiter, int client_id = cash_client, const QString &note = {},
              int guests = 2)
    {
        // A failed insert returns 0.
        if (!database.exec("INSERT INTO d_order (idout,changeid,employeeid,clientid,note,guestcount,closed,printed,"
                           "sumfromclient,idautomated_point) VALUES (?,?,?,?,?,?,0,0,0,?)",
                           {number, shift, employee, client_id, note, guests, point}))
            return 0;
        // The highest id is the new order's as long as nothing else inserts orders in between.
        return database.scalar("SELECT MAX(id) FROM d_order").toInt();
    }
    bool link(int object_id, int order_id)
    {
        // The call takes the table first, but the statement lists the order first, so the values
        // are bound in swapped order.
        return database.exec("INSERT INTO t_object_design_link (orderid,objectid) VALUES (?,?)", {order_id, object_id});
    }
    // A session from ten minutes ago; an invalid end is an open end.
    bool session(int object_id, int order_id, const QDateTime &stop, int tarif = 1)
    {
        // With the clock at 16:00 the session starts at 15:50. An invalid stop is bound as NULL.
        return database.exec("INSERT INTO t_order_object_tarif_link (object_id,order_id,tarifid,dt,dt_stop) "
                             "VALUES (?,?,?,?,?)",
                             {object_id, order_id, tarif, text(now.addSecs(-600)),
                              stop.isValid() ? QVariant(text(stop)) : QVariant()});
    }
    bool booking(int object_id, const QDateTime &start, const QDateTime &end, int idap = point)
    {
        // dt_j receives midnight of the starting day, while dtstart and dtend keep the full times.
        // A different idap makes a booking of another point, which this point's windows should not
        // show.
        return database.exec("INSERT INTO s_journal (idap,dt_j,dtstart,dtend,objectid) VALUES (?,?,?,?,?)",
                             {idap, text(QDateTime(start.date(), QTime(0, 0))), text(start), text(end), object_id});
    }
    int count(const QString &table, const QString &condition = "1=1", const QVariantList &values = {})
    {
        // Table name and condition go into the statement as they are; just the values are bound.
        return database.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition, values).toInt();
    }

private:
    TestDatabase &database;
};

// In a test whose data has the column "kind": `database` of that kind, opened, and `hall` prepared on it.
#define HALL_FIXTURE_OPEN()                                                                                      \
    TEST_DATABASE_OPEN(database);                                                                                \
    HallFixture hall(database);                                                                                  \
    QVERIFY2(hall.prepare(), qPrintable(database.lastError()))

// The order screen's calls as the venue's windows made them: "mode/order/table".
struct SalesStandIn
{
    QStringList calls;
    bool close_waiter = false;
    // Initialised before the constructor body installs the replacement, so it holds the hook that
    // was in place and the destructor can restore it.
    decltype(hall_sales_form) previous = hall_sales_form;

    SalesStandIn()
    {
        // The hook captures this object's address, so the object must stay where it is while
        // installed. It returns the order id it was given, as if the order screen had kept that
        // order.
        hall_sales_form = [this](int mode, bool &close, int order_id, int object_id) {
            calls << QString("%1/%2/%3").arg(mode).arg(order_id).arg(object_id);
            close = close_waiter;
            return order_id;
        };
    }
    ~SalesStandIn() { hall_sales_form = previous; }
};
