// Goods receipts against the back-office emulator on both database kinds: the work lines and their marks, the save
// with its conduct field and JSON, the local copy rewritten under the back office's id, and failures that change
// nothing.
#include "BackofficeTest.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WarehouseSignIn.h"

#include "backroom/U_DM_DELIVERY.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Key under which the emulator logs and disturbs calls: the tests pass it to requests() to read
// what was sent and to setFault() to spoil an answer.
const QString script = QString::fromLatin1(TDM_DELIVERY::warehouse_script);
// Stored header and lines first, then the tmp_ work copies. The tests pass the whole list to
// applySchema before they touch the store.
const QStringList receipt_tables = {"d_receipt", "t_receipt", "tmp_d_receipt", "tmp_t_receipt"};

// Rows of a statement as "a|b|c" texts.
QStringList rows(TestDatabase &database, const QString &statement)
{
    QStringList out;
    QSqlQuery query(database.db());
    // A failing statement answers one "error: ..." row, so a comparison fails showing the
    // database's own text instead of an empty list.
    if (!query.exec(statement))
        return {"error: " + query.lastError().text()};
    while (query.next()) {
        QStringList values;
        // Values go through double so that both database kinds give the same text: a decimal 7.500
        // reads "7.5" and NULL reads "null". Select numeric columns only, since a text that is no
        // number would read "0"; idlink works because the tests store "77". QString::number keeps
        // six significant digits, so larger ids would lose digits.
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.value(i).isNull() ? "null" : QString::number(query.value(i).toDouble()));
        out << values.join('|');
    }
    return out;
}

// These values come back in the JSON that new_document_saved expects (idlink 77, clientid 4, the
// note), so a change here needs the same change there.
TDM_DELIVERY::THeader demo_header()
{
    TDM_DELIVERY::THeader header;
    header.dt = QDateTime(QDate(2026, 12, 27), QTime(9, 30));
    header.employeeid = 1;
    header.organizationid = 1;
    header.clientid = 4;
    header.warehouseid = 1;
    header.type_inout = 1;
    header.idlink = "77";
    header.note = "Поставка";
    return header;
}

}

// Each database test opens the kind named by its data row, applies the tables, drives the shared
// store and then reads the tables back with plain SQL. Tests that save also sign in first, and
// they inspect what the emulator received or make it fail. The rules test needs neither, as it
// compares results of static functions.
class TestReceipts : public TBackofficeTest
{
    Q_OBJECT

    TDM_DELIVERY store;

    bool sign_in(TestDatabase &database) { return sign_in_fresh(backoffice, database); }

