// The hall map's redraw on SQLite: 300 tables with tiles in 3 locations, 400 open orders linked to them, 60 timed
// sessions, 150 bookings of today.
// 1. The plain read of one location's tile rows (raw SQLite for the same rows).
// 2. A redraw of that location's 100 tiles in mode "of" and in mode "game", offscreen, the old tiles deleted.
// Last line: "hallmap/redraw_ms: X", the slower mode's median.
#include "BenchSupport.h"
#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "venue/HallMapLinks.h"
#include "venue/U_FM_OBJECT_DESIGN.h"

#include <QApplication>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace {

constexpr int locations = 3;
constexpr int tables_per_location = 100;
constexpr int orders = 400;
constexpr int sessions = 60;
constexpr int bookings = 150;
constexpr int runs = 30;
constexpr int point = 101;
constexpr int shift = 1;
constexpr int waiter = 5;

using BenchSupport::print;

// Fixes the number of runs at 30, so the raw read and both redraws rest on equally many samples.
double median_ms(const std::function<void()> &work)
{
    return BenchSupport::median_ms(runs, work);
}

QString text(int value)
{
    return QString::number(value);
}

// Takes the time as a parameter so that sessions and bookings are placed around the same instant
// that run() freezes in venue_clock.
void seed(const QSqlDatabase &db, const QDateTime &now)
{
    // The literals repeat constants: shift 1 at point 101 here, and employee 5, the waiter, in the
    // next statement. Change them together.
    run_query(db, "INSERT INTO d_changes (id,idautomated_point,closed) VALUES (1,101,0)");
    run_query(db, "INSERT INTO s_employee (id,name) VALUES (5,'Данияр'),(6,'Ольга')");
    run_query(db, "INSERT INTO s_clients (id,name) VALUES (1,'Гость'),(3,'Иванова Анна')");
    TTransaction transaction(db);
    TWriteStatement location(db, "INSERT INTO s_location (id,name) VALUES (?,?)");
    TWriteStatement table(db, "INSERT INTO s_objects (id,name,locationid,pos_port) VALUES (?,?,?,0)");
    TWriteStatement tile(db, "INSERT INTO t_object_design (objectid,name,x,y,status,object_h,object_w,object_shape) "
                             "VALUES (?,?,?,?,'0',0,0,0)");
    const int all = locations * tables_per_location;
    for (int l = 1; l <= locations; ++l) {
        location.bind(0, {text(l), "Зал " + text(l)});
        location.run();
    }
    for (int id = 1; id <= all; ++id) {
        // Zero padding makes text order equal number order, "Стол 002" before "Стол 010", which
        // matters where rows are sorted by name as in the raw read.
        const QString name = QString("Стол %1").arg(id, 3, 10, QChar('0'));
        // Integer division fills the locations in blocks: tables 1 to 100 go to location 1, and
        // table 101 opens location 2.
        table.bind(0, {text(id), name, text((id - 1) / tables_per_location + 1)});
        table.run();
        // The place restarts at 0 in each location and is laid out ten to a row, 120 apart. Table
        // 138 has place 37, so x = 10 + 120 * 7 = 850 and y = 125 + 120 * 3 = 485.
        const int place = (id - 1) % tables_per_location;
        tile.bind(0, {text(id), name, text(10 + 120 * (place % 10)), text(125 + 120 * (place / 10))});
        tile.run();
    }
    TWriteStatement order(db, "INSERT INTO d_order (id,idout,changeid,employeeid,clientid,note,closed,printed,"
                              "sumfromclient,guestcount) VALUES (?,?,?,?,?,?,0,0,0,2)");
    TWriteStatement link(db, "INSERT INTO t_object_design_link (orderid,objectid) VALUES (?,?)");
    // Orders 401 to 460 are made for the timed sessions and get no tile link; only the first 400
    // do.
    for (int id = 1; id <= orders + sessions; ++id) {
        order.bind(0, {text(id), text(id), text(shift), text(id % 3 == 0 ? 6 : waiter), text(id % 2 ? 1 : 3),
                       id % 4 == 0 ? "VIP" : ""});
        order.run();
        if (id <= orders) {
            // 7 and 300 have no common factor, so 300 consecutive orders reach each table once and
            // the last 100 give a second order to 100 tables. Orders 1 and 301 both land on table
            // 8.
            link.bind(0, {text(id), text((id * 7) % all + 1)});
            link.run();
        }
    }
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    TWriteStatement session(db, "INSERT INTO t_order_object_tarif_link (object_id,order_id,tarifid,dt,dt_stop) "
                                "VALUES (?,?,1,?,?)");
    for (int n = 0; n < sessions; ++n) {
        // Sessions sit on every fifth table from 2 to 297 and began ten minutes ago. Odd n gets a
        // stop time ahead, two minutes for n = 1 and an hour for n = 59; even n gets a null
        // string, so no stop time.
        session.bind(0, {text(n * 5 + 2), text(orders + n + 1), now.addSecs(-600).toString(format),
                         n % 2 ? now.addSecs(60 * (n + 1)).toString(format) : QString()});
        session.run();
    }
    TWriteStatement booking(db, "INSERT INTO s_journal (idap,dt_j,dtstart,dtend,objectid) VALUES (?,?,?,?,?)");
    for (int n = 0; n < bookings; ++n) {
        // Bookings take the odd tables 1 to 299, so half the tiles of each location have one. They
        // start an hour from the frozen time and last an hour.
        booking.bind(0, {text(point), now.toString("yyyy-MM-dd 00:00:00"), now.addSecs(3600).toString(format),
                         now.addSecs(7200).toString(format), text(n * 2 + 1)});
        booking.run();
    }
    transaction.commit();
}

