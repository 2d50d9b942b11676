// The stock remains window's name search over 50 000 items in stock in two warehouses on SQLite: 50 key releases,
// each refresh (query, model, column widths) timed, beside the same statements run raw and read as far as the grid
// reads them.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "TestDatabase.h"

#include "core/point/U_CONFIG.h"
#include "payment/StockRemainsQueries.h"
#include "payment/U_FM_REMAINS_REPORT.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace {

// Fills an SQLite database with goods, shows the remains window and replays a typed search into
// its name field. For each typed prefix the window's own handling of the key release is timed
// first, then the bare statement for the same text, and percentile condenses both lists of times.
// A failed step, or a message caught by the prompt seam, ends the run before any figures are
// printed.
constexpr int items = 50000;
constexpr int releases = 50;
constexpr int grid_rows = 256;   // what the grid's model reads at once
constexpr const char *bench = "bench_remains";

void fill(const QSqlDatabase &db)
{
    TTransaction transaction(db);
    TWriteStatement item(db, "INSERT INTO s_items (id,name,search_item_name,articul,mainShtrih,critical_min,"
                             "complex,isservice,weight) VALUES (?,?,?,?,?,?,0,0,0)");
    TWriteStatement stock(db, "INSERT INTO temp_remains (item_id,quantity,warehouseid) VALUES (?,?,?)");
    for (int i = 1; i <= items; ++i) {
        // Ids run from 10001 to 60000. Every third name ends in "хлебный", so item 12 is "Товар 12
        // хлебный" and item 13 "Товар 13 молочный".
        const QString id = QString::number(10000 + i);
        const QString name = "Товар " + QString::number(i) + (i % 3 ? " молочный" : " хлебный");
        // Qt makes the upper-case copy because SQLite's built-in UPPER changes only ASCII letters
        // and would leave Cyrillic as it is.
        item.bind(0, {id, name, name.toUpper(), "A-" + QString::number(i), QString::number(4600000000000LL + i),
                      i % 7 ? QString() : "5"});
        item.run();
        for (const char *warehouse : {"7", "8"}) {
            // Both warehouses get the same quantity, 0 to 39, so items 40, 80 and so on stand at
            // zero.
            stock.bind(0, {id, QString::number(i % 40), warehouse});
            stock.run();
        }
        transaction.statement_done();
    }
    transaction.commit();
}

// The name typed and taken back letter by letter, as a cashier searching would.
QStringList typed_names()
{
    // The word has 10 characters, so 50 releases are five rounds, each starting again from the
    // single letter "т".
    const QString word = QStringLiteral("товар 12 м");
    QStringList names;
    while (names.size() < releases)
        for (int length = 1; length <= word.size() && names.size() < releases; ++length)
            names << word.left(length);
    return names;
}

// Takes the list by value, so sorting leaves the caller's order alone. The index is cut down to a
// whole number: of 50 values, share 0.5 picks index 25 and 0.99 picks 49, the slowest. The list
// must not be empty, or the index would be -1.
double percentile(QList<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(share * values.size()))];
}

int run(const TestEnvironment &environment)
{
    environment.installProgramFiles();
    TestDatabase database("sqlite");
    if (!database.open())
        return BenchSupport::failed(bench, database.lastError());
    TPromptSeam seam;
    OrderFixture fixture(database);
    if (!fixture.prepare() || !database.applySchema({"s_warehouse"})
        || !database.exec("INSERT INTO s_warehouse (id,name) VALUES (7,'Основной'),(8,'Второй')"))
        return BenchSupport::failed(bench, "no fixture: " + fixture.error() + database.lastError());
    try {
        fill(database.db());
    } catch (const std::exception &error) {
        return BenchSupport::failed(bench, error.what());
    }
    // The raw statement below is given the same warehouse, 7, so both sides search the same stock.
    warehouseid = 7;
    TFM_REMEAINS window;
    window.resize(1024, 700);
    window.show();
    auto *name = window.findChild<QLineEdit *>("Edit1");
    QList<double> refreshes, raws;
    for (const QString &typed : typed_names()) {
        // The text is set before the clock starts, so only the work set off by the key release is
        // timed.
        name->setText(typed);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed.right(1));
        QElapsedTimer clock;
        clock.start();
        // sendEvent returns after the handlers have run; work that the window only posts for later
        // is not in this time.
        QApplication::sendEvent(name, &release);
        refreshes << double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        QSqlQuery raw = remains_grid_sql(database.db(), {7, typed, {}, {}, false});
        // The row limit is tested before next(), so no row past the 256th is fetched.
        for (int row = 0; row < grid_rows && raw.next(); ++row)
            raw.value(0);
        raws << double(clock.nsecsElapsed()) / 1e6;
    }
    if (!seam.shown.isEmpty())
        return BenchSupport::failed(bench, "shown: " + seam.shown.last().text);
    std::printf("%d items in two warehouses on SQLite, %d key releases of a name search\n", items, releases);
    std::printf("refresh: p50 %7.2f ms  p99 %7.2f ms   the statement raw: p50 %7.2f ms  p99 %7.2f ms\n",
                percentile(refreshes, 0.5), percentile(refreshes, 0.99), percentile(raws, 0.5),
                percentile(raws, 0.99));
    std::printf("remains/p99_ms: %.2f\n", percentile(refreshes, 0.99));
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, run);
}
