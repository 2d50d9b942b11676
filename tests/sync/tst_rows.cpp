#include "SyncTestSupport.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/base/kumbrexLogs.h"

#include <QApplication>
#include <QtTest>

namespace {

using namespace SyncTestSupport;

// The back office's edit mark number n, in its date-and-time form.
QString edit_mark(int n)
{
    return QString("2026-03-01 10:00:00.%1").arg(n, 6, 10, QChar('0'));
}

// A header and rows of s_location ("id;name;pointid;mark"), one row per id from first to last.
QStringList location_rows(int first, int last, const QString &name = "Зал")
{
    QStringList lines = {"id;name;pointid;dt_edit"};
    for (int id = first; id <= last; ++id)
        lines << QString("%1;%2 %1;101;%3").arg(id).arg(name, edit_mark(id));
    return lines;
}

// A table of our own with a unique column, so that an update can be made to fail on both kinds.
bool create_probe_table(TestDatabase &db)
{
    return db.exec(db.kind() == "sqlite"
                       ? "CREATE TABLE t_sync_probe (id INTEGER NOT NULL, name TEXT, code TEXT, PRIMARY KEY (id), "
                         "UNIQUE (code))"
                       : "CREATE TABLE t_sync_probe (id int(11) NOT NULL, name varchar(255) DEFAULT NULL, "
                         "code varchar(50) DEFAULT NULL, PRIMARY KEY (id), UNIQUE KEY code (code)) ENGINE=InnoDB");
}

}

class TestRows : public QObject
{
    Q_OBJECT
private:
    TDM_SYNC sync;

    bool write(TestDatabase &db, const QStringList &response, const QString &table)
    {
        return sync.insertToBase(response, table, db.db());
    }

private slots:
    void init() { TScreenLog::instance().clear(); }

    void text_format_data() { TestDatabase::addKinds(); }
    void text_format()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(db.applySchema({"s_location"}), qPrintable(db.lastError()));
        // Header names match the local columns whatever their letter case; the first field is the id.
        QVERIFY(write(db,
                      {"ID;Name;POINTID;dt_edit", "", "7;a<.,>b;;" + edit_mark(1), "   ",
                       "8;x<enter>y;101;" + edit_mark(2), "9;;5;" + edit_mark(3)},
                      "s_location"));
        QCOMPARE(db.scalar("SELECT name FROM s_location WHERE id=7").toString(), QString("a;b"));
        QVERIFY(db.scalar("SELECT pointid FROM s_location WHERE id=7").isNull());
        QCOMPARE(db.scalar("SELECT name FROM s_location WHERE id=8").toString(), QString("x\r\ny"));
        QCOMPARE(db.scalar("SELECT pointid FROM s_location WHERE id=8").toInt(), 101);
        QVERIFY(db.scalar("SELECT name FROM s_location WHERE id=9").isNull());
        QCOMPARE(count(db, "s_location"), 3);
        QCOMPARE(option(db, "s_location"), edit_mark(3));
        QCOMPARE(screen_lines_with("Загружено в s_location: строк 3 (добавлено 3, обновлено 0)").size(), 1);

