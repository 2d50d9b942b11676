/*
 * Runs upload_documents against an emulated back office and checks both ends: the posts the
 * emulator received, and the cloud ids left in the workstation's own tables. A test opens a
 * database, calls prepare(), seeds rows through UploadSeed, may set a fault on one of the
 * emulator's scripts, runs upload() and compares. The emulator is one member shared by the tests,
 * opened before the first and closed after the last. Several tests run upload() again, because a
 * second run shows what the first left unsent and whether a document is delivered twice. The _data
 * methods repeat their cases for the database kinds that TestDatabase offers.
 */
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UploadFixture.h"
#include "UploadSeed.h"

#include "core/database/U_DM_BASE.h"
#include "core/sync/U_SYNC_UPLOAD.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

// A fault set on this path makes the internet check fail before a document is posted, while a
// fault on upload_script spoils the answer to the post itself.
const QString inet_script = QStringLiteral("/front/php_local/inet_status.php");
const QString upload_script = QStringLiteral("/front/php_local/recieveDoc.php");

// Fills in the parts of an expected text that are known only at run time. "{link:1}" becomes the
// idlink that shift 1 holds in the database: with 500 stored there, "change_id":"{link:1}" turns
// into "change_id":"500". The upload has to run first, since it is what writes that id.
QString expanded(QString text, TestDatabase &database)
{
    static const QRegularExpression link(QStringLiteral("\\{link:(\\d+)\\}"));
    // Matching starts afresh after each replacement because the text has changed under the old
    // match. Replacing captured(0) swaps every copy of that placeholder at once, and an empty
    // idlink still removes it, so the loop ends.
    for (QRegularExpressionMatch match = link.match(text); match.hasMatch(); match = link.match(text))
        text.replace(match.captured(0), database.scalar("SELECT idlink FROM d_changes WHERE id=?",
                                                        {match.captured(1).toInt()})
                                            .toString());
    // An open shift has no dtclosed. On MySQL the expected text for it is this minimal date, on
    // the other kind an empty string.
    return text.replace("{open_close}", database.kind() == "mysql" ? "0001-01-01 00:00:01" : "");
}

}

// The document upload against the back-office emulator, on both database kinds.
class TestDocuments : public QObject
{
    Q_OBJECT

    UploadBackoffice backoffice;

    // The globals must name the same point and workplace that the seeded rows carry, 101 and 1001.
    // The database has to be open already, and the tables come up with nothing but the point's
    // row, so a test adds its documents after this call.
    bool prepare(TestDatabase &database)
    {
        point_id = UploadSeed::point;
        workplace_id = UploadSeed::workplace;
        return backoffice.prepare() && UploadSeed::tablesOnly(database);
    }

    // Closed shifts 1 .. count, not sent yet.
    static bool insertShifts(TestDatabase &database, int count)
    {
        for (int id = 1; id <= count; ++id) {
            if (!database.exec("INSERT INTO d_changes (id,employeeid,dtopen,dtclosed,idautomated_point,idworkplace,"
                               "closed) VALUES (?,5,'2024-03-01 09:00:00','2024-03-01 21:00:00',101,1001,1)",
                               {id}))
                return false;
        }
        return true;
    }

