// The online fiscal service's token request at the service emulator: the account's token, login and password
// stored (the secrets protected), the service's refusals and odd replies, and an address the password may not go to.
#include "FiscalFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestModules.h"
#include "TestWebKassaService.h"

#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "payment/U_DM_WEB_KASSA.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Kept as QString so that the same values go into the call and into the comparisons with the
// logged request and the stored options.
const QString login = QString::fromUtf8(TestWebKassaService::login);
const QString password = QString::fromUtf8(TestWebKassaService::password);

// The option as c_base holds it.
QString stored_text(const QString &key)
{
    // Reads the raw column, past get_option, so that a test sees the text as it lies in the table.
    // A missing row gives the same empty string as an empty value.
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT key_value FROM c_base WHERE key_name=?", {key});
    return query.next() ? query.value(0).toString() : QString();
}

}

class TestWebKassaToken : public QObject
{
    Q_OBJECT
public:
    // The environment is not kept. Asking for it only forces main to construct it before the test
    // object.
    explicit TestWebKassaToken(const TestEnvironment &) {}

private:
    TestWebKassaService service;

private slots:
    // The emulator starts once and serves every row. If it does not start, Qt Test skips the test
    // functions, because a failure here ends the run.
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.error())); }

    void token_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address");   // "emulator", "emulator without its slash" or an address
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reply");     // the emulator's answer in place of its own, empty for its own
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("messages");
        const QString refused = QStringLiteral("Адрес WebKassa должен начинаться с https://");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "the account") << "emulator" << password << "" << "200" << true << QStringList{};
            TestDatabase::newRow(kind, "an address without its slash")
                << "emulator without its slash" << password << "" << "200" << true << QStringList{};
            // The emulator logs the password as it came: the quote and the backslash stay.
            TestDatabase::newRow(kind, "a wrong password with a quote")
                << "emulator" << "kassa\"test\\1" << "" << "200" << false
                << QStringList{"1:Неверный логин и/или пароль"};
            // A reply without Data fails silently, while the next row, with Data but no Token,
            // expects a message that carries the whole reply after a line break.
            TestDatabase::newRow(kind, "no Data") << "emulator" << password << R"({"Result":1})" << "200" << false
                                                  << QStringList{};
            TestDatabase::newRow(kind, "no Token")
                << "emulator" << password << R"({"Data":{"Id":5}})" << "200" << false
                << QStringList{"Не удалось получить токен!\r\n{\"Data\":{\"Id\":5}}"};
            TestDatabase::newRow(kind, "not JSON") << "emulator" << password << "<html>502</html>" << "200" << false
                                                   << QStringList{};
            // The body holds a usable token, so only the HTTP status can make this row fail.
            TestDatabase::newRow(kind, "HTTP 500") << "emulator" << password << R"({"Data":{"Token":"x"}})" << "500"
                                                   << false << QStringList{};
            TestDatabase::newRow(kind, "plain http elsewhere") << "http://192.0.2.10/" << password << "" << "200"
                                                               << false << QStringList{refused};
            // The host is the local machine here, so the scheme alone has to be enough for the
            // refusal.
            TestDatabase::newRow(kind, "not http") << "ftp://127.0.0.1/" << password << "" << "200" << false
                                                   << QStringList{refused};
        }
    }
    void token()
    {
        QFETCH(QString, address);
        QFETCH(QString, password);
        QFETCH(QString, reply);
        QFETCH(QString, status);
        QFETCH(bool, stored);
        QFETCH(QStringList, messages);
        TEST_DATABASE_OPEN(database);
        // The emulator is shared between rows, so it is reset before this row's body and status
        // are set and its requests are counted.
        QVERIFY(service.reset());
        if (!reply.isEmpty())
            QVERIFY(service.set("body", reply));
        QVERIFY(service.set("status", status));
        const bool emulator = address.startsWith("emulator");
        QString domen = emulator ? service.address() : address;
        // Relies on service.address() ending with a slash. The path expected below stays
        // /api/Authorize, so the missing slash has to be made up for when the URL is built.
        if (address == "emulator without its slash")
            domen.chop(1);
        DM_BASE->store_option("web_kassa_domen", domen, DM_BASE->dbConnect());
        // The seam has to exist before the call, since the messages are read back from it
        // afterwards.
        TPromptSeam seam;
        TDM_WEB_KASSA web_kassa;
        QCOMPARE(web_kassa.getWebKassaToken(login, password), stored);
        QCOMPARE(shown_texts(seam), messages);
        const QJsonArray requests = service.requests();
        // Refused addresses must leave the emulator's log empty. For the others, requests[0] below
        // relies on this check having passed.
        QCOMPARE(requests.size(), emulator ? 1 : 0);
        if (emulator) {
            const QJsonObject request = requests[0].toObject();
            QCOMPARE(request["path"].toString(), QString("/api/Authorize"));
            QVERIFY(request["content_type"].toString().startsWith("application/json"));
            // The logged body is text and is parsed again, so escapes are undone before comparing:
            // kassa"test\1 travels as kassa\"test\\1 and must come back unchanged.
            const QJsonObject body = QJsonDocument::fromJson(request["body"].toString().toUtf8()).object();
            QCOMPARE(body["Login"].toString(), login);
            QCOMPARE(body["Password"].toString(), password);
        }
        const QSqlDatabase con = DM_BASE->dbConnect();
        // The default is an empty string, so after a failure all three options must read as empty:
        // a rejected login and password are not remembered.
        QCOMPARE(DM_BASE->get_option("web_kassa_token", QString(), con),
                 stored ? QString(TestWebKassaService::token) : QString());
        QCOMPARE(DM_BASE->get_option("web_kassa_login", QString(), con), stored ? login : QString());
        QCOMPARE(DM_BASE->get_option("web_kassa_password", QString(), con), stored ? password : QString());
        // The comparisons above have shown that get_option returns the readable values, so the raw
        // text is present here and must not contain them. The login is not checked this way.
        if (stored) {
            QVERIFY(!stored_text("web_kassa_password").contains(password));
            QVERIFY(!stored_text("web_kassa_token").contains(TestWebKassaService::token));
        }
    }
};

int main(int argc, char **argv)
{
    // Locals are destroyed in reverse order, so the test object goes first and the environment
    // last, after the application and the modules.
    TestEnvironment environment;
    QApplication app(argc, argv);
    // Otherwise closing the last window would ask the application to quit in the middle of the
    // run.
    app.setQuitOnLastWindowClosed(false);
    TestModules modules;
    TestWebKassaToken test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_kassa_token.moc"
