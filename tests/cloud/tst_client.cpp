/*
 * Drives the cloud client, the fiscal register and cash control calls, the JSON lookup and the
 * building of the cloud address, and compares the exact texts they return. Most cases set a fault
 * or a setting, make one call through DM_HTTP, then ask the TestBackoffice which requests reached
 * it. What the back office does not play comes from raw peers on loopback: a listener that never
 * answers, a TLS server, and peers that send prepared bytes. The settings and the client's cookies
 * are shared by the whole process, so init() resets the back office before each case and
 * cloudAddress clears the settings it depends on.
 */
#include "LoopbackPeers.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"

#include "core/cloud/U_DM_HTTP.h"
#include "MainWindowParts.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

namespace {

const QString statistic_script = QStringLiteral("/front/php_local/statistic.php");
const QString check_script = QStringLiteral("/front/php_local/answerToCheckConnection.php");
// The client time-out of the substitute-answer cases, and a delay fault just above it.
constexpr int answer_time_out = 400;
const QString late_delay = QString::number(answer_time_out + 100);

// Returns the answer unchecked, because cookiesAreSharedBetweenThreads also calls it on a worker
// thread and checks the text later on the main one.
QString post_sign_in()
{
    return DM_HTTP->postQuery(
        "/login_ajax.php", {"login=" + TestBackoffice::demoLogin(), "password=" + TestBackoffice::demoPassword(), "chk=0"},
        10000);
}

void sign_in_with_post()
{
    const QString answer = post_sign_in();
    QVERIFY2(answer.contains("\"type\":\"login\""), qPrintable(answer));
}

// A listening socket whose accept queue is full: a further connection attempt gets no answer at all.
class SilentListener
{
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. A
    // backlog of 0 still leaves room for one waiting connection on Linux; filler takes that place,
    // and since nothing calls accept the place stays taken.
    SilentListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(fd, 0);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        // Must come after listen. As a member, filler holds the queue full for as long as the
        // listener lives.
        filler.connectToHost(QHostAddress::LocalHost, port);
        filler.waitForConnected(2000);
    }
    ~SilentListener() { ::close(fd); }
    quint16 port = 0;

private:
    int fd = -1;
    QTcpSocket filler;
};

// An HTTPS server on loopback that answers "ok" to any request that reaches it.
class LoopbackTlsServer
{
public:
    // The server lives in the test's thread, so it can answer only while postQuery lets that
    // thread's events run. VerifyNone concerns the client's side of the handshake: the server asks
    // for no client certificate.
    LoopbackTlsServer(const QSslCertificate &certificate, const QSslKey &key)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(tls);
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                socket->readAll();
                // Reached only when decrypted data has arrived, so a count of 0 means that no
                // request got through the handshake.
                ++served;
                // The length 2 is that of "ok". disconnectFromHost sends what is still waiting
                // before it closes, so the answer is not cut.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                socket->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/x.php").arg(server.serverPort()); }
    int served = 0;

private:
    QSslServer server;
};

}

// Qt Test runs the private slots: initTestCase once, init before each function and again before
// each data row, and a function named with _data first, to supply the rows of its namesake.
class TestClient : public QObject
{
    Q_OBJECT
private:
    TestBackoffice backoffice;

    // Sends the client to another local port by way of the proxy setting. Writing the setting is
    // not enough; compose_cloud_address builds the address from it.
    void pointAt(quint16 port)
    {
        set_registry_value("proxy_url", QStringLiteral("http://127.0.0.1:%1").arg(port));
        compose_cloud_address();
    }

private slots:
    // A failure here makes Qt Test skip the test functions, so none of them runs without a back
    // office.
    void initTestCase()
    {
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void init() { QVERIFY(backoffice.reset()); }

    void cleanupTestCase() { backoffice.close(); }

    // The expected text depends on the script as well as on the fault. For need_download it is an
    // empty string, for base_changes, actualBaseStruct and getDataToLocal the word "empty", for
    // delete_ the word "error". The statistic script stands for those without a substitute: the
    // caller gets the time-out text or the status line.
    void substituteAnswers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("need_download error status is empty") << "/front/php_local/need_download.php" << "status" << "500" << "";
        QTest::newRow("delete_ fails with error") << "/front/php_local/delete_.php" << "status" << "500" << "error";
        QTest::newRow("base_changes redirect is empty") << "/front/php_local/base_changes.php" << "redirect" << "" << "empty";
        QTest::newRow("actualBaseStruct late is empty") << "/front/php_local/actualBaseStruct.php" << "delay" << late_delay << "empty";
        QTest::newRow("getDataToLocal late is empty") << "/front/php_local/getDataToLocal.php" << "delay" << late_delay << "empty";
        QTest::newRow("other script late: read time-out") << statistic_script << "delay" << late_delay << "Read timed out.";
        QTest::newRow("other script 500: status line") << statistic_script << "status" << "500"
                                                       << "HTTP/1.1 500 Internal Server Error";
        QTest::newRow("other script redirect: status line") << statistic_script << "redirect" << "" << "HTTP/1.1 302 Found";
        QTest::newRow("unparsable answer comes back as it is") << check_script << "garbage" << ""
                                                               << "<br />\n<b>Fatal error</b>";
    }