    // Makes one complete run on connections that live for this call alone, apart from the main
    // ones of DM_BASE. A failed QVERIFY here returns from upload() only: the calling test is
    // marked as failed but carries on with its next line.
    static void upload()
    {
        SyncConnections connections;
        QVERIFY(connections.base.isOpen());
        QVERIFY(connections.logs.isOpen());
        upload_documents(connections.base, connections.logs);
    }

private slots:
    void initTestCase()
    {
        // When this check fails, Qt Test skips the test functions, so none of them runs without an
        // emulator.
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase()
    {
        backoffice.close();
    }

    void documentsArrive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("position");
        // "name=value" an exact field, "name~text" a field holding text, "name!text" one without it, "name" any.
        QTest::addColumn<QStringList>("expected");
        // Some expected values are derived from UploadSeed::day(). Line breaks in notes become
        // <br> and quotes are escaped, but a line break in a journal text becomes " - ". Of order
        // 10's two fiscal numbers the first, OFD-77, goes. The refund's parent_id joins the id and
        // the creation time of order 10: "10" and "2024-03-01 10:00:00". The order_id of action 1
        // is "1", the idout of order 10, not its id. Order 16 belongs to shift 99, which has no
        // row, so its change_id is empty.
        const QStringList rows[] = {
            {"shift closed", "0", "type=d_changes",
             "value={\"id\":\"1\",\"employee_id\":\"5\",\"dt_open\":\"2024-03-01 09:00:00\","
             "\"dt_closed\":\"2024-03-01 21:00:00\",\"closed\":\"1\",\"idautomated_point\":\"101\","
             "\"note\":\"Смена<br>касса \\\"1\\\"\",\"id_workplace\":\"1001\"}"},
            {"shift open", "1", "type=d_changes",
             "value={\"id\":\"2\",\"employee_id\":\"6\",\"dt_open\":\"2024-03-02 09:00:00\","
             "\"dt_closed\":\"{open_close}\",\"closed\":\"0\",\"idautomated_point\":\"101\",\"note\":\"\","
             "\"id_workplace\":\"1001\"}"},
            {"order paid by one type", "2", "type=d_order",
             "value={\"id\":\"10\",\"id_out\":\"1\",\"parent_id\":\"0\",\"creation_dt\":\"2024-03-01 10:00:00\","
             "\"change_id\":\"{link:1}\",\"employee_id\":\"5\",\"client_id\":\"3\",\"object_id\":\"7\","
             "\"payment_id\":\"5\",\"service_percent\":\"10\",\"service_sum\":\"51\",\"discount_percent\":\"5\","
             "\"discount_sum\":\"25.5\",\"dt_close\":\"2024-03-01 10:30:00\",\"guest_count\":\"2\",\"printed\":\"1\","
             "\"closed\":\"1\",\"total_sum\":\"535.5\",\"sum_from_client\":\"1000\",\"idautomated_point\":\"101\","
             "\"wp_id\":\"1001\",\"emp_pay\":\"5\",\"ofd_number\":\"OFD-77\",\"cash_type\":\"web_kassa\","
             "\"discount_id\":\"0\"}",
             "item0={\"id\":\"100\",\"parent_id\":\"0\",\"item_id\":\"501\",\"sum\":\"500\",\"count\":\"2\","
             "\"price\":\"250\",\"dt\":\"2024-03-01 10:01:00\",\"printed\":\"1\",\"printer_id\":\"2\","
             "\"complex\":\"0\",\"note\":\"без лука<br>и \\\"соли\\\"\",\"service_sum\":\"50\","
             "\"discount_sum\":\"25\",\"measure_id\":\"0\",\"coocked\":\"\",\"sale_sum\":\"525\"}",
             "item1~\"price\":\"10.5\"", "item_count=2"},
            {"order paid by two types", "3", "type=d_order", "value~\"payment_id\":\"0\"", "item0", "item1",
             "item_count=2",
             "t_order_price_type0={\"orderid\":\"11\",\"isgroup\":\"0\",\"pricetypeid\":\"1\",\"sum_client\":\"0\","
             "\"sum\":\"300\"}",
             "t_order_price_type1~\"sum\":\"200.25\"", "type_price_count=2"},
            {"refund", "4", "type=d_order", "value~\"parent_id\":\"102024-03-01 10:00:00\"",
             "item0~\"count\":\"-1\"", "item_count=1"},
            {"order of a shift missing here", "5", "type=d_order", "value~\"change_id\":\"\"", "item0",
             "item_count=1"},
            {"suspicious actions", "6", "type=z_strange_actions", "item_count=2",
             "actions0={\"id\":\"1\",\"dt\":\"2024-03-01 10:20:00\",\"action\":\"7\",\"descr\":\"Удаление строки\","
             "\"order_id\":\"1\",\"item_id\":\"501\",\"order_value\":\"250\",\"change_id\":\"{link:1}\","
             "\"empid\":\"5\"}",
             "actions1~\"action\":\"11\""},
            {"open order", "7", "type=d_order_online", "value!ofd_number", "item0", "item1~\"count\":\"2\"",
             "item_count=2"},
            {"journal", "8", "type=z_logs", "item_count=2",
             "logs0={\"id\":\"1\",\"dt\":\"2024-03-01 10:00:05\",\"id_employee\":\"5\","
             "\"descr\":\"Создание счета №1 - Стол 7\",\"type\":\"1\"}",
             "logs1~\"descr\":\"Оплата счета №1\""},
            {"time tracking", "9", "type=d_urv_transactions",
             "value={\"id\":\"1\",\"dt\":\"2024-03-01 08:55:00\",\"state\":\"1\",\"id_employee\":\"5\","
             "\"id_location\":\"2\",\"id_pointurv\":\"3\"}"},
        };
        // A row holds its title, the position of its post among the day's posts, and then the
        // expected fields. The positions follow UploadSeed::sent_kinds, so a change in the sending
        // order means changing both.
        for (const QString &kind : TestDatabase::kinds())
            for (const QStringList &row : rows)
                TestDatabase::newRow(kind, row[0]) << row[1].toInt() << row.mid(2);
    }

