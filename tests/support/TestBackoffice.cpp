/*
 * Runs the back-office emulator as a child process, points the workstation at it and steers it
 * over HTTP. start must succeed before anything else, because url is built from the port it
 * obtains. Faults and the request log live in the emulator and are reached through control, so
 * they last from test to test until reset clears them. The emulator's store and the tools folder
 * lie in a temporary directory that is removed with the object.
 */
#include "TestBackoffice.h"

#include "EmulatorProcess.h"

#include "core/cloud/U_DM_HTTP.h"
#include "emulators/backoffice/BackofficeSeed.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

// The first field of that name wins; a missing one gives an empty string, so fieldNames is the way
// to tell absent from empty.
QString TestBackoffice::Request::field(const QString &name) const
{
    for (const auto &pair : fields) {
        if (pair.first == name)
            return pair.second;
    }
    return QString();
}

QStringList TestBackoffice::Request::fieldNames() const
{
    QStringList names;
    for (const auto &pair : fields)
        names.append(pair.first);
    return names;
}

TestBackoffice::~TestBackoffice()
{
    stop();
}

bool TestBackoffice::open()
{
    if (!start())
        return false;
    // Created only once the emulator answers, so a failed start leaves no modules behind.
    modules = std::make_unique<TestModules>();
    return true;
}

void TestBackoffice::close()
{
    // The modules go before the emulator, so it is still running while they are torn down.
    modules.reset();
    stop();
}

bool TestBackoffice::start()
{
    // Port 0 leaves the choice of a free port to the system; the port really used comes back as
    // the result, and 0 there means failure.
    listening = start_emulator_process(process,
                                       QStringLiteral(KUMBREX_BINARY_DIR) + "/emulators/backoffice/kumbrex_backoffice",
                                       {"--port", "0", "--data", dir.filePath("backoffice.sqlite")}, failure);
    return listening != 0;
}

void TestBackoffice::stop()
{
    stop_emulator_process(process);
}

QString TestBackoffice::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(listening);
}

QString TestBackoffice::toolsFolder() const
{
    const QString folder = dir.filePath("local_exe");
    QDir().mkpath(folder);
    return folder;
}

void TestBackoffice::pointWorkstation() const
{
    set_registry_value("proxy_url", url());
    compose_cloud_address();
}

// The address is set again each time because a test may have changed it. If clearing the faults
// fails, the log is not cleared either.
bool TestBackoffice::reset()
{
    pointWorkstation();
    return clearFaults() && clearRequests();
}

bool TestBackoffice::resetSignedOut()
{
    if (!reset())
        return false;
    forgetSignIn();
    return true;
}

void TestBackoffice::forgetSignIn()
{
    for (const char *name : {"login", "pass", "saveLogin"})
        delete_registry_value(name);
    // Both the stored cookies and those held in memory must go, since either could keep the old
    // sign-in alive. DM_HTTP may be null, and then there is no live store to clear.
    clear_stored_cookies();
    if (DM_HTTP)
        DM_HTTP->cookie_store().clear();
}

bool TestBackoffice::control(const QStringList &fields, QByteArray *answer)
{
    return post_emulator_control(manager, url() + "/", fields, answer, 30000);
}

// With kind "delay", value "500", count 2 and after 1, the first request passes, the second and
// third are delayed by 500 ms, and later ones pass again.
bool TestBackoffice::setFault(const QString &script, const QString &kind, const QString &value, int count, int after)
{
    return control({"action=fault", "script=" + script, "kind=" + kind, "value=" + value,
                    "count=" + QString::number(count), "after=" + QString::number(after)});
}

bool TestBackoffice::clearFaults()
{
    return control({"action=clear_faults"});
}

// An unreachable emulator gives an empty list, the same as an empty log, so a test expecting no
// requests cannot tell the two apart by this result.
QList<TestBackoffice::Request> TestBackoffice::requests()
{
    QByteArray answer;
    if (!control({"action=log"}, &answer))
        return {};
    QList<Request> list;
    for (const QJsonValue &entry : QJsonDocument::fromJson(answer).array()) {
        Request request;
        request.method = entry["method"].toString();
        request.path = entry["path"].toString();
        request.query = entry["query"].toString();
        request.cookie = entry["cookie"].toString();
        // Each field arrives as a two-element array of name and value; the list keeps order and
        // repeated names.
        for (const QJsonValue &field : entry["fields"].toArray())
            request.fields.append({field[0].toString(), field[1].toString()});
        list.append(request);
    }
    return list;
}

// Fetches the whole log anew on each call and keeps exact matches of the path; the query string is
// held in a separate member.
QList<TestBackoffice::Request> TestBackoffice::requests(const QString &path)
{
    QList<Request> matching;
    for (const Request &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool TestBackoffice::clearRequests()
{
    return control({"action=clear_log"});
}

QString TestBackoffice::demoLogin()
{
    return QString::fromLatin1(BackofficeSeed::first_workplace_login) + '.' + BackofficeSeed::account_login;
}

QString TestBackoffice::demoPassword()
{
    return QString::fromLatin1(BackofficeSeed::workplace_password);
}

quint16 TestBackoffice::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close, because a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
