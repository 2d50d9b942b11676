// The booking journal's day on SQLite: 80 tables in 2 locations, 20 000 bookings in the year of which 600 fall on
// the day shown.
// 1. The plain read of the day's booking rows (the same statement, rows only).
// 2. The day loaded and drawn on the planner at 15 minutes per row, offscreen.
// Last line: "journal/day_ms: X", the median of 2.
#include "BenchSupport.h"
#include "TestDatabase.h"

#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "venue/BookingJournalPlanner.h"
#include "venue/U_FM_JOURNAL.h"
#include "venue/VenueClock.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>

namespace {

constexpr int locations = 2;
constexpr int tables = 80;
constexpr int year_bookings = 20000;
// 600 bookings over 80 tables make seven full slots and an eighth on tables 1 to 40 only.
constexpr int day_bookings = 600;
constexpr int clients = 100;
constexpr int runs = 30;
constexpr int point = 101;

using BenchSupport::print;

QString text(int value)
{
    return QString::number(value);
}

void seed(const QSqlDatabase &db, const QDate &day)
{
    TTransaction transaction(db);
    TWriteStatement location(db, "INSERT INTO s_location (id,name,pointid) VALUES (?,?,?)");
    for (int l = 1; l <= locations; ++l) {
        location.bind(0, {text(l), "Зал " + text(l), text(point)});
        location.run();
    }
    TWriteStatement table(db, "INSERT INTO s_objects (id,name,locationid) VALUES (?,?,?)");
    for (int id = 1; id <= tables; ++id) {
        // Tables alternate between the locations, odd ids in 1 and even ids in 2, which gives 40
        // to each.
        table.bind(0, {text(id), QString("Стол %1").arg(id, 2, 10, QChar('0')), text((id - 1) % locations + 1)});
        table.run();
    }
    TWriteStatement client(db, "INSERT INTO s_clients (id,name) VALUES (?,?)");
    for (int id = 1; id <= clients; ++id) {
        client.bind(0, {text(id), "Клиент " + text(id)});
        client.run();
    }
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    TWriteStatement booking(db, "INSERT INTO s_journal (idap,dt_j,dtstart,dtend,authorid,employeeid,objectid,"
                                "clientid,note,color) VALUES (?,?,?,?,1,0,?,?,?,?)");
    const QDate first = QDate(day.year(), 1, 1);
    for (int n = 0; n < year_bookings; ++n) {
        // The day's bookings: eight 60-minute slots 90 minutes apart on every table; the others spread over the
        // year's other days.
        const bool today = n < day_bookings;
        QDate date = today ? day : first.addDays(n % 365);
        // A booking meant for another day that falls on the shown one moves to the next. For 15
        // June 2026 this happens when n % 365 is 165, as with n = 895. It keeps the day at exactly
        // 600 bookings, the number run() checks the planner against.
        if (!today && date == day)
            date = date.addDays(1);
        // Slot 7 starts 630 minutes after 9:00, at 19:30, and ends at 20:30, inside the hours
        // run() sets. QTime::addSecs wraps at midnight, which slot 10 would reach, so many more
        // bookings for the day need closer slots.
        const int slot = today ? n / tables : n % 8;
        const QDateTime start(date, QTime(9, 0).addSecs(slot * 90 * 60));
        // dt_j holds midnight of the booking's day as text, and the raw read finds the day by
        // comparing with exactly this form. Booking 81, for example, is on table 2 at 10:30 for
        // client 82.
        booking.bind(0, {text(point), QDateTime(date, QTime(0, 0)).toString(format), start.toString(format),
                         start.addSecs(3600).toString(format), text(n % tables + 1), text(n % clients + 1),
                         "заметка " + text(n), n % 3 ? "clRed" : "$0040A060"});
        booking.run();
    }
    transaction.commit();
}

int run(const TestEnvironment &)
{
    TestDatabase database("sqlite");
    if (!database.open())
        return BenchSupport::failed("bench_journal", database.lastError());
    if (!database.applySchema({"s_objects", "s_location", "s_employee", "s_clients", "s_journal"}))
        return BenchSupport::failed("bench_journal", database.lastError());
    TPromptSeam seam;
    // A fixed date makes the seeded rows the same whenever the benchmark runs. The year matters
    // too: 2026 has 365 days, so the seed's offsets 0 to 364 stay within it.
    const QDate day(2026, 6, 15);
    point_id = point;
    current_interface = 2;
    jTimeStart = QDateTime(day, QTime(9, 0));
    jTimeEnd = QDateTime(day, QTime(23, 0));
    // The clock stands at 8:00, an hour before the first booking, so the whole day's bookings lie
    // ahead in each run.
    venue_clock = [day] { return QDateTime(day, QTime(8, 0)); };
    try {
        const QSqlDatabase db = DM_BASE->dbConnect();
        seed(db, day);
        print(QString("seeded %1 tables, %2 bookings in the year, %3 on the day").arg(tables).arg(year_bookings).arg(
            day_bookings));
        TPreparedStatement raw(db, "SELECT id,employeeid,objectid,clientid,note,color,dtstart,dtend FROM s_journal "
                                   "WHERE dt_j=? AND idap=?");
        int raw_rows = 0;
        const double raw_ms = BenchSupport::median_ms(runs, [&] {
            QSqlQuery &query = raw.run({day.toString("yyyy-MM-dd 00:00:00"), point});
            // Reset in each run, otherwise the printed count would be the sum over 30 runs instead
            // of the day's rows.
            raw_rows = 0;
            while (query.next())
                ++raw_rows;
        });
        print(QString("plain read of the day's %1 rows: %2 ms").arg(raw_rows).arg(raw_ms, 0, 'f', 3));

        TFM_JOURNAL journal;
        journal.resize(1920, 1080);
        // The form has to be shown before the timing, since QWidget::repaint does nothing on a
        // hidden widget and only the loading would be measured.
        journal.show();
        // The interval is chosen once, before the first sample. Both children are looked up by
        // object name and used without a null check, so renaming them in the form means changing
        // these lines too.
        journal.findChild<QComboBox *>("cmb_interval")->setCurrentText("15");
        auto *planner = journal.findChild<TBookingPlanner *>("planner_journal");
        const double ms = BenchSupport::median_ms(runs, [&] {
            journal.show_journal();
            // repaint() draws at once, inside the timed work. update() would only queue the
            // drawing for an event loop that does not run here.
            planner->repaint();
        });
        // Checked after 30 loads, so it catches both bookings that did not arrive and bookings
        // added again by each load.
        if (planner->items().size() != day_bookings)
            return BenchSupport::failed("bench_journal",
                                        QString("the planner shows %1 bookings").arg(planner->items().size()));
        if (!seam.shown.isEmpty())
            return BenchSupport::failed("bench_journal", "the journal showed: " + seam.shown.first().text);
        print(QString("day loaded and drawn, %1 rows of %2 columns: %3 ms")
                  .arg(planner->row_count())
                  .arg(planner->column_count())
                  .arg(ms, 0, 'f', 2));
        print(QString("journal/day_ms: %1").arg(ms, 0, 'f', 2));
    } catch (const std::exception &error) {
        return BenchSupport::failed("bench_journal", QString::fromUtf8(error.what()));
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, run);
}