    // A new document of one line, 7.5 over 3 of the croissant, ready to save.
    int new_document()
    {
        // Line id 0 asks save_line for a new line; the other arguments are document, item,
        // quantity, measure and sum. The sum 7.5 over quantity 3 is what makes the price 2.5 in
        // the JSON.
        const int id = store.init_create();
        store.save_line(0, id, 21, "3", 1, "7.5");
        store.update_header(id, demo_header());
        return id;
    }

private slots:
    // The functions under test run while the rows are built, so rules() only compares two texts;
    // booleans are turned into "1" and "0" for that.
    void rules_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("price 7.5 over 3") << TDM_DELIVERY::line_price(7.5, 3) << "2.5";
        // The price is the shortest text that reads back as the same double: 1/3 needs sixteen
        // digits, while 6000/10 is plain "600" with no decimal part.
        QTest::newRow("price shortest exact") << TDM_DELIVERY::line_price(1, 3) << "0.3333333333333333";
        QTest::newRow("whole price") << TDM_DELIVERY::line_price(6000, 10) << "600";
        // The arguments are ticked, new, and stored as conducted. Only an unticked document that
        // is both stored and conducted yields "cancel"; a new one yields "none" even with the last
        // flag set. post_receipt_document takes the new flag before the tick, so the two orders
        // must not be mixed.
        QTest::newRow("ticked") << TDM_DELIVERY::conduct_field(true, false, false) << "conduct";
        QTest::newRow("stored conducted, unticked") << TDM_DELIVERY::conduct_field(false, false, true) << "cancel";
        QTest::newRow("stored open, unticked") << TDM_DELIVERY::conduct_field(false, false, false) << "none";
        QTest::newRow("new, unticked") << TDM_DELIVERY::conduct_field(false, true, true) << "none";
        // Any number other than zero counts as true, also as text; 0.5 would be lost if the value
        // were cut to an integer first.
        for (const QVariant &value : {QVariant(true), QVariant("true"), QVariant(1), QVariant("2"), QVariant(0.5)})
            QTest::newRow(qPrintable("true: " + value.toString())) << QString::number(TDM_DELIVERY::reads_true(value))
                                                                   << "1";
        // Text that is neither a number nor "true" reads as false, and so does an invalid
        // QVariant.
        for (const QVariant &value : {QVariant(false), QVariant("false"), QVariant(0), QVariant("0"), QVariant("x"),
                                      QVariant()})
            QTest::newRow(qPrintable("false: " + value.toString()))
                << QString::number(TDM_DELIVERY::reads_true(value)) << "0";
    }
    void rules()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // Steps on the work lines of document 1: "add:item:qty:sum", "change:line:qty:sum", "delete:line", "all",
    // "open" (stored document 1 of two lines 5 and 6); the lines left as "id|is_saved|quantity|total" and the total.
    void lines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("total");
        for (const QString &kind : TestDatabase::kinds()) {
            // New ids start above the highest line id of the stored and work tables together: the
            // stored lines end at 9, so these become 10 and 11. The quantity "1,5" shows that a
            // decimal comma is accepted, and the total is 1200 + 900 = 2100.
            TestDatabase::newRow(kind, "new lines above both tables")
                << QStringList{"add:21:2:1200", "add:21:1,5:900"} << QStringList{"10|0|2|1200", "11|0|1.5|900"}
                << "2100";
            // Mark 0 is a line the back office does not know yet; changing its quantity and sum
            // must not turn it into a stored one.
            TestDatabase::newRow(kind, "a new line changed stays new")
                << QStringList{"add:21:2:1200", "change:10:3:1800"} << QStringList{"10|0|3|1800"} << "1800";
            // A line with mark 0 is removed outright, not marked. With no line left the header's
            // total becomes NULL, not 0.
            TestDatabase::newRow(kind, "a new line deleted goes")
                << QStringList{"add:21:2:1200", "delete:10"} << QStringList{} << "null";
            TestDatabase::newRow(kind, "stored lines changed and deleted")
                << QStringList{"open", "change:5:4:2400", "delete:6"} << QStringList{"5|1|4|2400", "6|2|1|600"}
                << "2400";
            TestDatabase::newRow(kind, "all deleted, new lines dropped, then one added")
                << QStringList{"open", "add:21:1:600", "all", "add:21:2:500"}
                << QStringList{"5|2|2|1200", "6|2|1|600", "10|0|2|500"} << "500";
        }
    }
    void lines()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema(receipt_tables));
        QVERIFY(database.exec("INSERT INTO d_receipt (id, total, conducted) VALUES (1, 1800, 0)"));
        QVERIFY(database.exec("INSERT INTO t_receipt (id, documentid, itemid, quantity, total) VALUES "
                              "(5, 1, 21, 2, 1200), (6, 1, 21, 1, 600), (9, 2, 21, 1, 600)"));
        // The new document gets the id after stored document 1. The work header is then renumbered
        // to 1 so that steps without "open" address the same document as those with it.
        QCOMPARE(store.init_create(), 2);
        QVERIFY(database.exec("UPDATE tmp_d_receipt SET id = 1"));
        // Changed lines keep item 21 and measure 1, so a step carries just line, quantity and sum.
        // The last branch takes every word not matched above: a misspelt step would delete all
        // lines.
        for (const QString &step : steps) {
            const QStringList part = step.split(':');
            if (part[0] == "open")
                store.open_document(1);
            else if (part[0] == "add")
                store.save_line(0, 1, part[1].toInt(), part[2], 1, part[3]);
            else if (part[0] == "change")
                store.save_line(part[1].toInt(), 1, 21, part[2], 1, part[3]);
            else if (part[0] == "delete")
                store.delete_line(1, part[1].toInt());
            else
                store.delete_all(1);
        }
        QCOMPARE(rows(database, "SELECT id, is_saved, quantity, total FROM tmp_t_receipt ORDER BY id"), lines);
        QCOMPARE(rows(database, "SELECT total FROM tmp_d_receipt"), QStringList{total});
    }

    void refused_line_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("sum");
        for (const QString &kind : TestDatabase::kinds()) {
            // A quantity must be a number other than zero, and the sum must be a number too; each
            // row breaks one of these and leaves the other value good.
            TestDatabase::newRow(kind, "quantity 0") << "0" << "100";
            TestDatabase::newRow(kind, "quantity abc") << "abc" << "100";
            TestDatabase::newRow(kind, "sum abc") << "1" << "abc";
            TestDatabase::newRow(kind, "empty quantity") << "" << "100";
        }
    }
    void refused_line()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, sum);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema(receipt_tables));
        const int id = store.init_create();
        // The refusal arrives as an exception, and the count after it proves that no half-made
        // line was written before the throw.
        QVERIFY_THROWS_EXCEPTION(TDM_DELIVERY::ELineRefused, store.save_line(0, id, 21, quantity, 1, sum));
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM tmp_t_receipt").toInt(), 0);
    }

    // A new document goes with no conduct, an empty iddoc, "front" and its lines as "add"; it comes back under
    // the back office's id, and a document synchronised meanwhile under the work id stays.
    void new_document_saved_data() { TestDatabase::addKinds(); }
    void new_document_saved()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema(receipt_tables));
        QVERIFY(sign_in(database));
        const int id = new_document();
        QCOMPARE(id, 1);
        // Inserted only after the work document has taken id 1; earlier, init_create would have
        // answered 2 and the two ids would not collide.
        QVERIFY(database.exec("INSERT INTO d_receipt (id, total, conducted) VALUES (1, 50, 0)"));
        // Drops what signing in may have sent, so that the indexes into the sent requests below
        // start at the save.
        QVERIFY(backoffice.clearRequests());
        QString message;
        QVERIFY2(store.post_receipt_document("save", id, true, false, false, &message)
                     == TDM_DELIVERY::TPostResult::Saved,
                 qPrintable(message));
        const QList<TestBackoffice::Request> sent = backoffice.requests(script);
        // A successful save makes two calls: the document itself, then a request for its lines by
        // the id the back office gave it.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].fieldNames(), (QStringList{"document", "conduct", "iddoc", "operation", "fields"}));
        QCOMPARE(sent[0].field("conduct"), QString("none"));
        QCOMPARE(sent[0].field("iddoc"), QString());
        const QString fields = sent[0].field("fields");
        // Only the start and the end of the JSON are compared; the date text and the employee and
        // organisation between them are left open.
        QVERIFY2(fields.startsWith("{\"idout\":\"front\",\"idlink\":\"77\",\"dt\":\""), qPrintable(fields));
        // The price is not stored by the test but worked out from sum and quantity, 7.5 / 3 = 2.5.
        // The line goes as "add" because its mark is 0.
        QVERIFY2(fields.endsWith("\"warehouseid\":\"1\",\"clientid\":\"4\",\"type_inout\":\"1\",\"note\":\"Поставка\",\"t_receipt\":"
                                 "{\"1\":{\"itemid\":\"21\",\"quantity\":\"3\",\"measureid\":\"1\",\"multip\":\"\",\"price\":\"2.5\","
                                 "\"total\":\"7.5\",\"id\":\"1\",\"op\":\"add\"}}}"),
                 qPrintable(fields));
        const int stored = store.saved_document_id();
        // The back office's id must differ from work id 1, or the checks below could not tell a
        // rewritten copy from one kept under the work id.
        QVERIFY(stored > 2);
        QCOMPARE(sent[1].field("childid"), QString::number(stored));
        // Row 1 keeps its total of 50 and its empty fields, which shows that the save did not
        // overwrite the synchronised document. The new row carries the back office's id in both id
        // and idout.
        QCOMPARE(rows(database, "SELECT id, idout, idlink, clientid, total, conducted FROM d_receipt ORDER BY id"),
                 (QStringList{"1|null|null|null|50|0", QString("%1|%1|77|4|7.5|0").arg(stored)}));
        QCOMPARE(rows(database, "SELECT documentid, itemid, quantity, total FROM t_receipt"),
                 (QStringList{QString("%1|21|3|7.5").arg(stored)}));
    }

    // Conducting a stored document, then saving it unticked, cancels the conduct; its line goes as "change".
    void conduct_and_cancel_data() { TestDatabase::addKinds(); }
    void conduct_and_cancel()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema(receipt_tables));
        QVERIFY(sign_in(database));
        const int id = new_document();
        // The flags are new, ticked and not conducted before, so the document goes with "conduct"
        // and its local copy ends with conducted 1.
        QCOMPARE(store.post_receipt_document("save", id, true, true, false), TDM_DELIVERY::TPostResult::Saved);
        const int stored = store.saved_document_id();
        QCOMPARE(database.scalar("SELECT conducted FROM d_receipt WHERE id=?", {stored}).toInt(), 1);
        // Reopening loads the stored copy into the work tables, which gives the line its stored
        // mark; that is why it is then sent as "change" and not "add".
        store.open_document(stored);
        QVERIFY(backoffice.clearRequests());
        QCOMPARE(store.post_receipt_document("save", stored, false, false, true), TDM_DELIVERY::TPostResult::Saved);
        const TestBackoffice::Request sent = backoffice.requests(script).first();
        QCOMPARE(sent.field("conduct"), QString("cancel"));
        QCOMPARE(sent.field("iddoc"), QString::number(stored));
        QVERIFY2(sent.field("fields").contains("\"op\":\"change\""), qPrintable(sent.field("fields")));
        QCOMPARE(database.scalar("SELECT conducted FROM d_receipt WHERE id=?", {stored}).toInt(), 0);
        // The count shows that the second save replaced the local line rather than adding another
        // beside it.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_receipt WHERE documentid=?", {stored}).toInt(), 1);
    }

    // Failures leave the local copy and the work tables as they were.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        // The last part is how many calls to the script pass before the fault begins: 0 spoils the
        // save itself, 1 lets it through and spoils the request for the lines.
        QTest::addColumn<QStringList>("fault");   // kind, value, after
        QTest::addColumn<int>("result");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "refused") << QStringList{"answer", "{\"accept\":\"false\"}", "0"}
                                                  << int(TDM_DELIVERY::TPostResult::Refused);
            TestDatabase::newRow(kind, "unreadable") << QStringList{"garbage", "", "0"}
                                                     << int(TDM_DELIVERY::TPostResult::Failed);
            // The back office has already accepted the document here, yet the local copy must
            // still stay empty, so nothing may be written before the lines have arrived.
            TestDatabase::newRow(kind, "lines request failing") << QStringList{"status", "500", "1"}
                                                                << int(TDM_DELIVERY::TPostResult::Failed);
            // The answer says accepted, but "x" cannot become a local id. That counts as Failed,
            // not Refused, since the back office did not turn the document down.
            TestDatabase::newRow(kind, "idout no whole number")
                << QStringList{"answer",
                               "{\"accept\":\"true\",\"gridrow\":{\"id\":\"7\",\"idout\":\"x\",\"idlink\":\"\",\"conducted\":\"0\","
                               "\"dt\":\"\",\"employeeid\":\"1\",\"organizationid\":\"1\",\"clientid\":\"4\",\"warehouseid\":\"1\","
                               "\"type_inout\":\"1\",\"total\":\"7.5\",\"note\":\"\"}}",
                               "0"}
                << int(TDM_DELIVERY::TPostResult::Failed);
        }
    }
    void failures()
    {
        QFETCH(QStringList, fault);
        QFETCH(int, result);
        TEST_DATABASE_OPEN(database);
        // The messages checked below are caption texts, so the dictionary must be loaded first.
        // QFile::copy does not overwrite and its answer is not checked; the load on the next line
        // is what has to succeed.
        QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR "/dic.csv"), program_dir + "/dic.csv");
        QVERIFY(dictionary_loaded = load_caption_dictionary());
        QVERIFY(database.applySchema(receipt_tables));
        QVERIFY(sign_in(database));
        const int id = new_document();
        // Set after signing in and after the document is ready, so that the fault meets the save
        // alone.
        QVERIFY(backoffice.setFault(script, fault[0], fault[1], -1, fault[2].toInt()));
        QString message;
        QCOMPARE(int(store.post_receipt_document("save", id, true, true, false, &message)), result);
        // A refusal has one fixed message, while a failure starts with a fixed phrase and goes on
        // with the cause, so only its beginning is compared.
        if (result == int(TDM_DELIVERY::TPostResult::Refused))
            QCOMPARE(message, QString("Управленческая часть не приняла документ."));
        else
            QVERIFY2(message.startsWith("Ошибка сохранения документа прихода: "), qPrintable(message));
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_receipt").toInt(), 0);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM t_receipt").toInt(), 0);
        // The line still has mark 0 with its quantity and sum, so the same document can be saved
        // again after the failure.
        QCOMPARE(rows(database, "SELECT id, is_saved, quantity, total FROM tmp_t_receipt"),
                 QStringList{"1|0|3|7.5"});
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM tmp_d_receipt").toInt(), 1);
    }
};

KUMBREX_TEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
