/*
 * Takes the refund form from the search for a paid order to the stored return. Two orders are paid
 * locally and uploaded first, because the form looks them up at the back-office emulator. All
 * steps of refund() share one form, so each depends on the state the previous one left. The fiscal
 * slot installed in initTestCase() answers with fiscal_answer, and that answer decides whether the
 * return is kept or rolled back.
 */
#include "../upload/UploadFixture.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/database/U_DM_BASE.h"
#include "core/sync/U_SYNC_UPLOAD.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_FM_RETURN.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Both the recorded requests and the faulty answers of the emulator are selected by this path.
const QString script = "/front/php_local/return_local.php";

void click(QWidget *form, const QString &name)
{
    // A missing button ends only this helper; the failure is recorded, but the calling test
    // continues.
    auto *button = form->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

bool on_data_page(const QWidget *form)
{
    // The current page is recognised by its object name, so the check does not depend on the order
    // of the pages.
    return form->findChild<QStackedWidget *>()->currentWidget()->objectName() == "div_return_data";
}

}

// The refund of a paid order found at the back-office emulator, with the fiscal stand-in deciding the commit.
class TestRefund : public QObject
{
    Q_OBJECT

    UploadBackoffice backoffice;
    QStringList fiscal_calls;
    // The slot reads this member when it is called, so a test can change the fiscal result between
    // two clicks on the same form.
    QString fiscal_answer = "ok";

    // A paid order of the back office's croissant 3 x 100 and its weighed biscuits 2 x 50, uploaded; its id, 0 on
    // failure. Several pay types: cash and card.
    int paid_order(OrderFixture &fixture, bool several_types)
    {
        order_header_struct header = OrderFixture::header(10);
        order_table_type lines = {OrderFixture::line(21, 3, 100), OrderFixture::line(23, 2, 50)};
        const int id = fixture.save(header, lines);
        // pay_order() runs inside a transaction opened here, and the payment counts only after the
        // commit. The upload comes after it, so that it reads committed rows.
        if (id == 0 || !DM_BASE->start_transaction())
            return 0;
        header.id = id;
        header.sum_from_client = header.total_sum;
        // With several types the single payment id is 0 and the parts are in payTypes: 100 in cash
        // and the rest of the total on the card.
        header.payment_id = several_types ? 0 : OrderFixture::cash_type;
        if (several_types)
            header.payTypes = {{OrderFixture::cash_type, 100, 100},
                               {OrderFixture::card_type, header.total_sum - 100, 0}};
        if (!DM_WORK_BASE->pay_order(header, 1) || !DM_BASE->commit_transaction())
            return 0;
        // Each of the two passes has connections of its own, which are destroyed before the next
        // pass begins.
        for (int run = 0; run < 2; ++run) {
            SyncConnections connections;
            upload_documents(connections.base, connections.logs);
        }
        return id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        print_fiscal_check_slot = [this](int order_id, const QString &operation) {
            fiscal_calls << QString::number(order_id) + " " + operation;
            return fiscal_answer;
        };
    }
    void cleanupTestCase()
    {
        // The lambda holds this object's pointer, so the slot is emptied before the object goes
        // away.
        print_fiscal_check_slot = nullptr;
        backoffice.close();
    }

