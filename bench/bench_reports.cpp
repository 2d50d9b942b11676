// The shift reports of a shift of 2 000 orders of 10 lines among 30 older shifts of as many, on SQLite: the total
// report printed to a PDF file, the sales act and the salon report prepared; beside each, its statements alone.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "payment/ShiftReportQueries.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_REPORTS.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportRecorder.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

// Fills 31 shifts, then measures each report twice: its statements read directly through read_all,
// and the whole report made by TDM_REPORTS. The statements are handed the shift number, while the
// reports are called without one, so the run first checks that get_change_id gives the shift
// filled last. The results are checked after the timing, by counting PDF files and the reports
// held by the recorder, and figures are printed only if these checks pass.
constexpr int shifts = 31; // 30 older ones and the current one
constexpr int orders_per_shift = 2000;
constexpr int lines_per_order = 10;
constexpr int runs = 5;

constexpr const char *bench = "bench_reports";

// Gives every measured step the same number of runs. The checks at the end of run count files and
// recorded reports against that number, so each step must produce exactly one result per call.
double best_ms(const std::function<void()> &step)
{
    return BenchSupport::best_ms(runs, step);
}

// The report data built from the query is dropped at once; only the time spent reading it matters.
void read_all(QSqlQuery query)
{
    ReportData::fromQuery(query);
}

// The shifts and their orders: payments of the three types, one split order in ten, a refusal in each order and
// a service with its material.
void fill(const QSqlDatabase &db)
{
    TTransaction transaction(db);
    TWriteStatement shift(db, "INSERT INTO d_changes (id,dtopen,dtclosed,idautomated_point,closed) VALUES (?,?,?,?,?)");
    TWriteStatement order(db, "INSERT INTO d_order (id,idout,changeid,parentid,paymentid,totalsum,servicesum,"
                              "discountsum,guestcount,employeeid,clientid,idautomated_point,closed) "
                              "VALUES (?,?,?,0,?,?,0,0,2,?,?,?,1)");
    TWriteStatement line(db, "INSERT INTO t_order (id,orderid,parentid,itemid,printerid,price,sum,quantity,servicesum,"
                             "discountsum,salesum,printed,measure_id) VALUES (?,?,?,?,?,?,?,?,0,0,?,1,?)");
    TWriteStatement share(db, "INSERT INTO t_order_price_type (orderid,pricetypeid,parentid,sum,sum_client) "
                              "VALUES (?,?,0,?,0)");
    int line_id = 0;
    for (int s = 1; s <= shifts; ++s) {
        // The last shift stays open, with no closing time and closed 0; the older ones have both
        // set.
        const bool current = s == shifts;
        shift.bind(0, {QString::number(s), "2026-12-01 09:00:00", current ? QString() : "2026-12-01 21:00:00",
                       QString::number(OrderFixture::point), current ? "0" : "1"});
        shift.run();
        transaction.statement_done();
        for (int o = 0; o < orders_per_shift; ++o) {
            // Order ids run on across the shifts while the visible number idout starts again at 1:
            // the first order of shift 31 has id 60001 and idout 1.
            const int id = (s - 1) * orders_per_shift + o + 1;
            const bool split = o % 10 == 0;
            // Payment types go round by o % 3, so orders 1, 2 and 3 get types 2, 3 and 1. Every
            // tenth order has payment 0 instead, and its types come from the share rows below.
            // Employees go round 5, 6 and 7, and every fourth order has client 8.
            order.bind(0, {QString::number(id), QString::number(o + 1), QString::number(s),
                           split ? "0" : QString::number(1 + o % 3), "1000", QString::number(5 + o % 3),
                           o % 4 == 0 ? "8" : QString(), QString::number(OrderFixture::point)});
            order.run();
            if (split)
                for (const int type : {OrderFixture::cash_type, OrderFixture::card_type}) {
                    // The two shares of 500 add up to the order's total of 1000.
                    share.bind(0, {QString::number(id), QString::number(type), "500"});
                    share.run();
                }
            int service_line = 0;
            for (int l = 0; l < lines_per_order; ++l) {
                const bool refusal = l == lines_per_order - 1;
                const bool material = l == 2;
                const int item = material ? 505 : l == 1 ? 502 : 500 + l % 4;
                const QString price = QString::number(100 + l * 10);
                // The last line is the refusal: price 190 stays positive, while the quantity is -1
                // and the sum -190.
                const QString quantity = refusal ? "-1" : "1";
                const QString sum = refusal ? "-" + price : price;
                // Never reset, so line ids stay unique over all shifts and end at 620000.
                ++line_id;
                if (l == 1)
                    service_line = line_id;
                line.bind(0, {QString::number(line_id), QString::number(id),
                              material ? QString::number(service_line) : "0", QString::number(item),
                              l % 2 ? "1" : QString(), price, sum, quantity, sum, l % 3 ? "1" : QString()});
                line.run();
            }
            transaction.statement_done();
        }
    }
    transaction.commit();
}

