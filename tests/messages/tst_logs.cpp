/*
 * Checks where log text ends up: the numbered in-memory screen log, the dated localLog.txt and the
 * z_logs table, and that passwords and tokens are masked in screen lines. Screen lines live in one
 * TScreenLog instance shared by the tests, so init() clears it and the expected numbers restart at
 * 0. Journal rows go through the named "dbLogs" connection, which journal_row() opens, reads back
 * and removes again. Write failures are expected on the screen log, which is where the tests look
 * for them.
 */
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/base/kumbrexLogs.h"
#include "platform/SqliteConnection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// The journal database as the database module opens it: z_logs on the "dbLogs" connection, with its NOW().
void open_journal(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dbLogs");
    db.setDatabaseName(file);
    QVERIFY(db.open());
    // SQLite has no NOW() of its own, and the INSERT of write_journal() calls it, so it must be
    // registered on this very connection before a row is written.
    QVERIFY(SqliteConnection::registerMysqlFunctions(SqliteConnection::handle(db)));
    QSqlQuery query(db);
    QVERIFY(query.exec("CREATE TABLE z_logs (    id           integer PRIMARY KEY NOT NULL,    idlink       "
                       "varchar(50) DEFAULT NULL,    dt           datetime DEFAULT NULL,    ip           bigint DEFAULT "
                       "NULL,    userid       int DEFAULT NULL,    usertype     varchar(50) DEFAULT NULL,    type       "
                       "  int DEFAULT 0,    front_descr  varchar(5000) DEFAULT NULL  )"));
}

// The QSqlDatabase here is a temporary that is gone by the next statement, so removeDatabase()
// finds no copy of the connection held; false keeps database() from reopening it.
void close_journal()
{
    QSqlDatabase::database("dbLogs", false).close();
    QSqlDatabase::removeDatabase("dbLogs");
}

QString last_screen_line()
{
    const QStringList &lines = TScreenLog::instance().lines();
    return lines.isEmpty() ? QString() : lines.last();
}

QStringList local_log_lines()
{
    QFile file(get_user_data_folder() + "localLog.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n');
}

// Group 1 is the text after the time stamp. A line that does not match gives an empty capture,
// which fails the comparison with the expected text.
const QRegularExpression dated_line(R"(^\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d: (.*)$)");

}

class TestLogs : public QObject
{
    Q_OBJECT
private slots:
    void init() { TScreenLog::instance().clear(); }

    void screen_log_numbers_and_empties_above_1000()
    {
        QPlainTextEdit memo;
        TScreenLog::instance().show_in(&memo);
        for (int i = 0; i <= 1000; ++i)
            write_screen_log("строка " + QString::number(i));
        QCOMPARE(TScreenLog::instance().lines().size(), 1001);
        QCOMPARE(TScreenLog::instance().lines().first(), QString("0) строка 0"));
        QCOMPARE(last_screen_line(), QString("1000) строка 1000"));
        QCOMPARE(memo.blockCount(), 1001);

        write_screen_log("после");
        QCOMPARE(TScreenLog::instance().lines(), QStringList{"0) после"});
        QCOMPARE(memo.toPlainText(), QString("0) после"));

        // A scroll area gets its mouse events through the viewport, so the double click is sent
        // there and not to the memo itself.
        QTest::mouseDClick(memo.viewport(), Qt::LeftButton);
        QVERIFY(TScreenLog::instance().lines().isEmpty());
        QVERIFY(memo.toPlainText().isEmpty());
    }

    void memo_shows_lines_written_before_it()
    {
        write_screen_log("до главного окна");
        QPlainTextEdit memo;
        TScreenLog::instance().show_in(&memo);
        QCOMPARE(memo.toPlainText(), QString("0) до главного окна"));
    }

    void worker_lines_reach_main_thread_in_order()
    {
        std::unique_ptr<QThread> worker(QThread::create([] {
            for (int i = 0; i < 50; ++i)
                write_screen_log("синхронизация " + QString::number(i));
        }));
        worker->start();
        // QTRY_COMPARE runs the event loop while it waits, so lines handed over from the worker
        // can arrive; a blocking wait() would not deliver them.
        QTRY_COMPARE(TScreenLog::instance().lines().size(), 50);
        QVERIFY(worker->wait(5000));
        for (int i = 0; i < 50; ++i)
            QCOMPARE(TScreenLog::instance().lines().at(i), QString("%1) синхронизация %1").arg(i));
    }

