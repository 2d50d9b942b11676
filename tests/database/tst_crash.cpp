/*
 * Kills a second process in the middle of an uncommitted transaction and checks that the database
 * comes back with the committed rows alone. The parent fills crash_rows and commits, the child
 * changes those rows and adds more, and its "ready" tells the parent when to kill it. The parent
 * then disconnects and connects again, so that recovery runs through the usual start.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <signal.h>

namespace {

// Used both to fill the table and as the count expected after the crash.
constexpr int saved = 2000;

// Writes on the main connection, so the row belongs to whatever transaction is open there.
bool insertRow(const QString &payload)
{
    QSqlQuery query(DM_BASE->dbConnect());
    query.prepare("INSERT INTO crash_rows (payload) VALUES (?)");
    query.addBindValue(payload);
    return query.exec();
}

}

// A workstation killed in the middle of a large transaction leaves a readable database without any of the
// transaction's rows.
class TestCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedMidTransaction_data() { TestDatabase::addKinds(); }
    void killedMidTransaction()
    {
        TEST_DATABASE_OPEN(database);
        const bool sqlite = kind == "sqlite";
        QVERIFY2(database.exec(sqlite ? "CREATE TABLE crash_rows (id integer PRIMARY KEY AUTOINCREMENT, "
                                        "payload text NOT NULL)"
                                      : "CREATE TABLE crash_rows (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                        "payload text NOT NULL) ENGINE=InnoDB"),
                 qPrintable(database.lastError()));
        // Enough saved rows that the child's changes to them spill out of its page cache.
        QVERIFY(DM_BASE->start_transaction());
        for (int row = 0; row < saved; ++row)
            QVERIFY(insertRow("saved " + QString::number(row) + QString(400, 'y')));
        // Must come before the child starts: these rows have to be committed to survive, and an
        // open SQLite transaction here would block the child's writes.
        QVERIFY(DM_BASE->commit_transaction());

        QProcess child;
        child.start(QStringLiteral(KUMBREX_BINARY_DIR) + "/tests/database_crash_child",
                    {kind, program_dir, database.databaseName()});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        QByteArray said;
        // Ends at "ready", when the child stops, or after 30 seconds without output. Output may
        // arrive in pieces, so it is gathered before it is searched.
        while (!said.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("ready"), qPrintable("exit code " + QString::number(child.exitCode()) + ": "
                                                    + QString::fromUtf8(child.readAllStandardError())));
        if (sqlite)   // the uncommitted pages already reached the file
            QVERIFY(QFileInfo(database.sqlitePath() + "-wal").size() > 1000000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        // Confirms that the signal ended the child, not a normal return.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The next start opens the database as usual and finds only the committed rows.
        DM_BASE->disconnectDB();
        QVERIFY2(database.connect(), qPrintable(database.lastError()));
        if (sqlite)
            QVERIFY(DM_BASE->checkIntegrity(database.db()));
        QCOMPARE(database.scalar("SELECT count(*) FROM crash_rows").toInt(), saved);
        // The child puts "changed " in front of the old texts, so a change that survived would
        // lower this count even if the total were right.
        QCOMPARE(database.scalar("SELECT count(*) FROM crash_rows WHERE payload LIKE 'saved %'").toInt(), saved);
        QVERIFY(DM_BASE->start_transaction());
        // A new write shows that no lock of the killed process is left.
        QVERIFY(insertRow("after the crash"));
        QVERIFY(DM_BASE->commit_transaction());
        QCOMPARE(database.scalar("SELECT count(*) FROM crash_rows").toInt(), saved + 1);
    }
};

KUMBREX_TEST_MAIN(TestCrash)
#include "tst_crash.moc"