int run(const TestEnvironment &environment)
{
    environment.installProgramFiles();
    TestDatabase database("sqlite");
    if (!database.open())
        return BenchSupport::failed(bench, database.lastError());
    TPromptSeam seam;
    OrderFixture fixture(database);
    PrintFixture print(fixture, database);
    // fill refers to item 505 and to employees 6 and 7, so they are inserted here before it runs.
    // The first step that fails stops the rest, and the message joins the errors of both fixtures
    // and the database.
    if (!fixture.prepare() || !print.prepare() || !database.applySchema({"t_employee_item_service"})
        || !database.exec("INSERT INTO s_items (id,name,complex,isservice,weight) VALUES (505,'Краска',0,0,0)")
        || !database.exec("INSERT INTO s_employee (id,name,e_itempercent,e_itemservicepercent) VALUES "
                          "(6,'Петров',10,30),(7,'Сидорова',5,50)")
        || !database.exec("INSERT INTO t_employee_item_service (id,empid,itemid,percent) VALUES (1,6,500,20)"))
        return BenchSupport::failed(bench, "no fixture: " + fixture.error() + print.error() + database.lastError());
    QElapsedTimer filling;
    filling.start();
    try {
        fill(database.db());
    } catch (const std::exception &error) {
        return BenchSupport::failed(bench, error.what());
    }
    const qint64 fill_ms = filling.elapsed();
    if (DM_BASE->get_change_id() != shifts)
        return BenchSupport::failed(bench, "the current shift is not the newest");
    DM_PRINT = new TDM_PRINT;
    DM_REPORTS = new TDM_REPORTS;
    const QSqlDatabase db = database.db();
    const int change = shifts;

    // One run reads all eight statements, so the figure is their time together, to set against one
    // whole total report.
    const double total_raw = best_ms([&] {
        for (const auto &statement : {shift_guests_sql, shift_bills_sql, shift_ordered_lines_sql, shift_refusals_sql,
                                      shift_payments_sql, shift_employees_sql, shift_divisions_sql, shift_clients_sql})
            read_all(statement(change, db));
    });
    const double total = best_ms([&] { DM_REPORTS->do_total_report(true, false, QString(), 0); });
    const double act_raw = best_ms([&] { read_all(shift_act_sql(change, true, false, db)); });
    const double salon_raw = best_ms([&] { read_all(shift_salon_sql(change, db)); });
    // Created only after the total reports, so that the list starts with the acts: the check below
    // expects reports[0] to be an act and 10 reports in all, five acts and then five salon
    // reports.
    TReportRecorder recorder;
    const double act = best_ms([&] { DM_REPORTS->do_act(1); });
    const double salon = best_ms([&] { DM_REPORTS->do_salon_report(); });
    // Each run must leave a file of its own name; a run that overwrote an earlier file would make
    // the count fall short of five.
    const int files = int(QDir(PrintFixture::check_folder()).entryList({"*total_report*.pdf"}, QDir::Files).size());
    // Freed in reverse order of creation and before the checks, so the early returns below leave
    // no module behind.
    delete DM_REPORTS;
    DM_REPORTS = nullptr;
    delete DM_PRINT;
    DM_PRINT = nullptr;
    if (files != runs)
        return BenchSupport::failed(bench, QString("%1 total reports written of %2").arg(files).arg(runs));
    if (!seam.shown.isEmpty())
        return BenchSupport::failed(bench, "shown: " + seam.shown.last().text);
    // The size is tested first, so reports[0] is never read from an empty list.
    if (recorder.reports.size() != 2 * runs || recorder.reports[0].dataSet("f_data_set_act").rows.isEmpty())
        return BenchSupport::failed(bench, "the act and the salon report were not prepared");
    std::printf("%d shifts of %d orders of %d lines on SQLite (filled in %lld ms), best of %d runs\n", shifts,
                orders_per_shift, lines_per_order, fill_ms, runs);
    std::printf("total report to PDF: %8.1f ms   its statements alone: %8.1f ms\n", total, total_raw);
    std::printf("act by kitchen:      %8.1f ms   its statement alone:  %8.1f ms\n", act, act_raw);
    std::printf("salon report:        %8.1f ms   its statement alone:  %8.1f ms\n", salon, salon_raw);
    std::printf("reports/total_ms: %.1f\n", total);
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, run);
}
