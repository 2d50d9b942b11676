// The order screen's warehouse request at the back-office emulator: the fields and their JSON in order, the printed
// number, the screen closing, and what a refused request, a sign-in, the internet or the printer leave.
#include "../upload/UploadFixture.h"
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "SalesScreenTest.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"

#include <QtTest>

#include <stdexcept>

namespace {

using namespace SalesScreenTest;

const QString script = "/front/php_local/doc_request.php";

}

// One data-driven test sends the request through the real button. The emulator can refuse or
// number the document, and the print slot records what would go on paper, so a row is judged by
// the fields posted, the text printed, the prompt shown and the state the screen is left in.
class TestSalesRequest : public QObject
{
    Q_OBJECT

    UploadBackoffice backoffice;
    QStringList printed;
    bool printer_fails = false;

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        // Flattens a printout into one string, "number|client|name;count;price;sum|...|total", so
        // that a single comparison covers the content and order of the lines. It is recorded
        // before the throw, so a failing printer still leaves its entry in printed.
        print_doc_request_slot = [this](const QString &number, const QString &client, const doc_request_table &lines,
                                        const order_header_struct &header) {
            QStringList rows;
            for (const doc_request_line &line : lines)
                rows << line.item_name + ";" + line.count + ";" + line.price + ";" + line.summa;
            printed << number + "|" + client + "|" + rows.join('|') + "|" + QString::number(header.total_sum);
            if (printer_fails)
                throw std::runtime_error("Принтер не отвечает");
        };
    }
    void cleanupTestCase()
    {
        print_doc_request_slot = nullptr;
        backoffice.close();
    }

    // The back office's answer (or the failure before the post) and what the screen does with it.
    void request_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("answer");   // an answer fault on the script, empty for the emulator's own
        // Null and empty differ here: QString() means the request was not accepted, while "" means
        // it was accepted without a number and is printed with an empty one.
        QTest::addColumn<QString>("number");   // printed; "*" the emulator's, empty when nothing is printed
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "accepted") << QString() << QString() << "*" << QString();
            // The first line of the answer accepts the request and the second carries the number
            // to print.
            TestDatabase::newRow(kind, "numbered 77") << QString() << "ok\n77" << "77" << QString();
            TestDatabase::newRow(kind, "ok without a number") << QString() << "ok" << "" << QString();
            TestDatabase::newRow(kind, "not taken") << QString() << "error" << QString() << QString();
            TestDatabase::newRow(kind, "signed out") << "signed_out" << QString() << QString()
                                                     << "Не удалось авторизоваться повторите попытку!";
            TestDatabase::newRow(kind, "no internet") << "internet" << QString() << QString()
                                                      << "Отсутствует интеренет соединение...";
            // The back office has already taken the document when the printer throws, so the error
            // is shown but the screen still closes as after a success.
            TestDatabase::newRow(kind, "printer fails after acceptance") << "printer" << "ok\n78" << "78"
                                                                         << "Принтер не отвечает";
        }
    }
    void request()
    {
        QFETCH(QString, failure);
        QFETCH(QString, answer);
        QFETCH(QString, number);
        QFETCH(QString, message);
        TEST_DATABASE_OPEN(database);
        QVERIFY(backoffice.prepare());
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        TPromptSeam seam;
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(database.applySchema(screen_tables));
        QVERIFY(fixture.open_shift());
        current_interface = 4;
        // Cleared in the test itself, as this class has no per-test cleanup and the previous row's
        // printout would otherwise stay in the list.
        printed.clear();
        printer_fails = failure == "printer";
        if (failure == "signed_out")
            QVERIFY(backoffice.resetSignedOut());
        // The sign-in checks the internet twice (stored cookies, then the login) and gets through; the request's own
        // check then fails.
        if (failure == "internet")
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "answer", "no", -1, 2));
        // An empty answer sets no fault, so the emulator handles the request itself, stores the
        // document and chooses the number.
        if (!answer.isEmpty())
            QVERIFY(backoffice.setFault(script, "answer", answer, 1));

        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.order_table = {OrderFixture::line(500, 1.5, 120, "Суп"), OrderFixture::line(501, 2, 40, "Чай")};
        // The sums in the posted JSON depend on this call: 1.5 x 120 = 180 and 2 x 40 = 80,
        // together 260.
        recalc_order(form.order_header, form.order_table, false);
        auto *button = main_part<TBigButton>("btn_request", &form);
        button->click();

        const QList<TestBackoffice::Request> posts = backoffice.requests(script);
        // Only these two failures stop the request before it is sent. The refused and the printer
        // rows do reach the script, so their post is checked field by field too.
        const bool posted = failure != "signed_out" && failure != "internet";
        QCOMPARE(posts.size(), posted ? 1 : 0);
        if (posted) {
            // Compared as an ordered list: the header comes first, then the items numbered from 0,
            // then their count.
            QCOMPARE(posts[0].fieldNames(), QStringList({"head_data", "item0", "item1", "item_count"}));
            // The numbers travel as JSON strings. No client was chosen, which gives "0" here and
            // "НЕ ВЫБРАНО" on the printout.
            QCOMPARE(posts[0].field("head_data"),
                     QString("{\"client_id\":\"0\",\"total_sum\":\"260\",\"emp_id\":\"5\",\"warehouse\":\"7\"}"));
            QCOMPARE(posts[0].field("item0"),
                     QString("{\"item_id\":\"500\",\"quantity\":\"1.5\",\"price\":\"120\",\"sum\":\"180\"}"));
            QCOMPARE(posts[0].field("item1"),
                     QString("{\"item_id\":\"501\",\"quantity\":\"2\",\"price\":\"40\",\"sum\":\"80\"}"));
            QCOMPARE(posts[0].field("item_count"), QString("2"));
        }
        // The emulator's number is not known beforehand, so it is read from the one document it
        // kept and then expected on the printout.
        if (number == "*") {
            const QList<StoredDocument> kept = backoffice.documents();
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept[0].kind, QString("doc_request"));
            QVERIFY(kept[0].content.contains("head_data"));
            number = kept[0].cloud_id;
        }
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
        // Has to be isNull() and not isEmpty(), or the "ok without a number" row would count as
        // refused.
        const bool accepted = !number.isNull();
        QCOMPARE(printed, accepted ? QStringList{number + "|НЕ ВЫБРАНО|Суп;1.5;120;180|Чай;2;40;80|260"}
                                   : QStringList());
        // 13 is the result the screen closes with after an accepted request; 0 means it was not
        // closed.
        QCOMPARE(form.result(), accepted ? 13 : 0);
        // Refused by the back office the button stays off; a failure before the post gives it back.
        QCOMPARE(button->isEnabled(), !accepted && !posted);
    }
};

KUMBREX_TEST_MAIN(TestSalesRequest)
#include "tst_sales_request.moc"
