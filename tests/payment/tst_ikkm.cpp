/*
 * Pays orders through the iKKM register with an emulator standing in for the device. A payment
 * test opens a database through the fixture, points the options iKKMip and iKKMapiKey at the
 * emulator, saves an order and pays it, then compares the answer text, the paid state and the
 * requests the emulator recorded. The options are stored in the database, so they are set after
 * the fixture has opened it. One emulator serves the whole class, and init() resets it and gives
 * it the first key before each row. The table of status codes is checked directly, without a
 * payment.
 */
#include "FiscalFixture.h"
#include "TestEnvironment.h"
#include "TestIkkm.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "payment/FiscalOrder.h"
#include "payment/U_DM_PRINT.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

// The emulator and the option iKKMapiKey both start from first_key, and next_key is what the
// emulator hands out in the rotation test. They must differ from each other and from the 11111 of
// the row "wrong key", or those tests lose their meaning.
const QString first_key = QStringLiteral("73519");
const QString next_key = QStringLiteral("86427");
// Expected alike for a connection lost on "/apicheck", for a stalled register and for an iKKMip
// that leads nowhere.
const QString no_connection = QStringLiteral(
    "Нет связи с устройством iKKM! Возможно iKKM выключен или на iKKM не запущен сервис \"Web-касса\"");

// The connection is asked for on each call and not kept, because every data row opens a database
// of its own.
QString option(const QString &name)
{
    return DM_BASE->get_option(name, "0", DM_BASE->dbConnect());
}

void set_option(const QString &name, const QString &value)
{
    DM_BASE->set_option(name, value, DM_BASE->dbConnect());
}

// Keeps the order in which the fields were sent, so comparing the list checks the order of the
// fields as well as their presence. An entry without "=" gives its whole text as the name.
QStringList field_names(const TestIkkm::Request &request)
{
    QStringList names;
    for (const QString &field : request.fields)
        names << field.section('=', 0, 0);
    return names;
}

// The value is all that follows the first "=", so "a=b=c" gives "b=c". With a repeated name the
// first entry wins, and a missing name gives a null string, which compares equal to an empty one.
QString field(const TestIkkm::Request &request, const QString &name)
{
    for (const QString &entry : request.fields)
        if (entry.section('=', 0, 0) == name)
            return entry.section('=', 1);
    return QString();
}

}

