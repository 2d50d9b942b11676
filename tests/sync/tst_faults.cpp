#include "BackofficeTest.h"
#include "SyncTestSupport.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/SyncRowWriter.h"
#include "core/sync/SyncTableSets.h"
#include "core/sync/U_DM_SYNC.h"

#include <QApplication>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

#include <signal.h>

using namespace SyncTestSupport;

namespace {

const QString data_script = QStringLiteral("/front/php_local/getDataToLocal.php");
const QString list_script = QStringLiteral("/front/php_local/need_download.php");
constexpr int seeded_clients = 300;

int existing_tables(TestDatabase &db)
{
    int found = 0;
    for (const QString &table : SyncTableSets::download_table_set(1))
        found += db.db().tables().contains(table, Qt::CaseInsensitive) ? 1 : 0;
    return found;
}

// The byte offset just after the row-th line break of the text, as UTF-8.
qsizetype offset_after_line(const QByteArray &text, int row)
{
    qsizetype at = -1;
    for (int line = 0; line < row; ++line)
        at = text.indexOf('\n', at + 1);
    return at + 1;
}

}

// The synchronisation on a poor link and under cut power, against the emulator: replies cut short, slow replies
// and a run killed in the middle of its first structure series.
class TestFaults : public TBackofficeTest
{
    Q_OBJECT
private:
    TDM_SYNC sync;

    QByteArray clients_reply(const QString &mark)
    {
        return DM_HTTP->postQuery(data_script, {"type=s_clients", "syncDt=" + mark}, 10000).toUtf8();
    }

    bool seed_clients()
    {
        return backoffice.control({"action=seed_large", "items=0", "menu=0",
                                   "clients=" + QString::number(seeded_clients)});
    }

private slots:
    void init()
    {
        QVERIFY(backoffice.resetSignedOut());
        QVERIFY(backoffice.control({"action=reset_tables"}));
        TScreenLog::instance().clear();
        // The set with s_clients.
        sync_iteration = 1;
    }

