// The label scales upload on SQLite with 20 000 goods with PLU codes (half weighed, every tenth by its item card's
// PLU only).
// 1. The goods query alone.
// 2. The upload window opened (query and grid).
// 3. "Сформировать CSV файл": the lines built, shown in Memo1 and written.
// Last line: "scales/csv_ms: X", the median of step 3.
#include "BenchSupport.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "backroom/ScalesUpload.h"
#include "backroom/U_FM_UPLOAD_MASSA_K.h"
#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Seeds the goods and then times three steps of growing scope: the goods query, building the
// upload window, and a click on its CSV button. Everything happens in run, which works in a
// temporary directory so that the written file can be found and its size checked there. An
// exception from the seeding or from a measured step becomes a failed exit code.
constexpr int goods = 20000;
// An odd number of runs leaves one middle value for the median.
constexpr int runs = 7;

int fail(const QString &text)
{
    return BenchSupport::failed("bench_scales", text);
}

using BenchSupport::print;

double median_ms(const std::function<void()> &work)
{
    return BenchSupport::median_ms(runs, work);
}

int run()
{
    TestDatabase database("sqlite");
    if (!database.open() || !database.applySchema({"s_items", "s_items_plu", "t_menu_items"}))
        return fail(database.lastError());
    TPromptSeam seam;
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // t_menu_items is created but stays empty: the goods are seeded into s_items, and this flag is
    // set before they are read.
    use_items_as_menu = true;
    try {
        const QSqlDatabase db = DM_BASE->dbConnect();
        TTransaction transaction(db);
        TWriteStatement items(db, "INSERT INTO s_items (id, parentid, isgroup, name, price, weight, mark_deleted, "
                                  "plu, idout) VALUES (?, 0, 0, ?, ?, ?, 0, ?, ?)");
        TWriteStatement plus(db, "INSERT INTO s_items_plu (id, item_id, name) VALUES (?, ?, ?)");
        for (int id = 1; id <= goods; ++id) {
            // Each item has its code in one place only: items 10, 20 and so on carry it in
            // s_items.plu, the other 18 000 in a row of s_items_plu.
            const bool own_plu = id % 10 == 0;
            // Prices run from 0.5 to 996.5, so item 1 costs 1.5 and item 997 costs 0.5; odd ids
            // get weight 1.
            items.bind(0, {QString::number(id), QString("Товар весовой №%1").arg(id), QString::number(id % 997 + 0.5),
                           QString::number(id % 2), own_plu ? QString::number(id) : QString(), QString::number(id)});
            items.run();
            if (!own_plu) {
                plus.bind(0, {QString::number(id), QString::number(id), QString::number(id)});
                plus.run();
            }
        }
        transaction.commit();
        print(QString("seeded %1 goods with PLU codes").arg(goods));

        const double query_ms = median_ms([] { ScalesUpload::read_goods(); });
        print(QString("goods query alone, median: %1 ms").arg(query_ms, 0, 'f', 2));
        // The form is destroyed at the end of each run, so the time covers building it and tearing
        // it down.
        const double open_ms = median_ms([] { TFM_UPLOAD_MASSA_K form; });
        print(QString("window opened (query and grid), median: %1 ms").arg(open_ms, 0, 'f', 2));
        TFM_UPLOAD_MASSA_K form;
        auto *make = form.findChild<QPushButton *>("btn_make_csv");
        // The window is built once, outside the timing, and the click returns after the button's
        // handler has run.
        const double csv_ms = median_ms([make] { QTest::mouseClick(make, Qt::LeftButton); });
        // Expects at least 40 bytes per item, 800 000 in all. A missing file has size 0 and fails
        // here too.
        if (QFileInfo(QDir::current().filePath(ScalesUpload::file_name)).size() < goods * 40)
            return fail("the file was not written");
        print(QString("scales/csv_ms: %1").arg(csv_ms, 0, 'f', 2));
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    return BenchSupport::run_local(argc, argv, [](const TestEnvironment &) { return run(); });
}