    void local_log_creates_its_folder_and_appends()
    {
        QDir(get_user_data_folder()).removeRecursively();
        write_local_log("Внесение 100");
        // A null text gives a blank line without a time stamp, as lines[1] shows.
        write_local_log(QString());
        write_local_log("Изъятие 50");
        const QStringList lines = local_log_lines();
        QCOMPARE(lines.size(), 4);   // three lines and the end of the last
        QCOMPARE(dated_line.match(lines[0]).captured(1), QString("Внесение 100"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(dated_line.match(lines[2]).captured(1), QString("Изъятие 50"));
    }

    void local_log_failure_is_reported()
    {
        QDir(get_user_data_folder()).removeRecursively();
        QVERIFY(QDir().mkpath(get_user_data_folder() + "localLog.txt"));   // a folder in the file's place
        write_local_log("Внесение 100");
        QVERIFY(last_screen_line().startsWith("0) Не удалось записать в localLog.txt: "));
        // Takes the folder named localLog.txt away again, or later writes to that file would fail
        // too.
        QDir(get_user_data_folder()).removeRecursively();
    }

    void journal_row_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fromWorker");

        QTest::newRow("double quotes removed, single kept")
            << "Счет \"12\" оплачен 'наличными'" << int(jt_pay) << "Счет 12 оплачен 'наличными'" << false;
        QTest::newRow("from a worker thread") << "Вход в интерфейс \"Кассир\"" << int(jt_interface_enter)
                                              << "Вход в интерфейс Кассир" << true;
    }

    void journal_row()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, stored);
        QFETCH(bool, fromWorker);

        QTemporaryDir folder;
        open_journal(folder.filePath(default_sqlite_file_name + "log"));
        current_emp_id = 17;
        if (fromWorker) {
            std::unique_ptr<QThread> worker(QThread::create([&] { write_journal(text, type); }));
            worker->start();
            QVERIFY(worker->wait(5000));
            // wait() does not run this thread's events; anything the worker posted here is
            // delivered now, before the row is read.
            QCoreApplication::processEvents();
        } else {
            write_journal(text, type);
        }
        current_emp_id = 0;

        QSqlQuery query(QSqlDatabase::database("dbLogs"));
        QVERIFY(query.exec("SELECT front_descr, userid, type, dt FROM z_logs"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), stored);
        QCOMPARE(query.value(1).toInt(), 17);
        QCOMPARE(query.value(2).toInt(), type);
        const QDateTime written = QDateTime::fromString(query.value(3).toString(), "yyyy-MM-dd HH:mm:ss.zzz");
        QVERIFY2(written.isValid(), qPrintable(query.value(3).toString()));
        QVERIFY(qAbs(written.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!query.next());
        QVERIFY(TScreenLog::instance().lines().isEmpty());
        // Releases the SELECT so that the connection can close while query is still in scope.
        query.finish();
        close_journal();
    }

    void journal_failure_goes_to_screen_log()
    {
        // No journal is open in this test, so the insert fails and the statement is logged with
        // its placeholders, not the values.
        write_journal("Открытие смены", jt_shift_open);
        QVERIFY(last_screen_line().startsWith("0) Ошибка при добавлении в журнал действий... "));
        QVERIFY(last_screen_line().endsWith("INSERT INTO z_logs (dt,front_descr,userid,type) VALUES (NOW(),?,?,?)"));
    }

    void secrets_never_reach_a_log_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");

        QTest::newRow("form fields") << "login_ajax.php login=cafe&pass=s3cr3t&remember=1"
                                     << "login_ajax.php login=cafe&pass=***&remember=1";
        QTest::newRow("cookie header") << "Cookie: PHPSESSID=ab12; lang=ru" << "Cookie: ***; lang=ru";
        QTest::newRow("json token") << R"({"token":"xyz","id":5})" << R"({"token":***,"id":5})";
        QTest::newRow("russian") << "Пароль: 1234" << "Пароль: ***";
        // The word alone, with no separator and value after it, is left as it is.
        QTest::newRow("nothing secret") << "Не верный пароль!" << "Не верный пароль!";
    }

    void secrets_never_reach_a_log()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        write_screen_log(text);
        QCOMPARE(last_screen_line(), "0) " + logged);
    }
};

KUMBREX_TEST_MAIN(TestLogs)
#include "tst_logs.moc"
