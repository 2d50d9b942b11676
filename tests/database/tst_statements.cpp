/*
 * Checks that one SQL text gives the same answer on SQLite and MySQL, and that the helpers which
 * prepare values for it keep their exact output. The shared statements run through a table of rows
 * repeated for each database kind, with dates bound in that kind's own text form. The remaining
 * tests cover the form of NOW(), the date texts, the bulk write statement with its error path, and
 * the escaping of strings.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "platform/SqliteConnection.h"

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A Thursday, so DAYOFWEEK, which counts from Sunday as 1, gives 5. Hour, minute and second all
// differ, so mixed-up parts would show, and the 456 milliseconds must not appear in the date
// texts.
const QDateTime march5(QDate(2026, 3, 5), QTime(9, 7, 3, 456));

// Keeps NULL apart from an empty text, since toString() gives an empty string for both.
QString shown(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("NULL") : value.toString();
}

}

// The statements both engines run: the MySQL-named functions of the SQLite connections and the date texts.
class TestStatements : public QObject
{
    Q_OBJECT
private slots:
    void sharedStatements_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("bound");   // "datetime" or "date": the kind's date text of 5 March 2026 09:07:03
        QTest::addColumn<QString>("expected");
        const struct
        {
            // The texts are plain UTF-8 literals, so those that may hold Cyrillic go through
            // fromUtf8 when the rows are added.
            const char *name, *statement, *bound, *expected;
        } rows[] = {
            {"IF true", "SELECT IF(2,'a','b')", "", "a"},
            {"IF zero", "SELECT IF(0,'a','b')", "", "b"},
            {"IF NULL", "SELECT IF(NULL,'a','b')", "", "b"},
            {"IF text zero", "SELECT IF('0','a','b')", "", "b"},
            {"IF fraction", "SELECT IF(0.5,'a','b')", "", "a"},
            {"IF comparison", "SELECT IF(3>2,'yes','no')", "", "yes"},
            {"IFNULL NULL", "SELECT IFNULL(NULL,'x')", "", "x"},
            {"IFNULL value", "SELECT IFNULL('v','x')", "", "v"},
            {"IFNULL zero", "SELECT IFNULL(0,1)", "", "0"},
            {"CONCAT four", "SELECT CONCAT('[','name',']-','other')", "", "[name]-other"},
            {"CONCAT one", "SELECT CONCAT('a')", "", "a"},
            {"CONCAT number", "SELECT CONCAT('Стол ',5)", "", "Стол 5"},
            {"CONCAT NULL", "SELECT CONCAT('a',NULL,'b')", "", "NULL"},
            {"DAYOFWEEK date text", "SELECT DAYOFWEEK(?)", "datetime", "5"},
            {"DAYOFWEEK Sunday", "SELECT DAYOFWEEK('2026-03-08 10:00:00')", "", "1"},
            {"DAYOFWEEK Saturday", "SELECT DAYOFWEEK('2026-03-07')", "", "7"},
            {"DAYOFWEEK milliseconds", "SELECT DAYOFWEEK('2026-03-05 09:07:03.123')", "", "5"},
            {"DAYOFWEEK NULL", "SELECT DAYOFWEEK(NULL)", "", "NULL"},
            {"HOUR date text", "SELECT HOUR(?)", "datetime", "9"},
            {"MINUTE date text", "SELECT MINUTE(?)", "datetime", "7"},
            {"HOUR milliseconds", "SELECT HOUR('2026-03-05 23:59:58.999')", "", "23"},
            {"MINUTE milliseconds", "SELECT MINUTE('2026-03-05 23:59:58.999')", "", "59"},
            {"HOUR day text", "SELECT HOUR(?)", "date", "0"},
            {"HOUR NULL", "SELECT HOUR(NULL)", "", "NULL"},
            {"MINUTE NULL", "SELECT MINUTE(NULL)", "", "NULL"},
            {"DATE of day text", "SELECT DATE(?)", "date", "2026-03-05"},
            {"HOUR of NOW", "SELECT HOUR(NOW()) BETWEEN 0 AND 23", "", "1"},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                TestDatabase::newRow(kind, row.name)
                    << QString::fromUtf8(row.statement) << QString(row.bound) << QString::fromUtf8(row.expected);
    }

    void sharedStatements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, bound);
        QFETCH(QString, expected);
        TEST_DATABASE_OPEN(database);
        QVariantList values;
        const bool mysql = kind == "mysql";
        // MySQL takes the form with dots, while SQLite's date functions read only the form with
        // dashes. An empty bound leaves the list empty, for statements without a placeholder.
        if (bound == "datetime")
            values << (mysql ? sql_datetime_dot(march5) : sql_datetime_dash(march5));
        else if (bound == "date")
            values << (mysql ? sql_date_dot(march5) : sql_date_dash(march5));
        const QVariant value = database.scalar(statement, values);
        // Looked at before the value, so that a failed statement is not mistaken for a row that
        // expects NULL.
        QVERIFY2(database.lastError().isEmpty(), qPrintable(database.lastError()));
        QCOMPARE(shown(value), expected);
    }

    // NOW() is the local time; the SQLite connections add milliseconds.
    void now_data() { TestDatabase::addKinds(); }
    void now()
    {
        TEST_DATABASE_OPEN(database);
        // NOW() on MySQL has whole seconds, so 09:07:03.9 reads as 09:07:03 and would lie before
        // an exact start time. The two seconds on either side allow for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        // CONCAT makes the result a text on the server, so the driver hands over the characters as
        // they are and not a converted date value.
        const QString text = database.scalar("SELECT CONCAT(NOW(),'')").toString();
        const QDateTime after = QDateTime::currentDateTime().addSecs(2);
        const bool sqlite = kind == "sqlite";
        static const QRegularExpression sqliteForm("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$");
        static const QRegularExpression mysqlForm("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
        QVERIFY2((sqlite ? sqliteForm : mysqlForm).match(text).hasMatch(), qPrintable(text));
        // The first 19 characters reach up to the seconds, which cuts off SQLite's milliseconds
        // and lets one format read both kinds.
        const QDateTime read = QDateTime::fromString(text.left(19), "yyyy-MM-dd hh:mm:ss");
        QVERIFY2(read >= before && read <= after, qPrintable(text));
    }

    void dateTexts_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("datetimeDot");
        QTest::addColumn<QString>("dateDot");
        QTest::addColumn<QString>("datetimeDash");
        QTest::addColumn<QString>("dateDash");
        QTest::newRow("5 March 2026") << march5 << "2026.03.05 09:07:03" << "2026.03.05 00:00:00"
                                      << "2026-03-05 09:07:03" << "2026-03-05 00:00:00";
        // The 999 milliseconds have to be cut, not rounded: rounding up would move the text to the
        // first second of 2000.
        QTest::newRow("end of year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)) << "1999.12.31 23:59:59"
                                     << "1999.12.31 00:00:00" << "1999-12-31 23:59:59" << "1999-12-31 00:00:00";
        // An invalid date gives an empty text in all four forms, not a date of zeros.
        QTest::newRow("invalid") << QDateTime() << "" << "" << "" << "";
    }
    void dateTexts()
    {
        QFETCH(QDateTime, value);
        QTEST(sql_datetime_dot(value), "datetimeDot");
        QTEST(sql_date_dot(value), "dateDot");
        QTEST(sql_datetime_dash(value), "datetimeDash");
        QTEST(sql_date_dash(value), "dateDash");
    }

    // The bulk write statement: texts as they are, an empty one as NULL, and a refused run that raises with the
    // engine's code and leaves the statement usable.
    void writeStatement_data() { TestDatabase::addKinds(); }
    void writeStatement()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(database.exec("CREATE TABLE t_write_probe (id INTEGER PRIMARY KEY, name VARCHAR(40), amount INTEGER)"),
                 qPrintable(database.lastError()));
        // One statement writes two rows, so it has six placeholders to fill before each run.
        TWriteStatement insert(database.db(), "INSERT INTO t_write_probe (id,name,amount) VALUES (?,?,?),(?,?,?)");
        // bind() returns the position after the values it has bound. The inner call fills 0 to 2
        // and returns 3, where the outer call starts the second row.
        insert.bind(insert.bind(0, {"1", "Кофе; 200 мл", ""}), {"2", "", "15"});
        insert.run();
        // IFNULL makes the empty amount visible, as CONCAT with a NULL argument would be NULL as a
        // whole. The semicolon in the name must come through as part of the value.
        QCOMPARE(database.scalar("SELECT CONCAT(name,'|',IFNULL(amount,'NULL')) FROM t_write_probe WHERE id=1").toString(),
                 QString("Кофе; 200 мл|NULL"));
        QVERIFY(database.scalar("SELECT name FROM t_write_probe WHERE id=2").isNull());
        QCOMPARE(database.scalar("SELECT amount+1 FROM t_write_probe WHERE id=2").toInt(), 16);

        // Id 3 is new but id 1 is already there, so the engine refuses the whole statement and row
        // 3 is not kept either.
        insert.bind(insert.bind(0, {"3", "a", "1"}), {"1", "repeated key", "2"});
        try {
            insert.run();
            // Reached only if run() does not throw, so a silently accepted duplicate fails the
            // test.
            QFAIL("a repeated key was written");
        } catch (const ESqlFailure &failure) {
            const QString code = failure.error().nativeErrorCode();
            // SQLite can report an extended code, such as 1555 for a primary key. Its low byte is
            // the general code: 1555 = 6 * 256 + 19.
            if (kind == "sqlite")
                QCOMPARE(SqliteConnection::primaryCode(failure.error()), 19);   // SQLITE_CONSTRAINT
            else
                QCOMPARE(code, QString("1062"));                             // ER_DUP_ENTRY
            QVERIFY2(!failure.error().text().isEmpty(), qPrintable(code));
        }
        // The same statement object is bound and run again after the failure. Id 3 is still free,
        // so the table ends with ids 1 to 4.
        insert.bind(insert.bind(0, {"3", "a", "1"}), {"4", "b", "2"});
        insert.run();
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_write_probe").toInt(), 4);
    }

    void escape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escapeChar");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single quote") << "O'Brien" << "\\" << "O\\'Brien";
        // A quote that already has its escape character stays as it is, so escaping a text twice
        // does not double the backslash.
        QTest::newRow("already escaped") << "O\\'Brien" << "\\" << "O\\'Brien";
        QTest::newRow("line break") << "a\nb" << "\\" << "a\\\nb";
        // With the double quote as the escape character, a quote is escaped by doubling it.
        QTest::newRow("double quote for SQLite") << "say \"hi\"" << "\"" << "say \"\"hi\"\"";
        // The character is added as QChar(1) because in a literal "\x01b" the b would be read as
        // another hex digit.
        QTest::newRow("control character") << QString("a") + QChar(1) + "b" << "\\" << QString("a\\") + QChar(1) + "b";
        QTest::newRow("plain") << "Кофе 200 мл" << "\\" << "Кофе 200 мл";
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QString, escapeChar);
        // The column holds a string but the function takes one character, so each row must give a
        // non-empty escapeChar.
        QTEST(escape_sql_string(text, escapeChar.at(0)), "expected");
    }
};

KUMBREX_TEST_MAIN(TestStatements)
#include "tst_statements.moc"