    void substituteAnswers()
    {
        QFETCH(QString, script);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QVERIFY(backoffice.setFault(script, kind, value, 1));
        const QString answer = DM_HTTP->postQuery(script, {"x=1"}, answer_time_out);
        // Only the start of the garbage page is known here, so it is compared as a prefix.
        if (kind == "garbage")
            QVERIFY2(answer.startsWith(expected), qPrintable(answer));
        else
            QCOMPARE(answer, expected);
        // A single request shows that the client does not repeat a post after a failure, not even
        // after a time-out.
        QCOMPARE(backoffice.requests(script).size(), 1);
    }

    // The same failure reads differently by script: the statistic script returns the socket
    // error's text, delete_ its own "error", just as it does for status 500, and the connection
    // check turns it into false.
    void refusedConnection()
    {
        pointAt(TestBackoffice::closedPort());
        QCOMPARE(DM_HTTP->postQuery(statistic_script, {}, 2000), QString("Socket Error # 10061\nConnection refused."));
        QCOMPARE(DM_HTTP->postQuery("/front/php_local/delete_.php", {}, 2000), QString("error"));
        QVERIFY(!DM_HTTP->check_internet_connection());
    }

    // Here the 300 ms run out while the connection is still being made. In the late rows of
    // substituteAnswers the server has the request and answers too late, which gives "Read timed
    // out." The null QString expected from need_download equals an empty one in the comparison.
    void connectTimeOut()
    {
        SilentListener listener;
        pointAt(listener.port);
        QCOMPARE(DM_HTTP->postQuery(check_script, {}, 300), QString("timeout"));
        QCOMPARE(DM_HTTP->postQuery("/front/php_local/need_download.php", {}, 300), QString());
    }

    // The fourth argument is a full address used in place of the cloud's. The top-level name
    // "invalid" is reserved and never resolves, so the lookup itself fails.
    void unknownHost()
    {
        QCOMPARE(DM_HTTP->postQuery(check_script, {}, 5000, "http://cloud.kumbrex.invalid/x.php"),
                 QString("no_internet"));
    }

