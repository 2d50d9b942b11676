// The receipt of a paid 20-line order printed 200 times on SQLite to PDF files through the print module; beside
// it, the same receipt's parts alone: the two print queries, the template's loading, filling and preparation,
// and the painting into a file.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "payment/OrderPrintQueries.h"
#include "payment/U_DM_PRINT.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPrinters.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int receipts = 200;
constexpr int lines_per_order = 20;

constexpr const char *bench = "bench_print";

// Milliseconds per run of the step, run `receipts` times.
double per_run(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < receipts; ++i)
        step();
    return double(clock.nsecsElapsed()) / 1e6 / receipts;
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
    if (!fixture.prepare() || !print.prepare())
        return BenchSupport::failed(bench, "no fixture: " + fixture.error() + print.error());
    order_header_struct header = OrderFixture::header(5);
    order_table_type lines;
    for (int line = 0; line < lines_per_order; ++line)
        lines << OrderFixture::line(500 + line % 4, 1 + line % 3, 50 + line);
    // Save comes before the payment fields because the total handed over as the client's sum is
    // read from the header afterwards. An id of 0 means the order was not saved, and then the
    // payment is not tried.
    const int id = print.save(header, lines);
    header.payment_id = OrderFixture::cash_type;
    header.sum_from_client = header.total_sum;
    if (id == 0 || !PrintFixture::pay(header, 1))
        return BenchSupport::failed(bench, "the order was not saved and paid: " + print.error());
    const QSqlDatabase db = database.db();
    // Created here by hand for print_ord_pay below and deleted before the next point where run can
    // return, so it is not left behind.
    DM_PRINT = new TDM_PRINT;

    // The lines are copied into ReportData as part of the step, so reading the rows counts and not
    // just starting the query.
    const double queries = per_run([&] {
        QSqlQuery head = order_header_print_sql(id, db);
        head.next();
        QSqlQuery rows = order_lines_print_sql(id, db);
        ReportData::fromQuery(rows);
    });
    // Read once outside the clock, so the preparation step is given ready data and its time holds
    // no database work.
    QSqlQuery rows = order_lines_print_sql(id, db);
    const ReportData data = ReportData::fromQuery(rows);
    // Declared outside the step because the painting below uses the report left by the last
    // preparation.
    PreparedReport prepared;
    const double preparation = per_run([&] {
        // A new Report each time, so loading the template is paid for in every run.
        Report report;
        report.load(program_dir + "/reports/fiscschet.fr3");
        report.setVariable("numschet", "1");
        report.setDataSet("f_data_set", data);
        prepared = report.prepare();
    });
    const QString folder = get_documents_folder();
    // The file name has no "_Pay" in it, so these files stay out of the count of receipts below.
    const double painting = per_run([&] {
        ReportPrinters::print(prepared, ReportPrinters::filePrinter,
                              ReportPrinters::checkFilePath(folder, "_bench.pdf"), "bench");
    });
    const double whole = per_run([&] { DM_PRINT->print_ord_pay(id, db, QString(), false); });
    // The result of print_ord_pay is not looked at, so the files are the proof. Each call has to
    // leave a file of its own: one failed print, or two receipts written under the same name,
    // makes the count fall below 200.
    const int files = int(QDir(folder + "/Kumbrex_Check").entryList({"*_Pay*.pdf"}, QDir::Files).size());
    delete DM_PRINT;
    DM_PRINT = nullptr;
    if (files != receipts)
        return BenchSupport::failed(bench, QString("%1 receipts written of %2").arg(files).arg(receipts));
    if (!seam.shown.isEmpty())
        return BenchSupport::failed(bench, "shown: " + seam.shown.last().text);
    std::printf("%d receipts of a paid %d-line order on SQLite to PDF\n", receipts, lines_per_order);
    std::printf("queries (header and lines):       %.3f ms\n", queries);
    std::printf("template load, fill and prepare:  %.3f ms\n", preparation);
    std::printf("painting into a PDF file:         %.3f ms\n", painting);
    // The whole way through the print module for one receipt, to be read against the three parts
    // above.
    std::printf("print/ms_per_receipt: %.3f\n", whole);
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, run);
}