// The iKKM register against its emulator over loopback, on both database kinds: the requests it receives, the
// answers the dispatcher gives and whether the payment stands.
class TestIkkmRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DM_HTTP = new TDM_HTTP();
        // A start that fails ends the test here with the emulator's own error text, before any
        // payment is tried.
        QVERIFY2(ikkm.start(first_key), qPrintable(ikkm.error()));
    }

    void cleanupTestCase()
    {
        ikkm.stop();
        delete DM_HTTP;
        DM_HTTP = nullptr;
    }

    // Runs before each data row. The key is set after the reset, so a key changed by an earlier
    // row does not carry over. The screen log is cleared so that the search for keys sees only
    // lines of the current row.
    void init()
    {
        QVERIFY(ikkm.reset());
        QVERIFY(ikkm.set("key", first_key));
        TScreenLog::instance().clear();
    }

    // 1999.5 with 2000 given goes as whole sums; the register's new key is kept and sent with the next check, and
    // an answer "0" keeps it. No key reaches a log.
    void cash_sale_rotates_the_key_data() { TestDatabase::addKinds(); }
    void cash_sale_rotates_the_key()
    {
        FISCAL_FIXTURE_OPEN(4);
        set_option("iKKMip", ikkm.address());
        set_option("iKKMapiKey", first_key);
        // Makes the emulator give out a new key with its answer to the check.
        QVERIFY(ikkm.set("next_key", next_key));
        order_header_struct first;
        // Two dishes at 400 make 800, and the 1199.5 passed here brings the total to 1999.5. The
        // check must carry 2000 both as the sale and as the cash.
        QVERIFY(fiscal.order(first, Pay::cash, 0, 0, 1199.5) > 0);
        first.sum_from_client = 2000;
        QCOMPARE(FiscalFixture::pay(first), QString("ok"));
        QVERIFY(fiscal.paid(first.id));
        QCOMPARE(option("iKKMapiKey"), next_key);

        // A copy taken before the second sale, so its two entries stay those of the first: the
        // status question, then the check.
        const QList<TestIkkm::Request> sent = ikkm.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].fields, QStringList{"key=" + first_key});
        QCOMPARE(sent[0].path, QString("/apicheck"));
        QCOMPARE(sent[1].path, QString("/api"));
        QCOMPARE(field_names(sent[1]), (QStringList{"sale", "cash", "print", "key"}));
        QCOMPARE(field(sent[1], "sale"), QString("2000"));
        QCOMPARE(field(sent[1], "cash"), QString("2000"));
        // The check itself still goes out under the old key, since the new one arrives only in the
        // answer to it.
        QCOMPARE(field(sent[1], "key"), first_key);
        const QString printed = field(sent[1], "print");
        QVERIFY(printed.endsWith("\r\n"));
        // The last line break is cut off first; otherwise split() would add an empty last line,
        // which would fail the width test. Each line must fill 24 characters: "2 x 400" has 7 and
        // "800" has 3, which leaves 14 spaces between them.
        const QStringList lines = printed.chopped(2).split("\r\n");
        for (const QString &line : lines)
            QVERIFY2(line.size() == 24, qPrintable("[" + line + "]"));
        QCOMPARE(lines[0], QString("KUMBREX").leftJustified(24));
        // The price as its column holds it: "400" on SQLite, "400.00" on MariaDB.
        QVERIFY2(lines.filter(QRegularExpression("^2 x 400(\\.00)? +800$")).size() == 1, qPrintable(lines.join('\n')));

        order_header_struct second;
        QVERIFY(fiscal.order(second, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(second), QString("ok"));
        const QList<TestIkkm::Request> again = ikkm.requests();
        // The last request is the second sale's check, and it must carry the key stored after the
        // first.
        QCOMPARE(field(again.last(), "key"), next_key);
        QCOMPARE(option("iKKMapiKey"), next_key);

        const QString logs = TScreenLog::instance().lines().join('\n');
        QFile local(get_user_data_folder() + "localLog.txt");
        // A local log that cannot be opened counts as empty text, so a run that wrote none still
        // passes.
        const QString local_text = local.open(QIODevice::ReadOnly) ? QString::fromUtf8(local.readAll()) : QString();
        for (const QString &key : {first_key, next_key})
            QVERIFY2(!logs.contains(key) && !local_text.contains(key), qPrintable(logs));
    }

    // A return sends its total unsigned, as the cash too.
    void cash_return_data() { TestDatabase::addKinds(); }
    void cash_return()
    {
        FISCAL_FIXTURE_OPEN(4);
        set_option("iKKMip", ikkm.address());
        set_option("iKKMapiKey", first_key);
        order_header_struct sale;
        QVERIFY(fiscal.order(sale, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(sale), QString("ok"));
        // The return starts from the header as the payment left it, so the sale has to be paid
        // before this copy is made.
        order_header_struct refund = sale;
        QVERIFY(fiscal.refund(refund) > 0);
        QCOMPARE(FiscalFixture::pay(refund, "return"), QString("ok"));
        const TestIkkm::Request last = ikkm.requests().last();
        // The total moves from the field "sale" to "saleReturn"; the other three fields keep their
        // names and order.
        QCOMPARE(field_names(last), (QStringList{"saleReturn", "cash", "print", "key"}));
        QCOMPARE(field(last, "saleReturn"), QString("950"));
        QCOMPARE(field(last, "cash"), QString("950"));
    }

    // Every way the register does not take the check: the answer, whether the payment stands, whether a check
    // was sent, and what the user was shown beside the dispatcher's message.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pay");
        QTest::addColumn<QString>("ip");   // "emulator" for the emulator's address
        QTest::addColumn<QString>("setting");   // "name=value" of the emulator's state
        QTest::addColumn<QString>("fault");     // "path:kind:value"
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("checkSent");
        const QString c = "emulator";
        // A connection lost on "/apicheck" gives the plain text, because no check has gone out
        // yet. Lost on "/api", the check was already sent, so the same text is expected as
        // unknown_check_answer() words it.
        const QString lost_check = unknown_check_answer(no_connection);
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "register off") << int(Pay::cash) << c << "" << "/apicheck:lost:" << no_connection
                                                      << false << false;
            TestDatabase::newRow(kind, "shift over 24 hours")
                << int(Pay::cash) << c << "ready=-3" << ""
                << "Смена привысила 24 часа! Необходимо закрыть смену! (выполняется на iKKM)" << false << false;
            TestDatabase::newRow(kind, "blocked by the OFD")
                << int(Pay::cash) << c << "ready=-150" << ""
                << "Ккм заблокирован ОФД см документацию ОФД (отнять100)" << false << false;
            TestDatabase::newRow(kind, "positive status") << int(Pay::cash) << c << "ready=5" << "" << "iKKM:5" << false
                                                         << false;
            // Changes the key on the emulator's side, so the first_key kept in the option no
            // longer matches.
            TestDatabase::newRow(kind, "wrong key") << int(Pay::cash) << c << "key=11111" << ""
                                                   << QString("Неверный web-api ключ! Нужно настроить новый ключ для "
                                                              "iKKM. Для настройки выключите web-кассу на iKKM, после "
                                                              "выключения, в верхней части настроек Web-кассы "
                                                              "отобразится \"Web-api ключ\", впишите этот ключ в поле "
                                                              "API-ключ.")
                                                   << false << false;
            TestDatabase::newRow(kind, "card") << int(Pay::card) << c << "" << ""
                                              << "Нельзя оплатить счет типом оплаты \"Карта\" использую iKKM" << false
                                              << false;
            TestDatabase::newRow(kind, "mixed") << int(Pay::mixed) << c << "" << ""
                                               << "Нельзя оплатить счет другим типом оплаты  использую iKKM" << false
                                               << false;
            TestDatabase::newRow(kind, "other type stands without a check")
                << int(Pay::other) << c << "" << "" << "ok" << true << false;
            // The body of the HTTP error is taken as if it were a status code, which is why the
            // expected text complains that it is not a whole number.
            TestDatabase::newRow(kind, "HTTP 500 on the check")
                << int(Pay::cash) << c << "" << "/api:status:500"
                << "№ строки:19\r\nОтвет от iKKM:\r\nОтвет от iKKM:iKKM:Internal Server Error\r\n\"Internal Server "
                   "Error\" не является целым числом\r\n\"Internal Server Error\" не является целым числом"
                << false << true;
            TestDatabase::newRow(kind, "check answer lost") << int(Pay::cash) << c << "" << "/api:lost:" << lost_check
                                                           << false << true;
            // The empty answer is a placeholder: refusals() knows this row by its name and
            // compares with a text of its own.
            TestDatabase::newRow(kind, "cash below sale") << int(Pay::cash) << c << "" << "" << "" << false << true;
            for (const QString ip : {"0", "", "h/x"})
                TestDatabase::newRow(kind, "iKKMip \"" + ip + "\"") << int(Pay::cash) << ip << "" << ""
                                                                                << no_connection << false << false;
        }
    }

    void refusals()
    {
        QFETCH(int, pay);
        QFETCH(QString, ip);
        QFETCH(QString, setting);
        QFETCH(QString, fault);
        QFETCH(QString, answer);
        QFETCH(bool, paid);
        QFETCH(bool, checkSent);
        FISCAL_FIXTURE_OPEN(4);
        set_option("iKKMip", ip == "emulator" ? ikkm.address() : ip);
        set_option("iKKMapiKey", first_key);
        // "ready=-3" is split into the name "ready" and the value "-3". An empty setting leaves
        // the emulator as init() prepared it.
        if (!setting.isEmpty())
            QVERIFY(ikkm.set(setting.section('=', 0, 0), setting.section('=', 1)));
        // "/api:status:500" gives the path "/api", the kind "status" and the value "500", while
        // "/apicheck:lost:" gives an empty value.
        if (!fault.isEmpty())
            QVERIFY(ikkm.setFault(fault.section(':', 0, 0), fault.section(':', 1, 1), fault.section(':', 2)));
        order_header_struct order;
        QVERIFY(fiscal.order(order, Pay(pay)) > 0);
        // Matched by the end of the row's name, so text placed before it, such as the database
        // kind, does not matter.
        const bool below = QString(QTest::currentDataTag()).endsWith("cash below sale");
        if (below)
            order.sum_from_client = 100;
        const QString result = FiscalFixture::pay(order);
        if (below)
            QCOMPARE(result, QString("Значение cash меньше sale (buy…) проверьте логику работы с API"));
        else
            QCOMPARE(result, answer);
        QCOMPARE(fiscal.paid(order.id), paid);
        // Counts exact matches of "/api", so the "/apicheck" that comes before a check is left
        // out.
        int api = 0;
        for (const TestIkkm::Request &request : ikkm.requests())
            api += request.path == "/api";
        // A check goes out once, even when the register closed the connection without an answer.
        QCOMPARE(api, checkSent ? 1 : 0);
        // None of these rows may change the stored key, not even those in which a check was sent.
        QCOMPARE(option("iKKMapiKey"), first_key);
        // The one paid row, the "other" pay type, still tells the user that iKKM does not take it,
        // though the dispatcher answers "ok". In the other rows the single message repeats the
        // dispatcher's answer after a fixed beginning.
        if (paid)
            QCOMPARE(shown_texts(seam), QStringList{"Нельзя оплатить счет другим типом оплаты  использую iKKM"});
        else
            QCOMPARE(shown_texts(seam), QStringList{"Ошибка при печати на ФР: " + result});
    }

    // A register that holds still past the wait of "/apicheck" counts as no connection.
    void stalled_register_data() { TestDatabase::addKinds(); }
    void stalled_register()
    {
        FISCAL_FIXTURE_OPEN(4);
        set_option("iKKMip", ikkm.address());
        set_option("iKKMapiKey", first_key);
        // The delay is put on the status question, so the payment ends before a check is due.
        QVERIFY(ikkm.setFault("/apicheck", "delay", "10500", 1));
        order_header_struct order;
        QVERIFY(fiscal.order(order, Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(order), no_connection);
        QVERIFY(!fiscal.paid(order.id));
    }

    // The rows stand on the edges of the ranges: -99 is still a general error, -100 and -199 share
    // the OFD text, and -200 has no text at all. A code that is not a number is returned with the
    // conversion error added.
    void getIKKMErr_codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << "0" << "ok";
        QTest::newRow("-2") << "-2" << "Происходит регистрация повторите запрос позже!";
        QTest::newRow("-99") << "-99" << "Ошибка iKKM смотрите журнал событий на iKKM";
        QTest::newRow("-100") << "-100" << "Ккм заблокирован ОФД см документацию ОФД (отнять100)";
        QTest::newRow("-199") << "-199" << "Ккм заблокирован ОФД см документацию ОФД (отнять100)";
        QTest::newRow("-200") << "-200" << "";
        QTest::newRow("x1") << "x1" << "iKKM:x1\r\n\"x1\" не является целым числом";
    }
    void getIKKMErr_codes()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        // The lookup needs neither a database nor the emulator, so a local object is enough.
        TDM_PRINT print;
        QCOMPARE(print.getIKKMErr(code), text);
    }

private:
    // Lives as long as the test object. Its address() is read again in each test, after
    // initTestCase() has started it.
    TestIkkm ikkm;
};

KUMBREX_TEST_MAIN(TestIkkmRegister)
#include "tst_ikkm.moc"