        QVERIFY(write(db, {"id;name;pointid;dt_edit", "11;Терраса;101;2026-03-01 10:00:00.000001"}, "s_location"));
        QCOMPARE(option(db, "s_location"), QString("2026-03-01 10:00:00.000001"));
    }

    void inserts_in_groups_data() { TestDatabase::addKinds(); }
    void inserts_in_groups()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(db.applySchema({"s_location"}), qPrintable(db.lastError()));
        QVERIFY(write(db, location_rows(1, 65), "s_location"));
        QCOMPARE(count(db, "s_location"), 65);
        // One line for the table, not one per statement.
        QCOMPARE(TScreenLog::instance().lines().size(), 1);
        QCOMPARE(screen_lines_with("Загружено в s_location: строк 65 (добавлено 65, обновлено 0)").size(), 1);
        QCOMPARE(option(db, "s_location"), edit_mark(65));
    }

    void updates_data() { TestDatabase::addKinds(); }
    void updates()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(db.applySchema({"s_location", "s_items", "d_balance_total"}), qPrintable(db.lastError()));
        QVERIFY(write(db, location_rows(1, 3), "s_location"));
        // New rows gathered before a last row that updates are written too.
        QVERIFY(write(db, location_rows(4, 5) << "2;Переименован;102;" + edit_mark(99), "s_location"));
        QCOMPARE(count(db, "s_location"), 5);
        QCOMPARE(db.scalar("SELECT name FROM s_location WHERE id=2").toString(), QString("Переименован"));
        QCOMPARE(db.scalar("SELECT pointid FROM s_location WHERE id=2").toInt(), 102);
        QCOMPARE(option(db, "s_location"), edit_mark(99));
        QCOMPARE(screen_lines_with("Загружено в s_location: строк 3 (добавлено 2, обновлено 1)").size(), 1);

        // The search copy is upper-cased with Cyrillic on insert and follows a renaming.
        const QString items = "id;parentid;isgroup;name;articul;dt_edit";
        QVERIFY(write(db, {items, "5;0;0;чай;A1;" + edit_mark(1)}, "s_items"));
        QCOMPARE(db.scalar("SELECT search_item_name FROM s_items WHERE id=5").toString(), QString("ЧАЙ"));
        QVERIFY(write(db, {items, "5;0;0;Кофе с молоком;A1;" + edit_mark(2)}, "s_items"));
        QCOMPARE(db.scalar("SELECT search_item_name FROM s_items WHERE id=5").toString(), QString("КОФЕ С МОЛОКОМ"));

        // d_balance_total is keyed by its client.
        QVERIFY(write(db, {"clientid;id;points;deposit;dt_edit", "40;1;10;500;" + edit_mark(1)}, "d_balance_total"));
        QVERIFY(write(db, {"clientid;id;points;deposit;dt_edit", "40;1;25;750;" + edit_mark(2)}, "d_balance_total"));
        QCOMPARE(count(db, "d_balance_total"), 1);
        QCOMPARE(db.scalar("SELECT points FROM d_balance_total WHERE clientid=40").toDouble(), 25.0);
    }

    void repeated_id_data() { TestDatabase::addKinds(); }
    void repeated_id()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(db.applySchema({"s_location"}), qPrintable(db.lastError()));
        QVERIFY(write(db,
                      {"id;name;pointid;dt_edit", "1;first;101;" + edit_mark(1), "2;other;101;" + edit_mark(2),
                       "1;second;101;" + edit_mark(3)},
                      "s_location"));
        QCOMPARE(count(db, "s_location"), 2);
        QCOMPARE(db.scalar("SELECT name FROM s_location WHERE id=1").toString(), QString("second"));
        QCOMPARE(option(db, "s_location"), edit_mark(3));
    }

    // A row of another width than its header would shift values into the wrong columns, and a mark that is no date
    // and time would be sent back as one: the row is refused, the mark not stored, and the old mark stays.
    void refused_rows_and_marks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("odd_row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("log");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "field too many") << "2;Веранда;101;7;" + edit_mark(2) << 2
                                                          << "Таблица s_location: отклонено строк 1, первая - строка 2";
            TestDatabase::newRow(kind, "field too few") << "2;Веранда;" + edit_mark(2) << 2
                                                         << "Таблица s_location: отклонено строк 1, первая - строка 2";
            TestDatabase::newRow(kind, "mark of a column") << "2;Веранда;101;101" << 3
                                                            << "Отметка таблицы s_location не сохранена";
        }
    }
    void refused_rows_and_marks()
    {
        QFETCH(QString, odd_row);
        QFETCH(int, rows);
        QFETCH(QString, log);
        TEST_DATABASE_OPEN(db);
        QVERIFY2(db.applySchema({"s_location"}), qPrintable(db.lastError()));
        DM_BASE->set_option("s_location", edit_mark(0), db.db());
        // The odd row comes last for the mark case, so that its mark is the one to store.
        const QStringList response =
            rows == 3 ? QStringList{"id;name;pointid;dt_edit", "1;Зал;101;" + edit_mark(1), "3;Бар;101;" + edit_mark(3),
                                    odd_row}
                      : QStringList{"id;name;pointid;dt_edit", "1;Зал;101;" + edit_mark(1), odd_row,
                                    "3;Бар;101;" + edit_mark(3)};
        QVERIFY(!write(db, response, "s_location"));
        QCOMPARE(count(db, "s_location"), rows);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM s_location WHERE pointid=101").toInt(), rows);
        QCOMPARE(option(db, "s_location"), edit_mark(0));
        QCOMPARE(screen_lines_with(log).size(), 1);
    }

    void failing_statement_data() { TestDatabase::addKinds(); }
    void failing_statement()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(create_probe_table(db), qPrintable(db.lastError()));
        QVERIFY(db.exec("INSERT INTO t_sync_probe (id, name, code) VALUES (100, 'old', 'A'), (101, 'other', 'B')"));
        DM_BASE->set_option("t_sync_probe", "old-mark", db.db());
        QStringList response = {"id;name;code;dt_edit"};
        for (int id = 1; id <= 39; ++id)
            response << QString("%1;row %1;c%1;m%1").arg(id);
        // The fortieth row updates row 100 to the code that row 101 holds.
        response << "100;changed;B;m40";
        for (int id = 41; id <= 60; ++id)
            response << QString("%1;row %1;c%1;m%1").arg(id);
        QVERIFY(!write(db, response, "t_sync_probe"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM t_sync_probe WHERE id<100").toInt(), 30);
        QCOMPARE(db.scalar("SELECT name FROM t_sync_probe WHERE id=100").toString(), QString("old"));
        QCOMPARE(option(db, "t_sync_probe"), QString("old-mark"));
        QCOMPARE(screen_lines_with("Ошибка при выполнении запроса на вставку в t_sync_probe, ").size(), 1);
    }

    void refused_header_data() { TestDatabase::addKinds(); }
    void refused_header()
    {
        TEST_DATABASE_OPEN(db);
        QVERIFY2(db.applySchema({"s_location"}), qPrintable(db.lastError()));
        DM_BASE->set_option("s_location", "kept", db.db());
        // A column the local table lacks refuses the table; a header alone writes nothing.
        QVERIFY(!write(db, {"id;name;nosuch;dt_edit", "1;a;b;m1"}, "s_location"));
        QVERIFY(write(db, {"id;name;pointid;dt_edit"}, "s_location"));
        QCOMPARE(count(db, "s_location"), 0);
        QCOMPARE(option(db, "s_location"), QString("kept"));
        QCOMPARE(screen_lines_with("nosuch").size(), 1);
        // A table that is not there raises to the caller.
        QVERIFY_THROWS_EXCEPTION(std::exception, write(db, {"id;name;dt_edit", "1;a;m"}, "s_missing"));
    }
};

KUMBREX_TEST_MAIN(TestRows)
#include "tst_rows.moc"