    // A reply that stops before its end is a failure: nothing of the table is written and its mark stays, so the
    // next run brings every row.
    void cut_reply_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("extra_bytes");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "on a row boundary") << "cut" << 0;
            TestDatabase::newRow(kind, "inside a row") << "cut" << 25;
            TestDatabase::newRow(kind, "chunked, inside a row") << "cut_chunked" << 25;
        }
    }
    void cut_reply()
    {
        QFETCH(QString, fault);
        QFETCH(int, extra_bytes);
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        sync.sync(db.db());
        const int clients_before = count(db, "s_clients");
        const QString mark_before = option(db, "s_clients");
        QVERIFY(!mark_before.isEmpty());
        QVERIFY(seed_clients());
        const QByteArray whole = clients_reply(mark_before);
        const qsizetype cut_at = offset_after_line(whole, seeded_clients / 2) + extra_bytes;
        QVERIFY(cut_at > 0 && cut_at < whole.size());
        TScreenLog::instance().clear();

        QVERIFY(backoffice.setFault(data_script, fault, QString::number(cut_at), 1));
        sync.sync(db.db());
        QCOMPARE(count(db, "s_clients"), clients_before);
        QCOMPARE(option(db, "s_clients"), mark_before);
        QCOMPARE(screen_lines_with("ERROR! Ошибка! При POST запросе=").size(), 1);
        QCOMPARE(screen_lines_with(data_script).size(), 1);

        sync.sync(db.db());
        QCOMPARE(count(db, "s_clients"), clients_before + seeded_clients);
        QVERIFY(option(db, "s_clients") > mark_before);
    }

    // The time-out is one of inactivity: a reply that keeps coming arrives whole however long it takes, one that
    // stalls for longer than the time-out fails.
    void slow_reply_data() { TestDatabase::addKinds(); }
    void slow_reply()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        QVERIFY2(db.applySchema({"s_clients"}), qPrintable(db.lastError()));
        QVERIFY(seed_clients());
        const QByteArray whole = clients_reply("0");
        // About ten pieces, 100 ms apart: the whole reply takes three times the time-out.
        const int piece = int(whole.size() / 10 + 1);
        QVERIFY(backoffice.setFault(data_script, "slow", QString("%1:100").arg(piece), 1));
        const QString slow = DM_HTTP->postQuery(data_script, {"type=s_clients", "syncDt=0"}, 300);
        QCOMPARE(slow.toUtf8(), whole);
        QVERIFY(sync.insertToBase(SyncRowText::reply_lines(slow), "s_clients", db.db()));
        QCOMPARE(count(db, "s_clients"), seeded_clients + 8);

        QVERIFY(backoffice.setFault(data_script, "slow", QString("%1:1000").arg(whole.size()), 1));
        QCOMPARE(DM_HTTP->postQuery(data_script, {"type=s_clients", "syncDt=0"}, 300), QString("empty"));
        QCOMPARE(screen_lines_with("Read timed out.").size(), 1);
    }

    // A run killed half-way through the first structure series leaves some tables; the next run makes the rest.
    void killed_structure_series_data() { TestDatabase::addKinds(); }
    void killed_structure_series()
    {
        TEST_DATABASE_OPEN(db);
        const bool mysql = kind == "mysql";
        if (mysql) {
            // The tenth recorded line sleeps inside its write, where the child is killed.
            QVERIFY(db.exec("CREATE TABLE t_probe_count (n int NOT NULL)"));
            QVERIFY(db.exec("INSERT INTO t_probe_count VALUES (0)"));
            QVERIFY2(db.exec("CREATE TRIGGER t_probe_hold AFTER UPDATE ON c_base FOR EACH ROW BEGIN "
                             "IF NEW.key_name='base_version' THEN UPDATE t_probe_count SET n=n+1; "
                             "IF (SELECT n FROM t_probe_count)=10 THEN DO SLEEP(120); END IF; END IF; END"),
                     qPrintable(db.lastError()));
        }
        QProcess child;
        child.start(QStringLiteral(KUMBREX_BINARY_DIR) + "/tests/sync_structure_child",
                    {kind, program_dir, db.databaseName(), backoffice.url()});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        if (mysql) {
            const auto sleeping = [&db] {
                return db.scalar("SELECT ID FROM information_schema.PROCESSLIST WHERE DB=? AND STATE='User sleep'",
                                 {db.databaseName()});
            };
            QTRY_VERIFY_WITH_TIMEOUT(!sleeping().isNull() || child.state() != QProcess::Running, 60000);
            const QVariant held = sleeping();
            QVERIFY2(!held.isNull(), qPrintable("exit code " + QString::number(child.exitCode())));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(db.exec("KILL " + QString::number(held.toLongLong())));
            QVERIFY(db.exec("DROP TRIGGER t_probe_hold"));
        } else {
            QByteArray said;
            while (!said.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
                said += child.readAllStandardOutput();
            QVERIFY2(said.contains("ready"), qPrintable("exit code " + QString::number(child.exitCode())));
            ::kill(pid_t(child.processId()), SIGKILL);
        }
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const int left = existing_tables(db);
        QVERIFY2(left > 0 && left < int(SyncTableSets::download_table_set(1).size()), qPrintable(QString::number(left)));
        QVERIFY(option(db, "base_version").toInt() > 0);

        // The next start and run.
        DM_BASE->disconnectDB();
        QVERIFY2(db.connect(), qPrintable(db.lastError()));
        QVERIFY(sign_in(db));
        sync.sync(db.db());
        QCOMPARE(existing_tables(db), int(SyncTableSets::download_table_set(1).size()));
        QCOMPARE(count(db, "s_items"), 18);
        QVERIFY(db.db().record("d_order").contains("save_count"));
    }

    // A table list that is no list, and an empty table answer, each leave one line and write nothing.
    void malformed_answers_data() { TestDatabase::addKinds(); }
    void malformed_answers()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY(sign_in(db));
        QVERIFY(backoffice.setFault(list_script, "garbage", QString(), 1));
        sync.sync(db.db());
        QCOMPARE(screen_lines_with("Ответ на запрос списка таблиц не распознан").size(), 1);
        QVERIFY(backoffice.requests(data_script).isEmpty());
        QVERIFY(backoffice.requests("/front/php_local/delete_.php").isEmpty());

        QVERIFY(backoffice.setFault(list_script, "answer", "s_location;*", 1));
        QVERIFY(backoffice.setFault(data_script, "answer", QString(), 1));
        sync.sync(db.db());
        QCOMPARE(screen_lines_with("Пустой ответ сервера... ").size(), 1);
        QCOMPARE(count(db, "s_location"), 0);
        QVERIFY(option(db, "s_location").isEmpty());
    }
};

KUMBREX_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
