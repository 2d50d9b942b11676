// The material movements of 20 000 items answered by the emulator and loaded into SQLite by the report window (the
// post, the checks of every line and the table replaced in one transaction), beside a plain prepared insert of the
// same rows in one transaction.
#include "BenchSupport.h"
#include "OrderFixture.h"
#include "TestDatabase.h"

#include "core/base/RegistrySettings.h"
#include "core/point/U_CONFIG.h"
#include "payment/U_FM_MATERIAL_REPORT.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

// Also the row count expected back from the table, so a change here carries through to the check
// after the load.
constexpr int lines_count = 20000;
constexpr int runs = 3;
constexpr const char *bench = "bench_material";

double best_ms(const std::function<void()> &step)
{
    return BenchSupport::best_ms(runs, step);
}

QStringList movement_lines()
{
    QStringList lines;
    for (int i = 1; i <= lines_count; ++i) {
        const QString item = QString::number(i);
        lines << item + ";7;Основной склад;1;Закуп товара;1;шт;10;250.5;2505;" + item + ";250.5;" + item
                     + ";5;250.5;1252.5;" + (i % 10 ? "3;250.5;751.5" : ";;");
    }
    return lines;
}

const char *const insert_statement =
    "INSERT INTO temp_material (item_id,warehouseid,warehousename,typeinoutid,typeinoutname,measureid,measurename,"
    "before_quantity,before_costprice,before_costsum,after_quantity,after_costprice,after_costsum,income_quantity,"
    "income_costprice,income_costsum,outcome_quantity,outcome_costprice,outcome_costsum) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// The rows as plain values, the numbers already numbers.
QList<QVariantList> plain_rows(const QStringList &lines)
{
    QList<QVariantList> rows;
    for (const QString &line : lines) {
        QVariantList row;
        const QStringList fields = line.split(';');
        for (int i = 0; i < fields.size(); ++i)
            row << (i == 2 || i == 4 || i == 6 ? QVariant(fields[i]) : QVariant(fields[i].toDouble()));
        rows << row;
    }
    return rows;
}

int run(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    environment.installProgramFiles();
    TestBackoffice backoffice;
    if (!backoffice.open())
        return BenchSupport::failed(bench, backoffice.error());
    TestDatabase database("sqlite");
    if (!database.open())
        return BenchSupport::failed(bench, database.lastError());
    TPromptSeam seam;
    OrderFixture fixture(database);
    if (!fixture.prepare() || !database.applySchema({"temp_material"}))
        return BenchSupport::failed(bench, "no fixture: " + fixture.error() + database.lastError());
    backoffice.pointWorkstation();
    set_registry_value("login", TestBackoffice::demoLogin());
    set_registry_value("pass", TestBackoffice::demoPassword());
    // The same 7 is the second field of each line and the key given to the emulator, so the three
    // have to change together.
    warehouseid = 7;
    const QStringList lines = movement_lines();
    // The sign-in is tried only after the emulator has accepted the lines.
    if (!backoffice.control({"action=report_rows", "script=/front/php_local/get_material_report_data.php",
                             "key=7", "lines=" + lines.join('\n')})
        || !DM_HTTP->auth(DM_BASE->dbConnect()))
        return BenchSupport::failed(bench, "the emulator did not take the lines or the sign-in failed");

    bool loaded = true;
    // A run covers building the window, the update and destroying the window. After one failed
    // update, && skips begin_update in the later runs, which would then look very fast, so the
    // time counts only if loaded is still true below.
    const double load = best_ms([&] {
        TFM_MATERIAL_REPORT window;
        loaded = loaded && window.begin_update();
    });
    // The window has loaded the same lines in three runs, so exactly 20 000 rows also shows that
    // each run replaced the table; appending would have left 60 000.
    const int stored = database.scalar("SELECT COUNT(*) FROM temp_material").toInt();
    if (!loaded || stored != lines_count || !seam.shown.isEmpty())
        return BenchSupport::failed(bench, QString("loaded %1 rows of %2").arg(stored).arg(lines_count));

    // Splitting the lines and parsing the numbers happens before the clock, so the plain insert is
    // timed for database work alone.
    const QList<QVariantList> rows = plain_rows(lines);
    const QSqlDatabase db = DM_BASE->dbConnect();
    // The delete belongs to the timed transaction because the table is full at the start of each
    // run, first from the window and then from the run before.
    const double raw = best_ms([&] {
        TTransaction transaction(db);
        run_query(db, "DELETE FROM temp_material");
        TPreparedStatement insert(db, insert_statement);
        for (const QVariantList &row : rows)
            insert.run(row);
        transaction.commit();
    });
    std::printf("%d movement lines, best of %d runs on SQLite\n", lines_count, runs);
    std::printf("answer to last row: %8.1f ms   plain prepared insert: %8.1f ms\n", load, raw);
    // A load of 300 ms against a plain insert of 150 ms prints 2.00.
    std::printf("material/raw: %.2f\n", load / raw);
    return 0;
}

}

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        return BenchSupport::failed(bench, error.what());
    }
}