    // Each kind goes in its turn with its fields in their order; notes and texts arrive escaped.
    void documentsArrive()
    {
        QFETCH(int, position);
        QFETCH(QStringList, expected);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY2(UploadSeed::dayWithJournal(database), qPrintable(database.lastError()));
        upload();
        const QList<TestBackoffice::Request> posts = backoffice.uploads();
        // The count is checked before the post is taken by its position, as a shorter list would
        // put the index out of range.
        QCOMPARE(posts.size(), UploadSeed::sent_kinds.size());
        const TestBackoffice::Request &post = posts[position];
        // Cuts each entry at its first mark, so "item1~..." gives "item1" and a bare "item0" stays
        // whole. Comparing the complete lists makes a missing, extra or misplaced field fail, even
        // one whose value is not checked.
        QStringList names;
        for (const QString &entry : expected)
            names << entry.section(QRegularExpression("[=~!]"), 0, 0);
        QCOMPARE(post.fieldNames(), names);
        for (const QString &entry : expected) {
            // The first mark ends the name, so the same characters later in the JSON do no harm.
            // An entry without a mark has had its check already, in the list of names.
            const qsizetype mark = entry.indexOf(QRegularExpression("[=~!]"));
            if (mark < 0)
                continue;
            const QString value = post.field(entry.left(mark));
            const QString text = expanded(entry.mid(mark + 1), database);
            if (entry[mark] == '=')
                QCOMPARE(value, text);
            else if (entry[mark] == '~')
                QVERIFY2(value.contains(text), qPrintable(value));
            else
                QVERIFY2(!value.contains(text), qPrintable(value));
        }
    }

    void idsComeBack_data() { TestDatabase::addKinds(); }

    // Every document selected is at the back office once and has its cloud id; a repeat run sends nothing.
    void idsComeBack()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY2(UploadSeed::dayWithJournal(database), qPrintable(database.lastError()));
        upload();
        const QString failure = UploadSeed::checkDaySent(backoffice);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(backoffice.uploadKinds(), UploadSeed::sent_kinds);
        // Order 14 is closed, so its cloud id belongs in idlink. The kind "d_order_online" makes
        // UploadSeed look at idlink_online, which has to stay empty.
        QVERIFY(UploadSeed::unsent("d_order_online", 14));
        for (int id : {12, 13})
            QVERIFY(UploadSeed::unsent("d_order", id));
        // Journal row 2 has type 15 and row 3 a text of 300 characters; both stay behind without
        // holding up row 4.
        for (int id : {2, 3})
            QVERIFY(UploadSeed::unsent("z_logs", id));
        // A run that gets to its end records its time under "dt_send"; failedChecks() covers the
        // run that is cut short.
        QVERIFY(!DM_BASE->get_option("dt_send", QString(), database.db()).isEmpty());