int run(const TestEnvironment &)
{
    TestDatabase database("sqlite");
    if (!database.open())
        return BenchSupport::failed("bench_hallmap", database.lastError());
    if (!database.applySchema({"t_object_design", "t_object_design_link", "t_order_object_tarif_link", "s_objects",
                               "s_location", "d_order", "s_employee", "s_clients", "s_journal", "d_changes"}))
        return BenchSupport::failed("bench_hallmap", database.lastError());
    TPromptSeam seam;
    const QDateTime now = QDateTime::currentDateTime();
    point_id = point;
    current_emp_id = waiter;
    current_emp_name = "Данияр";
    current_interface = 3;
    cash_client_id = 1;
    use_location = 1;
    jTimeStart = QDateTime(now.date(), QTime(0, 0));
    jTimeEnd = QDateTime(now.date(), QTime(23, 59));
    // Stops the venue's clock at the seeding time. Otherwise the session ending two minutes later
    // could run out between redraws, and the runs would not draw the same state.
    venue_clock = [now] { return now; };
    try {
        const QSqlDatabase db = DM_BASE->dbConnect();
        seed(db, now);
        print(QString("seeded %1 tables in %2 locations, %3 linked orders, %4 sessions, %5 bookings")
                  .arg(locations * tables_per_location)
                  .arg(locations)
                  .arg(orders)
                  .arg(sessions)
                  .arg(bookings));
        // Prepared once outside the timed work, so the samples hold only the execution and the
        // stepping through 100 rows.
        TPreparedStatement raw(db, "SELECT t.objectid,t.name,t.x,t.y,t.object_h,t.object_w,t.object_shape "
                                   "FROM t_object_design t JOIN s_objects o ON o.id=t.objectid "
                                   "WHERE o.locationid=? ORDER BY t.name");
        const double raw_ms = median_ms([&] {
            QSqlQuery &query = raw.run({1});
            while (query.next()) {
            }
        });
        print(QString("raw read of one location's tile rows: %1 ms").arg(raw_ms, 0, 'f', 3));
        double worst = 0;
        for (const char *mode : {"of", "game"}) {
            // A new map for each mode keeps tiles of the first out of the second. Building and
            // preparing it stay outside the timing.
            TFM_OBJECT_DESIGN map;
            map.resize(1920, 1080);
            map.prepare(mode, 0, 0);
            const double ms = median_ms([&] {
                map.redraw();
                // Objects released with deleteLater wait for an event loop, and none runs between
                // the samples. Sending their events here counts the deletion in the redraw's time
                // and stops old tiles from piling up over 30 runs.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
            print(QString("redraw of 100 tiles in \"%1\": %2 ms").arg(mode).arg(ms, 0, 'f', 2));
            worst = std::max(worst, ms);
        }
        // A prompt shown during a redraw means that something was reported instead of just drawn,
        // so the figure is withheld. The seam must therefore outlive both maps.
        if (!seam.shown.isEmpty())
            return BenchSupport::failed("bench_hallmap", "the redraw showed: " + seam.shown.first().text);
        print(QString("hallmap/redraw_ms: %1").arg(worst, 0, 'f', 2));
    } catch (const std::exception &error) {
        return BenchSupport::failed("bench_hallmap", QString::fromUtf8(error.what()));
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, run);
}
