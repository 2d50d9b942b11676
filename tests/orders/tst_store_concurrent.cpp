/*
 * Starts two child processes that save orders into the same open shift of one MySQL database, then
 * checks that no order, number or line was lost or doubled. The parent prepares the data and opens
 * the shift before the children start, releases both through their standard input, and reads a
 * summary from each one's output. Saves refused by the server are allowed as long as they are
 * reported and made good.
 */
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/touch/PromptSeam.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Two tills saving into one shift of a shared server database.
class TestStoreConcurrent : public QObject
{
    Q_OBJECT

private slots:
    void two_tills()
    {
        TEST_DATABASE(database, "mysql");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        TPromptSeam seam;
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(fixture.open_shift());

        constexpr int each = 50;
        std::unique_ptr<QProcess> tills[2];
        for (auto &till : tills) {
            till = std::make_unique<QProcess>();
            till->start(QStringLiteral(KUMBREX_BINARY_DIR) + "/tests/orders_store_child",
                        {program_dir, database.databaseName(), QString::number(each)});
            QVERIFY2(till->waitForStarted(10000), qPrintable(till->errorString()));
        }
        // Written only after both processes are running, so that the start of the second does not
        // hold back its saves while the first is already at work.
        for (auto &till : tills)
            till->write("go\n");
        int refused = 0;
        static const QRegularExpression summary(QStringLiteral("saved (\\d+) refused (\\d+)"));
        for (auto &till : tills) {
            QVERIFY(till->waitForFinished(120000));
            const QString said = QString::fromUtf8(till->readAllStandardOutput());
            QVERIFY2(till->exitCode() == 0, qPrintable(said + till->readAllStandardError()));
            const QRegularExpressionMatch match = summary.match(said);
            QVERIFY2(match.hasMatch(), qPrintable(said));
            // Refusals do not lower this number: a child must end with all 50 orders saved,
            // however many attempts that took.
            QCOMPARE(match.captured(1).toInt(), each);
            // A save the server refused was rolled back and said why.
            const int refusals = match.captured(2).toInt();
            QCOMPARE(int(said.count("refused: Ошибка выполнения запроса при")), refusals);
            refused += refusals;
        }
        qInfo("saves refused by the server and saved again: %d", refused);
        QCOMPARE(fixture.count("d_order"), 2 * each);
        // 100 different numbers with 100 as the highest mean that 1 to 100 were given out without
        // a gap or a repeat.
        QCOMPARE(database.scalar("SELECT COUNT(DISTINCT idout) FROM d_order").toInt(), 2 * each);
        // idout is cast because text would sort "99" above "100".
        QCOMPARE(database.scalar("SELECT MAX(CAST(idout AS SIGNED)) FROM d_order").toInt(), 2 * each);
        QCOMPARE(fixture.count("t_order"), 2 * each);
        // With 100 orders, 100 lines and no order without a line, each order has exactly one.
        QCOMPARE(fixture.count("d_order", "NOT EXISTS (SELECT 1 FROM t_order t WHERE t.orderid=d_order.id)"), 0);
    }
};

KUMBREX_TEST_MAIN(TestStoreConcurrent)
#include "tst_store_concurrent.moc"