    // An empty answer column means that no fault is set and the back office gives its own answer.
    // The other rows show that the comparison is exact: a trailing blank or capitals count as
    // offline.
    void internetCheck_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("online");
        QTest::newRow("ok") << "" << true;
        QTest::newRow("trailing blank") << "ok " << false;
        QTest::newRow("upper case") << "OK" << false;
    }

    void internetCheck()
    {
        QFETCH(QString, answer);
        QFETCH(bool, online);
        if (!answer.isEmpty())
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "answer", answer));
        QCOMPARE(DM_HTTP->check_internet_connection(), online);
        // The check has to cost one GET and no more.
        const auto requests = backoffice.requests("/front/php_local/inet_status.php");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QString("GET"));
    }

    // The redirect is not followed; its status line comes back as the answer.
    void getQueryGivesTheStatusLineOfARedirect()
    {
        QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "redirect"));
        QCOMPARE(DM_HTTP->getQuery("/front/php_local/inet_status.php"), QString("HTTP/1.1 302 Found"));
    }

    // Each parameter is split at its first "=" and then encoded, so "c=x=y" arrives as c with
    // "x=y", and the "&" in "a=1&b=2" does not start a second field. A parameter without "=", such
    // as "e", arrives with an empty value. The list comparison also fixes the order of the fields.
    void formFieldsAreEncodedOneByOne()
    {
        sign_in_with_post();
        const QStringList params = {"a=1&b=2", "c=x=y", "d=привет +%;", "e"};
        QCOMPARE(DM_HTTP->postQuery(statistic_script, params, 5000), QString("ok"));
        const auto requests = backoffice.requests(statistic_script);
        QCOMPARE(requests.size(), 1);
        const QList<QPair<QString, QString>> expected = {{"a", "1&b=2"}, {"c", "x=y"}, {"d", "привет +%;"}, {"e", ""}};
        QCOMPARE(requests.first().fields, expected);
    }

    // Shows one cookie store for all threads, in both directions. The cookies are read from the
    // requests the back office recorded, not from the client.
    void cookiesAreSharedBetweenThreads()
    {
        sign_in_with_post();
        QVERIFY(DM_HTTP->postQuery(check_script, {}, 5000).startsWith("ConnectionSuccessfull;"));
        const QString first = backoffice.requests(check_script).last().cookie;
        QVERIFY2(first.startsWith("PHPSESSID="), qPrintable(first));

        // The worker sends the main thread's cookie, then signs in anew; the main thread sends the new one.
        QString workerAnswer, workerSignIn;
        // The lambda writes to local strings by reference; they are read only after the thread has
        // finished.
        QThread *worker = QThread::create([&workerAnswer, &workerSignIn] {
            workerAnswer = DM_HTTP->postQuery(check_script, {}, 5000);
            workerSignIn = post_sign_in();
        });
        // Set up before start(), or a quick worker could finish before anyone listens for its
        // signal.
        QSignalSpy finished(worker, &QThread::finished);
        worker->start();
        QVERIFY(finished.wait(20000));
        delete worker;
        QVERIFY2(workerAnswer.startsWith("ConnectionSuccessfull;"), qPrintable(workerAnswer));
        QVERIFY2(workerSignIn.contains("\"type\":\"login\""), qPrintable(workerSignIn));
        // Fetched before the main thread posts again, so the last check request is the worker's.
        // It must carry the cookie that the main thread got.
        const auto checks = backoffice.requests(check_script);
        QCOMPARE(checks.last().cookie, first);

        // The main thread has not signed in again, so a changed cookie here can only come from the
        // worker's sign-in.
        QVERIFY(DM_HTTP->postQuery(check_script, {}, 5000).startsWith("ConnectionSuccessfull;"));
        const QString second = backoffice.requests(check_script).last().cookie;
        QVERIFY(second.startsWith("PHPSESSID="));
        QVERIFY(second != first);
    }

    // Unlike postQuery, which gives the status line for a 500, this call returns the body of the
    // error. The sign-in comes first so that there is a session cookie to leave out, and a refused
    // connection gives an empty string, not an error text.
    void iKKMGetsTheErrorBodyAndNoCookies()
    {
        sign_in_with_post();
        const QString address = QStringLiteral("127.0.0.1:%1").arg(backoffice.port());
        QVERIFY(backoffice.setFault("/ikkm/check", "status", "500", 1));
        QCOMPARE(DM_HTTP->postQuery_iKKM(address, "/ikkm/check", {"sum=10"}, 5000), QString("Internal Server Error"));
        QCOMPARE(backoffice.requests("/ikkm/check").last().cookie, QString());
        QCOMPARE(DM_HTTP->postQuery_iKKM(QStringLiteral("127.0.0.1:%1").arg(TestBackoffice::closedPort()), "/x", {},
                                         2000),
                 QString());
    }

    // The register's answer as it comes: whole by length, chunked or by the close; cut or missing it is no answer,
    // and the post is never sent a second time.
    void iKKMAnswerIsReadWholeAndSentOnce_data()
    {
        // The replies are raw bytes, so each row fixes how the end of the body is marked. The
        // chunks of 3 and 2 bytes, "123" and "45", join to "12345". The HTTP/1.0 reply has no
        // length and ends with the close. In the cut row 10 bytes are promised and 5 come, and the
        // part received is dropped.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("answer");
        QTest::newRow("by length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n12345") << "12345";
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "3\r\n123\r\n2\r\n45\r\n0\r\n\r\n")
                                 << "12345";
        QTest::newRow("until the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\n12345") << "12345";
        QTest::newRow("error status") << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\n"
                                                    "boom")
                                      << "boom";
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345") << "";
        QTest::newRow("closed without an answer") << QByteArray() << "";
    }

    void iKKMAnswerIsReadWholeAndSentOnce()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, answer);
        RawHttpPeer peer(reply);
        peer.start();
        QCOMPARE(DM_HTTP->postQuery_iKKM(QStringLiteral("127.0.0.1:%1").arg(peer.port), "/api", {"cash=950"}, 5000),
                 answer);
        // The peer's count is read only after it has finished, so a second connection would be
        // seen.
        QVERIFY(peer.wait(20000));
        QCOMPARE(peer.connections, 1);
    }

    // Scalars come back as text, null as the word "null", and a nested object or array as an empty
    // string. An array at the top level returns whole, whatever the key. Text that is no JSON
    // gives an empty string, except the quoted "Host not found." message, which returns behind a
    // hint to check the connection.
    void jsonValue_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << R"({"a":"x"})" << "a" << "x";
        QTest::newRow("number") << R"({"a":12.5})" << "a" << "12.5";
        QTest::newRow("whole number") << R"({"a":7})" << "a" << "7";
        QTest::newRow("true") << R"({"a":true})" << "a" << "true";
        QTest::newRow("null") << R"({"a":null})" << "a" << "null";
        QTest::newRow("object") << R"({"a":{"b":1}})" << "a" << "";
        QTest::newRow("array value") << R"({"a":[1]})" << "a" << "";
        QTest::newRow("absent") << R"({"a":"x"})" << "b" << "";
        QTest::newRow("array") << "[1]" << "a" << "[1]";
        QTest::newRow("no json") << "Read timed out." << "message" << "";
        QTest::newRow("empty") << "" << "message" << "";
        QTest::newRow("host not found text") << "\"Host not found.\"" << "a"
                                             << "Проверьте подключение к интернету. \"Host not found.\"";
    }

    void jsonValue()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(get_json_value(json, key), expected);
    }

    // A message is a four-byte length, high byte first, followed by the text in the ANSI code
    // page, one byte for each Cyrillic letter: 4 + 3 = 7 bytes for "abc", 4 + 5 = 9 for "Касса".
    // The sizes are given explicitly because the data starts with zero bytes, where a plain
    // literal would end. The literal is split before "abc" because those letters would otherwise
    // be read as part of the hex escape. Of the reply only the first line counts, without its line
    // end.
    void cashControl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("answer");
        QTest::newRow("abc") << "abc" << QByteArray("\x00\x00\x00\x03" "abc", 7) << QByteArray("OK 1\r\nrest")
                             << "OK 1";
        QTest::newRow("cyrillic in the ANSI page") << "Касса" << QByteArray("\x00\x00\x00\x05\xca\xe0\xf1\xf1\xe0", 9)
                                                   << QByteArray("\xc3\xee\xf2\xee\xe2\n") << "Готов";
    }

    void cashControl()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, reply);
        QFETCH(QString, answer);
        CashControlPeer peer(reply);
        set_registry_value("cash_control_ip", "127.0.0.1");
        set_registry_value("cash_control_port", QString::number(peer.port));
        peer.start();
        QCOMPARE(send_to_cash_control(text), answer);
        // What the peer received is compared only once it is done, so the whole message is there.
        QVERIFY(peer.wait(10000));
        QCOMPARE(peer.received, sent);
    }

    // A failed connection is returned as text in place of the reply. Only the word "refused" is
    // looked for, not the full wording.
    void cashControlRefused()
    {
        set_registry_value("cash_control_ip", "127.0.0.1");
        set_registry_value("cash_control_port", QString::number(TestBackoffice::closedPort()));
        QVERIFY(send_to_cash_control("abc").contains("refused", Qt::CaseInsensitive));
    }

    void badCertificateIsRefused()
    {
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
        // A machine without a working openssl skips the test and does not fail it.
        if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            QSKIP("openssl cannot make a test certificate here");
        QFile certFile(dir.filePath("cert.pem")), keyFile(dir.filePath("key.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);

        LoopbackTlsServer untrusted(certificate, key);
        const QString refused = DM_HTTP->postQuery("/x.php", {}, 5000, untrusted.url());
        QVERIFY2(refused.contains("certificate", Qt::CaseInsensitive), qPrintable(refused));
        // The refusal must come before any request data is sent, not after.
        QCOMPARE(untrusted.served, 0);

        // A server with the same certificate is reached once it is trusted: the refusal was the certificate's.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(certificate);
        // The default configuration belongs to the whole process. It is put back right after the
        // post and before the comparisons, because a failed comparison leaves the function at once
        // and later tests would keep trusting this certificate.
        QSslConfiguration::setDefaultConfiguration(trusting);
        LoopbackTlsServer trusted(certificate, key);
        const QString accepted = DM_HTTP->postQuery("/x.php", {}, 5000, trusted.url());
        QSslConfiguration::setDefaultConfiguration(saved);
        QCOMPARE(accepted, QString("ok"));
        QCOMPARE(trusted.served, 1);
    }

    // The rows also fix which setting wins. The developer host turns https off by itself, a
    // proxy's own scheme overrides NoUseHTTPS, and PreBetta beats the proxy. Of the regions shown
    // only "ru" changes the host; "uz" is kept as the cluster but uses the common address.
    void cloudAddress_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("cluster");

        QTest::newRow("defaults") << QStringList{} << "https://cloud.kumbrex.com" << true << "kz";
        QTest::newRow("no https") << QStringList{"NoUseHTTPS=1"} << "http://cloud.kumbrex.com" << false << "kz";
        QTest::newRow("russian region") << QStringList{"cluster=ru"} << "https://ru.cloud.kumbrex.com" << true << "ru";
        QTest::newRow("other region") << QStringList{"cluster=uz", "NoUseHTTPS=1"} << "http://cloud.kumbrex.com" << false
                                      << "uz";
        QTest::newRow("developer host") << QStringList{"develop_url=1"} << "http://dev.cloud.kumbrex.com:81" << false
                                        << "kz";
        QTest::newRow("proxy over http") << QStringList{"proxy_url=http://10.0.0.5:8080"} << "http://10.0.0.5:8080"
                                         << false << "kz";
        QTest::newRow("proxy over https") << QStringList{"proxy_url=https://edge.example:8443", "NoUseHTTPS=1"}
                                          << "https://edge.example:8443" << true << "kz";
        QTest::newRow("pre-beta wins") << QStringList{"proxy_url=http://10.0.0.5:8080", "PreBetta=1"}
                                       << "https://prebeta.cloud.kumbrex.com:8443" << true << "kz";
    }

    void cloudAddress()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, base);
        QFETCH(bool, https);
        QFETCH(QString, cluster);
        // Removes what earlier tests or rows have left, the proxy address included, so that a row
        // starts from its own settings alone.
        for (const char *name : {"NoUseHTTPS", "PreBetta", "cluster", "develop_url", "proxy_url"})
            delete_registry_value(name);
        // The value is everything after the first "=", so it may contain further ones.
        for (const QString &setting : settings)
            set_registry_value(setting.section('=', 0, 0), setting.section('=', 1));
        compose_cloud_address();
        QCOMPARE(cloud_base_url(), base);
        QCOMPARE(use_https, https);
        // isVisibleTo tells whether the label would show if the main window did, so the check does
        // not need the window on screen.
        QCOMPARE(main_part<QLabel>("lblHTTPS")->isVisibleTo(FM_MAIN), https);
        QCOMPARE(main_part<QLabel>("LabelPreBetta")->isVisibleTo(FM_MAIN), settings.contains("PreBetta=1"));
        // The cluster was deleted above and the fallback passed here is empty, so "kz" in the
        // default row means that composing the address stored the region.
        QCOMPARE(get_registry_value("cluster", QString()), cluster);
        if (base.startsWith("http://10.0.0.5"))
            QCOMPARE(cloud_region_suffix, QString("080"));
        for (const char *name : {"NoUseHTTPS", "PreBetta", "cluster", "develop_url"})
            delete_registry_value(name);
    }
};

// The include that follows brings in the moc code, needed because a class with Q_OBJECT is
// declared in this source file and not in a header.
KUMBREX_TEST_MAIN(TestClient)
#include "tst_client.moc"