        // This forgets the requests but not the stored documents, so the count of posts below
        // covers the second run alone while the receipts cover both.
        backoffice.clearRequests();
        upload();
        QCOMPARE(backoffice.uploads().size(), 0);
        for (const StoredDocument &document : backoffice.documents())
            QCOMPARE(document.receipts, 1);
    }

    // The fault and its value go to the emulator as they are, and "logged" tells whether the run
    // must report an error. The answer "empty" is the one case here that leaves the shift unsent
    // without a message.
    void failedAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("logged");
        const struct
        {
            const char *name, *fault, *value;
            bool logged;
        } rows[] = {
            {"server error", "status", "500", true},     {"crashed script", "garbage", "", true},
            {"nothing stored", "answer", "empty", false}, {"id without a semicolon", "answer", "77", true},
            {"not a number", "answer", "abc;", true},     {"id 0", "answer", "0;", true},
            {"signed out", "redirect", "", true},         {"answer lost after storing", "lost", "", true},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                TestDatabase::newRow(kind, row.name) << row.fault << row.value << row.logged;
    }

    // A shift whose answer is not its id stays unsent, its orders wait for it, and the next run sends them once.
    void failedAnswer()
    {
        QFETCH(QString, fault);
        QFETCH(QString, value);
        QFETCH(bool, logged);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY2(UploadSeed::dayWithJournal(database), qPrintable(database.lastError()));
        // The last argument limits the fault to one request. The first post of the day is that of
        // shift 1, so shift 2 is answered normally in the same run.
        QVERIFY(backoffice.setFault(upload_script, fault, value, 1));
        {
            // The recorder lives in its own block so that it is gone before the second run.
            ScreenLogRecorder log;
            upload();
            QCOMPARE(log.matching("Ошибка при выполнении запроса на установку idLink в смену").isEmpty(), !logged);
        }
        QVERIFY(UploadSeed::unsent("d_changes", 1));
        QVERIFY(!UploadSeed::unsent("d_changes", 2));
        // Orders 10 and 11 belong to shift 1 and need its cloud id. Order 14 is in shift 2, which
        // did get one, and order 16 is in a shift without a row here, which does not hold it back.
        for (int id : {10, 11})
            QVERIFY(UploadSeed::unsent("d_order", id));
        for (int id : {14, 16})
            QVERIFY(!UploadSeed::unsent("d_order", id));

        upload();
        // The kind is taken from the stored document, not from the list: the list has open order
        // 15 under "d_order", but its cloud id is in idlink_online, and cloudId() chooses the
        // column by the kind.
        for (const auto &[kind, id] : UploadSeed::sent) {
            const StoredDocument document = backoffice.document(kind, id);
            QCOMPARE(UploadSeed::cloudId(document.kind, id), document.cloud_id);
        }
        QCOMPARE(backoffice.documents().size(), UploadSeed::sent.size());
        // With "lost" the back office had stored the shift before its answer went missing, so the
        // second run delivers it again: two receipts, yet still one document, as the total above
        // shows. The other faults leave nothing stored the first time.
        QCOMPARE(backoffice.document("d_changes", 1).receipts, fault == "lost" ? 2 : 1);
        QCOMPARE(backoffice.document("d_order", 10).receipts, 1);
    }

    void batchReply_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("stored");
        // "stored" gives the idlink expected in rows 1 to 3, with "" for a row that stays unsent.
        // Reading stops at the first bad id: "71;x;73" gives 71 to row 1 and nothing to row 3,
        // although 73 is a good number. A surplus id, such as 74 for three rows, is dropped.
        const struct
        {
            const char *name, *reply;
            QStringList stored;
        } rows[] = {
            {"one id per row", "71;72;73", {"71", "72", "73"}},
            {"blanks and line breaks around ids", " 71 ;\n72\r\n;73;", {"71", "72", "73"}},
            {"fewer ids than rows", "71;72", {"71", "72", ""}},
            {"a bad id", "71;x;73", {"71", "", ""}},
            {"nothing stored", "empty", {"", "", ""}},
            {"more ids than rows", "71;72;73;74", {"71", "72", "73"}},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                TestDatabase::newRow(kind, row.name) << row.reply << row.stored;
    }

    // A batch reply gives its ids to the rows in order, as far as it holds good ids.
    void batchReply()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, stored);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // The shift counts as sent already, so the batch of actions is the first post and meets
        // the single fault. An unsent shift would take the fault instead.
        QVERIFY(UploadSeed::sentShift(database));
        for (int id = 1; id <= 3; ++id)
            QVERIFY(database.exec("INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,"
                                  "change_id,empid) VALUES (?,'Отказ',0,0,'2024-03-01 10:00:00',1,2,1,5)",
                                  {id}));
        QVERIFY(backoffice.setFault(upload_script, "answer", reply, 1));
        upload();
        for (int id = 1; id <= 3; ++id)
            QCOMPARE(UploadSeed::cloudId("z_strange_actions", id), stored[id - 1]);
    }

    void batchLimit_data() { TestDatabase::addKinds(); }

    // 150 suspicious actions go as 100 and then 50.
    void batchLimit()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // With the shift sent beforehand, the actions are all there is to post, and the exact
        // counts below hold.
        QVERIFY(UploadSeed::sentShift(database));
        for (int id = 1; id <= 150; ++id)
            QVERIFY(database.exec("INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,"
                                  "change_id,empid) VALUES (?,'Отказ',0,0,'2024-03-01 10:00:00',1,2,1,5)",
                                  {id}));
        // One run posts one batch of at most 100 rows, and the rest wait for the next run.
        // Clearing the requests on each pass keeps the count to a single run.
        for (const char *count : {"100", "50"}) {
            backoffice.clearRequests();
            upload();
            const QList<TestBackoffice::Request> posts = backoffice.uploads();
            QCOMPARE(posts.size(), 1);
            QCOMPARE(posts[0].field("item_count"), QString(count));
        }
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM z_strange_actions WHERE idlink IS NULL").toInt(), 0);
        backoffice.clearRequests();
        upload();
        QCOMPARE(backoffice.uploads().size(), 0);
    }

    void actionsWithoutCloudShift_data() { TestDatabase::addKinds(); }

    // Actions whose shift has a cloud id go first; the database change and actions of a shift missing here follow
    // with their local ids.
    void actionsWithoutCloudShift()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY(UploadSeed::sentShift(database));
        // This order has no lines, so it is not posted itself, but the action still takes its
        // number from it: UploadSeed::order() sets idout to id - 9, here "1".
        QVERIFY(UploadSeed::order(database, 10, 1, 1));
        QVERIFY(UploadSeed::run(
            database,
            {"INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,change_id,empid) VALUES "
             "(1,'Отказ',10,501,'2024-03-01 10:00:00',1,2,1,5)",
             "INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,change_id,empid) VALUES "
             "(2,'Смена БД',0,0,'2024-03-01 10:00:00',0,11,0,0)",
             "INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,change_id,empid) VALUES "
             "(3,'Отказ',33,501,'2024-03-01 10:00:00',1,2,77,5)"}));
        // The requests are not cleared between the two runs, so the list below holds the posts of
        // both: first action 1, then actions 2 and 3 together.
        upload();
        upload();
        QList<TestBackoffice::Request> posts = backoffice.uploads();
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].field("item_count"), QString("1"));
        // Local order 10 arrives as its idout "1" and local shift 1 as its cloud id 500.
        QVERIFY2(posts[0].field("actions0").contains("\"order_id\":\"1\"") &&
                     posts[0].field("actions0").contains("\"change_id\":\"500\""),
                 qPrintable(posts[0].field("actions0")));
        // The second post keeps the order of the local ids. Order 33 and shift 77 have no rows
        // here to translate them, so their numbers go unchanged.
        QCOMPARE(posts[1].field("item_count"), QString("2"));
        QVERIFY(posts[1].field("actions0").contains("\"change_id\":\"0\""));
        QVERIFY2(posts[1].field("actions1").contains("\"order_id\":\"33\"") &&
                     posts[1].field("actions1").contains("\"change_id\":\"77\""),
                 qPrintable(posts[1].field("actions1")));
        for (int id = 1; id <= 3; ++id)
            QVERIFY(!UploadSeed::unsent("z_strange_actions", id));
    }

    void changedDuringUpload_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("resent");
        // Each change empties the cloud id, as a new save at the workstation does, and the one for
        // the order also raises save_count. "resent" must appear in the last post: for the shift,
        // "closed":"1" shows that the second run read the row again and did not repeat the old
        // contents.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "open order saved again")
                << "d_order_online" << 15
                << "UPDATE d_order SET idlink_online=NULL, save_count=save_count+1 WHERE id=15"
                << "\"id\":\"15\"";
            TestDatabase::newRow(kind, "shift closed")
                << "d_changes" << 2 << "UPDATE d_changes SET closed=1, dtclosed=NOW(), idlink=NULL WHERE id=2"
                << "\"closed\":\"1\"";
        }
    }

    // A document changed on the main connection while its upload waits for the answer keeps its unsent mark and
    // goes again with the next run, as the same document.
    void changedDuringUpload()
    {
        QFETCH(QString, document);
        QFETCH(int, id);
        QFETCH(QString, change);
        QFETCH(QString, resent);
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        const bool order = document == "d_order_online";
        // The open shift is sent already when the order is the one that changes.
        QVERIFY(database.exec("INSERT INTO d_changes (id,employeeid,dtopen,idautomated_point,idworkplace,closed,"
                              "idlink) VALUES (2,5,'2024-03-02 09:00:00',101,1001,0,?)",
                              {order ? QVariant(501) : QVariant()}));
        // The shift above has cloud id 501 in the order's case, so the order is the first post and
        // gets the delay. In the other case the shift is unsent and there is no order at all, so
        // the delay falls on the shift.
        if (order) {
            QVERIFY(UploadSeed::order(database, 15, 2, 0));
            QVERIFY(UploadSeed::orderLine(database, 150, 15, 501, 1, 250));
        }
        QVERIFY(backoffice.setFault(upload_script, "delay", "600", 1));
        bool changed = false;
        // The timer fires after 200 ms, while the answer is still held back by the longer delay.
        // It needs a running event loop, which upload() has to turn while it waits. "changed" is
        // checked straight after the run, so it also proves that the update came during it and
        // succeeded.
        QTimer::singleShot(200, [&] { changed = exec_on(DM_BASE->dbConnect(), change); });
        {
            ScreenLogRecorder log;
            upload();
            QVERIFY(changed);
            QCOMPARE(log.matching("изменен во время отправки").size(), 1);
        }
        // An answer did come, but its id must not be written over the mark that the change has
        // just cleared, or the new contents would never be sent.
        QVERIFY(UploadSeed::unsent(document, id));
        QCOMPARE(backoffice.uploads().size(), 1);

        upload();
        QVERIFY(!UploadSeed::unsent(document, id));
        const StoredDocument stored = backoffice.document(document, id);
        QCOMPARE(UploadSeed::cloudId(document, id), stored.cloud_id);
        // Both posts carried the same local id, so the back office counts two receipts of one
        // document and does not create a second.
        QCOMPARE(stored.receipts, 2);
        QVERIFY(backoffice.uploads().last().field("value").contains(resent));
    }

    void failedChecks_data() { TestDatabase::addKinds(); }

    // The fourth failed internet check in a row ends the whole upload, and "dt_send" stays unwritten.
    void failedChecks()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // Five shifts are one more than the four checks allowed, so the run has to stop because of
        // the failures and not for want of shifts. The journal row added next would show a post if
        // later kinds were still tried.
        QVERIFY(insertShifts(database, 5));
        QVERIFY(exec_on(DM_BASE->dbLogs(), UploadSeed::journalRows().constFirst()));
        // Without a count the fault stays in force for each check of the run.
        QVERIFY(backoffice.setFault(inet_script, "status", "500"));
        ScreenLogRecorder log;
        upload();
        QCOMPARE(backoffice.requests(inet_script).size(), 4);
        QCOMPARE(backoffice.uploads().size(), 0);
        // The last attempt reported has to be number 4, with no later attempt after it.
        QCOMPARE(log.matching("Попытка отправки ").last(), log.matching("Попытка отправки 4").last());
        QVERIFY(DM_BASE->get_option("dt_send", QString(), database.db()).isEmpty());
    }

    void failedCheckUsesPass_data() { TestDatabase::addKinds(); }

    // A failed check uses up a pass of the shift loop: of three shifts the last one waits for the next run.
    void failedCheckUsesPass()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        QVERIFY(insertShifts(database, 3));
        // Three shifts give the loop three passes. The first is lost to this one failed check, the
        // second sends shift 1 and the third shift 2, which leaves shift 3 for the next run.
        QVERIFY(backoffice.setFault(inet_script, "status", "500", 1));
        upload();
        QVERIFY(!UploadSeed::unsent("d_changes", 1));
        QVERIFY(!UploadSeed::unsent("d_changes", 2));
        QVERIFY(UploadSeed::unsent("d_changes", 3));
        upload();
        QVERIFY(!UploadSeed::unsent("d_changes", 3));
    }
};

KUMBREX_TEST_MAIN(TestDocuments)
#include "tst_documents.moc"
