/*
 * Runs the database module against real SQLite files and a real MySQL server, then checks what is
 * left in the files, the tables and the prompts. Tests that need a database prepare it through
 * TEST_DATABASE, or TEST_DATABASE_OPEN where it must be connected already, and then reach it
 * through the shared DM_BASE. Answers to questions are queued in a TPromptSeam before the call
 * that asks, because the call returns after the answer is used. The module also reads globals and
 * stored settings such as sqlite_file_name, base_type and new_base_created, so tests set them just
 * before the call they affect.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. Callers for whom this
// matters check the size or the contents afterwards.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncation leaves no tail of a longer old file behind the new bytes. The file closes when the
// function returns, so the next reader finds everything written. A failing check here returns from
// this helper, not from the test that called it, though the test is still marked as failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Random bytes stand for a file that is no database: SQLite expects a fixed 16-byte text at the
// start, which random data practically cannot produce. The bound of 256 is exclusive, giving 0 to
// 255. Fresh contents at each call also let a test tell one damaged file from another.
QByteArray garbage(int size)
{
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A real SQLite file whose catalogue reads fine but one of whose table pages is overwritten.
void writeDamagedDatabase(const QString &path)
{
    {
        // The handle and the query live in their own block because Qt wants no user of a
        // connection left when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged_source");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("CREATE TABLE z_logs (id integer PRIMARY KEY, front_descr text)"));
        // 400 rows of 200 hex characters make about 80,000 bytes, near 20 pages of 4096, so the
        // page overwritten below lies well inside the file.
        QVERIFY(query.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400) "
                           "INSERT INTO z_logs SELECT i, hex(randomblob(100)) FROM n"));
        db.close();
    }
    QSqlDatabase::removeDatabase("damaged_source");
    QByteArray bytes = readBytes(path);
    QVERIFY(bytes.size() > 8 * 4096);
    // Bytes 16384 to 20479 are the fifth page at a page size of 4096. The first page, with the
    // header and the catalogue, stays intact, and the file keeps its length. So the file still
    // opens as a database, and the damage shows when the table's pages are read.
    bytes.replace(4 * 4096, 4096, QByteArray(4096, char(0xAA)));
    writeBytes(path, bytes);
}

// The files set aside under prefix, without their -wal and -shm companions.
QStringList setAsideFiles(const QString &prefix)
{
    // The star matches whatever follows the prefix, so several files set aside on one day are
    // found together. Full paths are returned, ready for readBytes.
    const QFileInfo info(prefix);
    QStringList found;
    for (const QString &name : QDir(info.path()).entryList({info.fileName() + "*"}, QDir::Files))
        if (!name.endsWith("-wal") && !name.endsWith("-shm"))
            found << info.path() + "/" + name;
    return found;
}

// Day first, as in 05.03.2026. It has to match the date in the names of files set aside, since the
// tests search by that prefix.
QString today()
{
    return QDate::currentDate().toString("dd.MM.yyyy");
}

QString pragma(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery query(db);
    return query.exec("PRAGMA " + name) && query.next() ? query.value(0).toString() : QString("<failed>");
}

// An empty table counts as existing, because success of the statement is what matters and no row
// is fetched. The name is joined into the text since SQL cannot bind a table name.
bool tableExists(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    return query.exec("SELECT 1 FROM " + table + " LIMIT 1");
}

// The kind is passed separately from the database, so a test can store a kind that cannot connect
// while the other settings stay right.
void storeConnectionSettings(const TestDatabase &database, const QString &kind)
{
    set_registry_value("base_type", kind);
    set_registry_value("base_user_name", database.server().user);
    set_registry_value("base_user_pass", database.server().password);
    set_registry_value("base_name", database.databaseName());
    set_registry_value("server", database.server().host);
    set_registry_value("server_port", database.server().port);
}

}

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data,
// calling init before each run.
class TestConnections : public QObject
{
    Q_OBJECT
private slots:
    // The flag is global and opening a fresh database sets it, so without this reset a test could
    // see the value left by the one before.
    void init() { new_base_created = false; }

    // A fresh program folder gets the main database with c_base and the journal with z_logs, both in WAL mode.
    void freshFolder_data() { TestDatabase::addKinds(); }
    void freshFolder()
    {
        // The macro also supplies kind, which is used below without a fetch of its own.
        TEST_DATABASE_OPEN(database);
        QVERIFY(new_base_created);
        // The default differs from the expected value, so "-1" can only come from a stored row.
        QCOMPARE(DM_BASE->get_option("base_version", "missing", database.db()), QString("-1"));
        QVERIFY(QFile::exists(database.journalPath()));
        QVERIFY(tableExists(DM_BASE->dbLogs(), "z_logs"));
        QList<QSqlDatabase> sqliteConnections{DM_BASE->dbLogs()};
        if (kind == "sqlite") {
            QVERIFY(QFile::exists(database.sqlitePath()));
            sqliteConnections << database.db();
        }
        // WAL mode is kept in the file, but synchronous belongs to a connection, so it is read
        // through the connections the program itself uses.
        for (const QSqlDatabase &db : sqliteConnections) {
            QCOMPARE(pragma(db, "journal_mode"), QString("wal"));
            QCOMPARE(pragma(db, "synchronous"), QString("2"));   // FULL
        }

        // The next start finds the table and creates nothing; it adds the upload's count to the back office's
        // d_order, which lacks it.
        QVERIFY2(database.applySchema({"d_order"}), qPrintable(database.lastError()));
        // Shows that the column is absent beforehand; otherwise the last check would pass even if
        // the second start added nothing.
        QVERIFY(!database.db().record("d_order").contains("save_count"));
        new_base_created = false;
        QVERIFY(DM_BASE->checkConfigTable(database.databaseName(), kind));
        QVERIFY(!new_base_created);
        QVERIFY(database.db().record("d_order").contains("save_count"));
    }

    // A write on the main connection waits while another connection holds the write lock, and goes through once
    // it is free, instead of failing at once as busy.
    void writeWaitsForTheLock()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        QVERIFY(database.exec("CREATE TABLE lock_probe (id integer)"));
        // The semaphores fix the order: the holder reports that it has the lock, then waits for
        // permission to finish. This guarantees that the lock is taken before the main thread
        // tries to write.
        QSemaphore held;
        QSemaphore release;
        bool holderOk = false;
        // Qt allows a connection to be used only on the thread that created it, so the holder
        // opens its own there. The inner block ends the query and the handle before the connection
        // is removed by name.
        std::unique_ptr<QThread> holder(QThread::create([&] {
            {
                QSqlError error;
                QSqlDatabase other = DM_BASE->dbConnect2().open("lock_holder", &error);
                QSqlQuery query(other);
                holderOk = query.exec("BEGIN IMMEDIATE") && query.exec("INSERT INTO lock_probe VALUES (1)");
                held.release();
                release.acquire();
                // Keeps the lock a little longer after the permission, so the main thread's insert
                // normally arrives while it is still held and has to wait.
                QThread::msleep(50);
                holderOk = holderOk && query.exec("COMMIT");
            }
            QSqlDatabase::removeDatabase("lock_holder");
        }));
        holder->start();
        held.acquire();
        // Permission comes before the insert. The other way round, the insert would wait for a
        // lock whose holder waits for this thread, until the insert timed out.
        release.release();
        QVERIFY2(database.exec("INSERT INTO lock_probe VALUES (2)"), qPrintable(database.lastError()));
        // Only after the thread has ended may holderOk be read. Both rows are then counted, the
        // holder's and the one that waited.
        holder->wait();
        QVERIFY(holderOk);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM lock_probe").toInt(), 2);
    }

    // An SQLite c_base without "base_version" gets "-1"; a MySQL one is left as it is.
    void missingBaseVersion_data() { TestDatabase::addKinds(); }
    void missingBaseVersion()
    {
        TEST_DATABASE_OPEN(database);
        // Opening the fresh database has set the flag. Clearing it lets the last check show that a
        // missing row alone is not taken for a new database.
        new_base_created = false;
        QVERIFY(database.exec("DELETE FROM c_base WHERE key_name='base_version'"));
        QVERIFY(DM_BASE->checkConfigTable(database.databaseName(), kind));
        // "absent" is the default given to the read, so getting it back on MySQL means that no row
        // was added.
        QCOMPARE(DM_BASE->get_option("base_version", "absent", database.db()),
                 QString(kind == "sqlite" ? "-1" : "absent"));
        QVERIFY(!new_base_created);
    }

    // A MySQL c_base of an older version, with 50 characters for the values, is widened.
    void oldMysqlConfigTable()
    {
        TEST_DATABASE(database, "mysql");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        QVERIFY(database.exec("DROP TABLE c_base"));
        QVERIFY(database.exec("CREATE TABLE c_base (id int NOT NULL AUTO_INCREMENT, key_name varchar(50) NOT NULL "
                              "UNIQUE, key_value varchar(50) NOT NULL, PRIMARY KEY (id))"));
        QVERIFY(database.exec("INSERT INTO c_base (key_name,key_value) VALUES ('base_version','12')"));
        QVERIFY(DM_BASE->checkConfigTable(database.databaseName(), "mysql"));
        // 300 Cyrillic letters do not fit a column of 50 characters, so the value survives only if
        // the column was widened. Reading "12" afterwards shows that the existing row was kept.
        const QString protectedValue = QString(300, QChar(0x0416));
        DM_BASE->set_option("web_kassa_token", protectedValue, database.db());
        QCOMPARE(DM_BASE->get_option("web_kassa_token", QString(), database.db()), protectedValue);
        QCOMPARE(DM_BASE->get_option("base_version", QString(), database.db()), QString("12"));
    }

    // A server without the named database asks; "Да" creates it (utf8mb4, binary collation) and connects.
    void missingServerDatabase_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("Да") << true;
        QTest::newRow("Нет") << false;
    }
    void missingServerDatabase()
    {
        QFETCH(bool, create);
        TEST_DATABASE(database, "mysql");
        TPromptSeam seam;
        seam.queue(create ? TPromptAnswer::yes() : TPromptAnswer::no());
        const auto &server = database.server();
        // The result must equal create: agreement ends in a connection, refusal in false.
        QCOMPARE(DM_BASE->connectToDB("mysql", server.user, server.password, database.databaseName(), server.host,
                                      server.port),
                 create);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, "База " + database.databaseName() + " не найдена! Хотите создать?");
        QCOMPARE(seam.shown[0].mode, QString("dlg"));
        // Connects to the server without naming a database, so the catalogue can be asked even
        // when the database was not created. A missing row is then the expected answer to "Нет".
        QVERIFY(DM_BASE->connectToServer(server.user, server.password, server.host, server.port));
        QSqlQuery query(DM_BASE->dbConnect());
        query.prepare("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM INFORMATION_SCHEMA.SCHEMATA "
                      "WHERE SCHEMA_NAME=?");
        query.addBindValue(database.databaseName());
        QVERIFY(query.exec());
        QCOMPARE(query.next(), create);
        if (create) {
            QCOMPARE(query.value(0).toString(), QString("utf8mb4"));
            QCOMPARE(query.value(1).toString(), QString("utf8mb4_bin"));
        }
    }

    // An unsupported kind is refused without a question and without an open connection. A module
    // of its own keeps DM_BASE out of the test.
    void unknownKind()
    {
        TPromptSeam seam;
        TDM_BASE module;
        QVERIFY(!module.connectToDB("oracle", "u", "p", "db", "127.0.0.1", "3306"));
        QVERIFY(seam.shown.isEmpty());
        QVERIFY(!module.dbConnect().isOpen());
    }

    // "Да" sets the damaged file aside with its -wal under a new name each time and opens a fresh one.
    void damagedMainFile()
    {
        TEST_DATABASE(database, "sqlite");
        TPromptSeam seam;
        const QString prefix = database.sqlitePath() + ".bak" + today();
        // Maps each file set aside to the bytes it had, main file followed by -wal. The pair is
        // compared as one text, so a lost or altered companion shows as well.
        QMap<QString, QByteArray> expected;
        // Two rounds on the same date force a second name. Round 0 leaves one file aside and round
        // 1 two, and the first is compared again to show that the second did not overwrite it.
        for (int round = 0; round < 2; ++round) {
            const QByteArray main = garbage(8192), wal = garbage(3000);
            writeBytes(database.sqlitePath(), main);
            writeBytes(database.sqlitePath() + "-wal", wal);
            seam.queue(TPromptAnswer::yes());
            QVERIFY2(database.connect(), qPrintable(database.lastError()));
            QCOMPARE(seam.shown.last().text,
                     QString("Файл базы данных поврежден, хотите создать новый? Если нажмете нет, то будет "
                             "предоставлен выбор для подключения к другому типу БД."));
            const QStringList aside = setAsideFiles(prefix);
            QCOMPARE(aside.size(), round + 1);
            // A path already in the map keeps its bytes from the earlier round; the one new path
            // gets this round's.
            for (const QString &path : aside)
                if (!expected.contains(path))
                    expected[path] = main + wal;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                QCOMPARE(readBytes(it.key()) + readBytes(it.key() + "-wal"), it.value());
            }
            QVERIFY(tableExists(database.db(), "c_base"));
            // Closes the fresh database so that the next round can overwrite its file and connect
            // from the start.
            DM_BASE->disconnectDB();
        }
        QCOMPARE(seam.shown.size(), 2);
    }

    // "Нет" leaves the damaged file alone and gives false.
    void damagedMainFileKept()
    {
        TEST_DATABASE(database, "sqlite");
        TPromptSeam seam;
        seam.queue(TPromptAnswer::no());
        const QByteArray main = garbage(8192);
        writeBytes(database.sqlitePath(), main);
        // This test calls connectToDB directly, and for SQLite the file is chosen by this global,
        // not by the arguments, which are all empty.
        sqlite_file_name = database.databaseName();
        QVERIFY(!DM_BASE->connectToDB("sqlite", {}, {}, {}, {}, {}));
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(readBytes(database.sqlitePath()), main);
        // The prefix carries no date here, so a copy set aside under any date would be found.
        QVERIFY(setAsideFiles(database.sqlitePath() + ".bak").isEmpty());
    }

    // A damaged journal is set aside unchanged, and a fresh journal with an empty z_logs takes its place.
    void damagedJournal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "not a database") << false;
            TestDatabase::newRow(kind, "fails its integrity check") << true;
        }
    }
    void damagedJournal()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        TEST_DATABASE(database, kind);
        TPromptSeam seam;
        QVERIFY(database.createDatabase());
        // The two kinds of damage are noticed at different points: random bytes are not accepted
        // as a database at all, while the other file opens and fails only when its pages are
        // checked.
        if (readable)
            writeDamagedDatabase(database.journalPath());
        else
            writeBytes(database.journalPath(), garbage(10000));
        // Read back from the disk because the damaged database is built by a helper that does not
        // return its bytes.
        const QByteArray old = readBytes(database.journalPath());
        QVERIFY2(database.connect(), qPrintable(database.lastError()));
        const QStringList aside = setAsideFiles(database.journalPath() + ".corrupted_" + today());
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readBytes(aside[0]), old);
        QSqlQuery query(DM_BASE->dbLogs());
        QVERIFY(query.exec("SELECT count(*) FROM z_logs"));
        QVERIFY(query.next());
        // The damaged database was filled with 400 rows, so zero shows a new table, not the old
        // file carried on.
        QCOMPARE(query.value(0).toInt(), 0);
        QCOMPARE(pragma(DM_BASE->dbLogs(), "journal_mode"), QString("wal"));
    }

    // Everything up to the first dot is dropped and "log" is added to the rest; without a dot the
    // whole text is used. If the rest is no plain file name, the default name takes its place:
    // "kassa1.../x" leaves "../x" and "kassa1..hidden" leaves ".hidden", and both are refused.
    void journalName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("workplace and account") << "kassa1.acme" << "acmelog";
        QTest::newRow("account only") << "acme" << "acmelog";
        QTest::newRow("empty") << "" << "log";
        QTest::newRow("first dot only") << "kassa1.acme.kz" << "acme.kzlog";
        QTest::newRow("Cyrillic") << "kassa1.Кафе-1" << "Кафе-1log";
        QTest::newRow("parent folder") << "kassa1.../x" << default_sqlite_file_name + "log";
        QTest::newRow("separator") << "kassa1.a/b" << default_sqlite_file_name + "log";
        QTest::newRow("hidden") << "kassa1..hidden" << default_sqlite_file_name + "log";
    }
    // The name is worked out from the stored setting by a static method, so no database has to be
    // open.
    void journalName()
    {
        QFETCH(QString, stored);
        set_registry_value("sqlite_base_name", stored);
        QTEST(TDM_BASE::journal_file_name(), "expected");
    }

    // A main file name that is not a plain name is replaced by the default name.
    void unsafeMainFileName()
    {
        TDM_BASE module;
        // No TestDatabase prepares the folder here, so the global is set by hand before the module
        // builds the path from it.
        program_dir = resolve_program_dir();
        sqlite_file_name = "../outside";
        QVERIFY(module.connectToDB("sqlite", {}, {}, {}, {}, {}));
        // The global itself is replaced, not just the path used, so later readers of it see the
        // default name too.
        QCOMPARE(sqlite_file_name, default_sqlite_file_name);
        QCOMPARE(module.dbConnect().databaseName(), program_dir + "/" + default_sqlite_file_name);
        QVERIFY(!QFile::exists(program_dir + "/../outside"));
        // After the reset no thread can open the old database again from its definition.
        QVERIFY(module.dbConnect2().isValid());
        module.disconnectDB();
        QVERIFY(!module.dbConnect2().isValid());
        QVERIFY(!module.db_connect_print().isValid());
        // Done after disconnectDB, when the files are no longer in use. A default database left in
        // the folder would be found by a later run. Companions that do not exist are simply
        // skipped.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(program_dir + "/" + default_sqlite_file_name + suffix);
    }

    // The watchdog asks while the database is lost: "Да" reconnects, "Нет" ends; it asks again after a
    // failed attempt.
    void watchdog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answers");     // one letter per question: y or n
        QTest::addColumn<bool>("reachable");      // the stored settings reach the database
        QTest::addColumn<bool>("rearmed");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "reconnects") << "y" << true << true;
            TestDatabase::newRow(kind, "ends") << "n" << true << false;
            // With settings that reach nothing, the first "y" leads to a failed attempt and a
            // second question, the second "y" to a third, and "n" ends it: three prompts in all.
            TestDatabase::newRow(kind, "asks again") << "yyn" << false << false;
        }
    }
    void watchdog()
    {
        QFETCH(QString, answers);
        QFETCH(bool, reachable);
        QFETCH(bool, rearmed);
        TEST_DATABASE_OPEN(database);
        // In the unreachable case the kind "none" is stored, so reconnecting from the settings
        // fails although the database itself is there.
        storeConnectionSettings(database, reachable ? kind : "none");
        const QString expectedKind = reachable ? kind : "none";
        TPromptSeam seam;
        for (QChar answer : answers)
            seam.queue(answer == 'y' ? TPromptAnswer::yes() : TPromptAnswer::no());

        // Healthy: nothing is asked. The kind, which a running synchronisation reads, is rewritten only when its
        // setting changed.
        const QChar *kindText = base_type.constData();
        // The timer's handler is called directly, so the test does not wait the five seconds
        // between checks.
        DM_BASE->tmr_check_connTimer();
        QVERIFY(seam.shown.isEmpty());
        QCOMPARE(base_type.constData() == kindText, expectedKind == kind);
        QVERIFY(DM_BASE->tmr_check_conn->isActive());
        QCOMPARE(DM_BASE->tmr_check_conn->interval(), 5000);

        // The server ends the session, or the file's connection goes away.
        if (kind == "mysql") {
            // The id has to come from the main connection, since it names the session that the
            // second connection ends.
            const QString id = database.scalar("SELECT CONNECTION_ID()").toString();
            QSqlError error;
            QSqlDatabase other = DM_BASE->dbConnect2().open("killer", &error);
            QVERIFY2(QSqlQuery(other).exec("KILL " + id), qPrintable(error.text()));
            TDM_BASE::remove_connection(other);
            // Qt still reports the connection as open after the server has ended it, so isOpen
            // cannot reveal the loss; a statement has to be tried.
            QVERIFY(DM_BASE->dbConnect().isOpen());
        } else {
            DM_BASE->dbConnect().close();
        }
        // Returns after all the queued questions have been answered, so the prompts can be counted
        // at once.
        DM_BASE->tmr_check_connTimer();
        QCOMPARE(seam.shown.size(), int(answers.size()));
        QVERIFY(seam.shown[0].text.startsWith("Отсутвует подключение к Базе данных!\n"));
        QVERIFY(seam.shown[0].text.endsWith("Нажмите \"Нет\", чтобы закрыть программу."));
        QCOMPARE(DM_BASE->tmr_check_conn->isActive(), rearmed);
        QCOMPARE(QSqlQuery(DM_BASE->dbConnect()).exec("SELECT 1"), rearmed);
        QCOMPARE(base_type, expectedKind);
        // The unreachable case leaves "none" in the global, so the real kind is put back before
        // the test ends.
        base_type = kind;
    }

    // The synchronisation thread's own connections, opened on that thread, get the same treatment.
    void threadConnections_data() { TestDatabase::addKinds(); }
    void threadConnections()
    {
        TEST_DATABASE_OPEN(database);
        QStringList results;
        // The thread only collects texts, and the main thread compares them after it has ended: a
        // failing check inside the lambda would leave the lambda and not the test.
        QThread *thread = QThread::create([&results] {
            QSqlDatabase main = DM_BASE->ConnectSync("test_sync");
            QSqlDatabase logs = DM_BASE->ConnectSyncLogs("test_sync_logs");
            for (QSqlDatabase *db : {&main, &logs}) {
                QSqlQuery query(*db);
                // IFNULL turns NULL into b and CONCAT joins it to a, giving "ab" on both
                // connections. If the statement fails, the error text takes its place and appears
                // in the failed comparison.
                results << (query.exec("SELECT CONCAT('a', IFNULL(NULL,'b'))") && query.next()
                                ? query.value(0).toString()
                                : query.lastError().text());
            }
            results << pragma(logs, "journal_mode");
            // Removed on the thread that opened them, once the queries of the loop are gone.
            TDM_BASE::remove_connection(main);
            TDM_BASE::remove_connection(logs);
        });
        thread->start();
        QVERIFY(thread->wait(20000));
        delete thread;
        QCOMPARE(results, QStringList({"ab", "ab", "wal"}));
        QVERIFY(!QSqlDatabase::contains("test_sync"));
        QVERIFY(!QSqlDatabase::contains("test_sync_logs"));
    }
};

// The moc file is included after this line because the class with Q_OBJECT is declared in a source
// file, not in a header.
KUMBREX_TEST_MAIN(TestConnections)
#include "tst_connections.moc"