    void refund_data() { TestDatabase::addKinds(); }
    void refund()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(backoffice.prepare());
        // Stored before paid_order() starts the first upload.
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        TPromptSeam seam;
        OrderFixture fixture(database);
        QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));
        QVERIFY(database.applySchema({"d_ofd_numbers", "z_strange_actions", "d_urv_transactions"}));
        QVERIFY(fixture.open_shift());
        const int source = paid_order(fixture, false);
        const int mixed = paid_order(fixture, true);
        QVERIFY(source && mixed);
        // A cloud id shows that the upload arrived. Without this check a failed upload would look
        // like a failed search later on.
        QVERIFY(!backoffice.document("d_order", source).cloud_id.isEmpty());
        // The form searches by this number, which is not the row's id; the id appears later in the
        // label and in parentid.
        const QString number = database.scalar("SELECT idout FROM d_order WHERE id=?", {source}).toString();
        const QDateTime created = database.scalar("SELECT creationdt FROM d_order WHERE id=?", {source}).toDateTime();

        TFM_RETURN form;
        form.show();
        auto *edt_num = form.findChild<QLineEdit *>("edt_num");
        auto *hours = form.findChild<QLineEdit *>("edit2");

        // Unknown number: the back office's code 101; by date only, date before idout, never date2.
        edt_num->setText("999");
        // With no time entered the search first asks a question, and "yes" lets it go on by date
        // alone. The later search with hour and minute needs no such answer.
        seam.queue(TPromptAnswer::yes());
        click(&form, "btn_return_next");
        QCOMPARE(seam.shown.last().text, QString("Счет с таким номером и датой не найден!"));
        const TestBackoffice::Request search = backoffice.requests(script).last();
        // The lists are compared as a whole, so a date2 field beside date, or another order of the
        // fields, would fail.
        QCOMPARE(search.fieldNames(), QStringList({"date", "idout"}));
        QCOMPARE(search.field("date"), QDate::currentDate().toString("dd.MM.yyyy"));

        // Answers that are no code and no readable order change nothing.
        edt_num->setText(number);
        // The three answers are a bare word, a short list that does not begin with a number, and a
        // list of 24 fields beginning with "x".
        for (const QString &answer : {QString("timeout"), QString("abc;1"), QString("x") + QString(";1").repeated(23)}) {
            // The fault is set again for each answer and covers one request; the search after the
            // loop gets a regular reply.
            QVERIFY(backoffice.setFault(script, "answer", answer, 1));
            seam.queue(TPromptAnswer::yes());
            click(&form, "btn_return_next");
            QCOMPARE(seam.shown.last().text, QString("Ошибка при попытке возврата "));
            QVERIFY(!on_data_page(&form));
        }

        // The mixed payment is refused.
        edt_num->setText(database.scalar("SELECT idout FROM d_order WHERE id=?", {mixed}).toString());
        seam.queue(TPromptAnswer::yes());
        click(&form, "btn_return_next");
        QCOMPARE(seam.shown.last().text,
                 QString("Данный счет был оплачен смешанным типом оплаты... Возврат невозможен."));

        // By date and time, typed as one digit on the keypad.
        edt_num->setText(number);
        seam.queue(TPromptAnswer::typed(QString::number(created.time().hour())));
        click(&form, "Image2");
        seam.queue(TPromptAnswer::typed(QString::number(created.time().minute())));
        click(&form, "Image3");
        // The hour is typed without a leading zero, but the field shows two digits: 9 becomes 09.
        QCOMPARE(hours->text(), created.toString("hh"));
        click(&form, "btn_return_next");
        QCOMPARE(backoffice.requests(script).last().fieldNames(), QStringList({"date2", "idout"}));
        // Seconds are not entered, so they are sent as 00: an order created at 09:05:42 is
        // searched as 09:05:00.
        QCOMPARE(backoffice.requests(script).last().field("date2"), created.toString("dd.MM.yyyy hh:mm:00"));
        QVERIFY(on_data_page(&form));
        QCOMPARE(form.findChild<QLabel *>("lbl_num_order")->text(), "Cчет №: " + QString::number(source));
        auto *grid_source = form.findChild<TTouchGrid *>("grid_source");
        QCOMPARE(grid_source->model()->rowCount(), 2);
        QCOMPARE(grid_source->model()->index(0, 1).data().toString(), QString("Круассан"));
        QCOMPARE(grid_source->model()->index(0, 4).data().toString(), QString("10%"));
        // A long name is broken after nine characters, even inside a word; the eight letters of
        // the first dish fit on one line.
        QCOMPARE(grid_source->model()->index(1, 1).data().toString(), QString("Печенье о\nвсяное (вес)"));

        // 1 of 3 soups back; 3 more are refused.
        grid_source->selectRow(0);
        seam.queue(TPromptAnswer::typed("1"));
        click(&form, "btn_to_res");
        QCOMPARE(grid_source->model()->index(0, 2).data().toString(), QString("2"));
        grid_source->selectRow(0);
        // After the first transfer 2 are left on the source side, so 3 is too many although the
        // order was for 3.
        seam.queue(TPromptAnswer::typed("3"));
        click(&form, "btn_to_res");
        QCOMPARE(seam.shown.last().text,
                 QString("Возвратное количество должно быть больше нуля и не должно быть больше количества товара!"));

        // The fiscal register refusing the return leaves nothing stored.
        const int orders_before = fixture.count("d_order");
        const int messages_before = fixture.count("z_manage_msg");
        // The form has to stay open on the refusal, and the counts must equal those taken before
        // the click, so the return and its message are undone together.
        fiscal_answer = "error";
        click(&form, "btn_ok_return");
        QVERIFY(form.isVisible());
        QCOMPARE(fixture.count("d_order"), orders_before);
        QCOMPARE(fixture.count("z_manage_msg"), messages_before);
        // The order with the mixed payment is left out because it has rows of its own in this
        // table; no other order may have any.
        QCOMPARE(fixture.count("t_order_price_type", "orderid NOT IN (?)", {mixed}), 0);

        fiscal_answer = "ok";
        // The form still holds the chosen quantity after the refusal, so a second click is enough.
        click(&form, "btn_ok_return");
        QVERIFY2(form.result() == QDialog::Accepted, qPrintable(seam.shown.last().text));
        const int refund = database.scalar("SELECT MAX(id) FROM d_order").toInt();
        // The slot receives the id of the new return order and not that of the source.
        QCOMPARE(fiscal_calls.last(), QString::number(refund) + " return");
        const auto field = [&database, refund](const char *column) {
            return database.scalar(QString("SELECT ") + column + " FROM d_order WHERE id=?", {refund});
        };
        QCOMPARE(field("parentid").toInt(), source);
        QCOMPARE(field("closed").toInt(), 1);
        QCOMPARE(field("emp_pay").toInt(), OrderFixture::employee);
        QCOMPARE(field("paymentid").toInt(), OrderFixture::cash_type);
        // One croissant at 100 less the order's 10% is 90, stored as a negative sum together with
        // the quantity -1.
        QCOMPARE(field("totalsum").toDouble(), -90.0);
        QCOMPARE(database.scalar("SELECT quantity FROM t_order WHERE orderid=?", {refund}).toDouble(), -1.0);
        QCOMPARE(fixture.count("z_manage_msg", "msg LIKE ?", {"Возврат счета № %"}), 1);
    }
};

KUMBREX_TEST_MAIN(TestRefund)
#include "tst_refund.moc"
