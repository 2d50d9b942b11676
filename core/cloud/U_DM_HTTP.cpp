/*
 * Sends the program's requests to the cloud back office, an online fiscal service, a cash register
 * and a cash-control server, and builds the cloud address from the settings. Cloud and fiscal
 * calls run on a network manager of the calling thread, and these managers share one cookie store;
 * the register's go over a socket that sends once. Failures come back as text in the place of the
 * answer and are written to the screen log. The address parts are shared variables joined anew for
 * each request, so a changed address takes effect with the next one.
 */
#include "core/cloud/U_DM_HTTP.h"

#include "core/database/U_DM_BASE.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <stdexcept>

// send_usage_statistics uses it unchecked once account_id is not 0, so the module must exist by
// then.
TDM_HTTP *DM_HTTP = nullptr;

int account_id = 0;
QString account_name;
QString partner_info_1;
QString partner_info_2;
QString partner_info_3;
QString smartpay_token;
QString server_version = QStringLiteral("0");

namespace {

// Deployment values: the hosts of the cloud back office.
const QString default_cloud_prefix = QStringLiteral("http://cloud.kumbrex.");
const QString russian_cloud_prefix = QStringLiteral("http://ru.cloud.kumbrex.");
const QString cloud_suffix = QStringLiteral("com");
const QString develop_cloud_prefix = QStringLiteral("http://dev.cloud.kumbrex.");
const QString develop_cloud_suffix = QStringLiteral("com:81");
const QString pre_beta_cloud_prefix = QStringLiteral("https://prebeta.cloud.kumbrex.");
const QString pre_beta_cloud_suffix = QStringLiteral("com:8443");

const QString inet_status_script = QStringLiteral("/front/php_local/inet_status.php");

// The synchronisation scripts answer a fixed word when their request fails.
struct TSubstitute
{
    const char *script;
    const char *answer;
    // Goes to the log line alone: for need_download.php the caller gets an empty text while the
    // log says ПУСТО.
    const char *word;
};
const TSubstitute sync_substitutes[] = {
    {"/front/php_local/base_changes.php", "empty", "empty"},
    {"/front/php_local/actualBaseStruct.php", "empty", "empty"},
    {"/front/php_local/need_download.php", "", "ПУСТО"},
    {"/front/php_local/delete_.php", "error", "error"},
    {"/front/php_local/getDataToLocal.php", "empty", "empty"},
};

// Answers that carry credentials, tokens or hashes: the screen log gets their length only.
const QSet<QString> secret_answer_scripts = {"/login_ajax.php", "/front/php_local/answerToCheckConnection.php",
                                             "/front/php_local/getDataToLocal.php"};

QString hidden_answer(const QString &answer)
{
    return QStringLiteral("[ответ скрыт, символов: %1]").arg(answer.size());
}

// What postQuery answers for a failed request, with the screen-log line that says so.
QString substitute_answer(const QString &url, const QString &target, const THttpResult &result)
{
    const QString head = "ERROR! Ошибка! При POST запросе=" + target + " " + result.error_text;
    // The script's own word comes before the kind of failure: need_download.php gives an empty
    // text on a connect time-out too, not "timeout". The whole url must match, so a url with a
    // query behind the script name gets the general texts below.
    for (const TSubstitute &substitute : sync_substitutes) {
        if (url == QLatin1String(substitute.script)) {
            write_screen_log(head + "\n\n Искуственный ответ: " + QString::fromUtf8(substitute.word));
            return QString::fromUtf8(substitute.answer);
        }
    }
    write_screen_log(head + "\n");
    // Connecting too slowly alone becomes "timeout"; a read time-out goes on to the last line and
    // comes back as "Read timed out.".
    if (result.failure == THttpResult::Failure::ConnectTimeout)
        return QStringLiteral("timeout");
    if (result.failure == THttpResult::Failure::HostNotFound)
        return QStringLiteral("no_internet");
    return result.error_text;
}

// The screen log's line count and ") ", shown in a get's line; a worker's lines reach the log later, so a
// worker's get shows none.
QString screen_log_count()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return QString();
    return QString::number(TScreenLog::instance().lines().size()) + ") ";
}

}

TDM_HTTP::TDM_HTTP(QObject *parent) : QObject(parent) {}

// The manager's cookie jar was given the address of cookies, so the manager is dropped here in the
// body, which runs before the members are destroyed.
TDM_HTTP::~TDM_HTTP()
{
    // The calling thread's manager goes with the module; a worker's goes when its thread ends.
    managers.setLocalData(nullptr);
}

// A QNetworkAccessManager may be used only in the thread it lives in, so each thread gets its own
// at its first request and finds it again later.
QNetworkAccessManager *TDM_HTTP::thread_manager()
{
    // Both are asked because a slot can exist and hold null, as it does after
    // setLocalData(nullptr).
    if (!managers.hasLocalData() || !managers.localData()) {
        // Made without a parent: the thread storage owns it and deletes it when the thread ends,
        // and the manager in turn owns its jar.
        auto *manager = new QNetworkAccessManager();
        manager->setCookieJar(new TThreadCookieJar(&cookies));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        managers.setLocalData(manager);
    }
    return managers.localData();
}

THttpResult TDM_HTTP::exchange(const THttpRequest &request)
{
    return run_http_exchange(thread_manager(), request);
}

THttpResult TDM_HTTP::post_form(const QString &url, const QStringList &params, int time_out, const QString &full_url)
{
    const QString target = full_url.isEmpty() ? cloud_base_url() + url : full_url;
    THttpRequest request;
    request.url = QUrl(target);
    request.content_type = "application/x-www-form-urlencoded";
    request.body = encode_form(params);
    request.time_out = time_out;
    const THttpResult result = exchange(request);
    if (result.ok() && result.body.isEmpty()) {
        write_screen_log("Пустой ответ сервера... " + target);
    } else if (result.ok()) {
        // The set lists bare paths, so a full address is cut down to its path before the lookup;
        // compared whole, it would match no entry and the log would show the answer.
        const QString script = full_url.isEmpty() ? url : request.url.path();
        write_screen_log("Ответ... " + target + "   "
                         + (secret_answer_scripts.contains(script) ? hidden_answer(result.body) : result.body));
    }
    return result;
}

QString TDM_HTTP::post_answer(const QString &url, const QStringList &params, int time_out, const QString &full_url,
                              THttpResult &result)
{
    result = post_form(url, params, time_out, full_url);
    if (result.ok())
        return result.body;
    return substitute_answer(url, full_url.isEmpty() ? cloud_base_url() + url : full_url, result);
}

QString TDM_HTTP::postQuery(const QString &url, const QStringList &params, int time_out, const QString &full_url)
{
    THttpResult result;
    return post_answer(url, params, time_out, full_url, result);
}

QString TDM_HTTP::postQuery(const QString &url, const QStringList &params, int time_out, bool &answered)
{
    THttpResult result;
    const QString answer = post_answer(url, params, time_out, QString(), result);
    // "empty" may be the server's own answer or stand for a failed request, and the text does not
    // tell which; this flag does.
    answered = result.ok();
    return answer;
}

QString TDM_HTTP::getQuery(const QString &url)
{
    const QString target = cloud_base_url() + url;
    THttpRequest request;
    request.url = QUrl(target);
    request.verb = "GET";
    // The connection check and the logout may pause for 10 seconds; other GETs give up after 1.5
    // seconds without progress.
    request.time_out = url.contains("inet_status.php") || url.contains("do=logout") ? 10000 : 1500;
    const THttpResult result = exchange(request);
    if (!result.ok()) {
        write_screen_log("ERROR! Ошибка! При GET запросе=" + target + " " + result.error_text);
        return result.error_text;
    }
    write_screen_log("Ответ... " + target + "   " + screen_log_count() + result.body);
    return result.body;
}

// True only when the body is exactly "ok". getQuery returns failures as text, so a time-out, a
// redirect's status line or some other page served in its place all compare as false.
bool TDM_HTTP::check_internet_connection()
{
    try {
        return getQuery(inet_status_script) == QLatin1String("ok");
    } catch (const std::exception &error) {
        report_error("Проверка интернета...", error);
        return false;
    }
}

QString TDM_HTTP::postQueryWebKassa(const QString &url, const QString &params, int time_out)
{
    THttpRequest request;
    request.url = QUrl(url);
    request.content_type = "application/json; charset=utf-8";
    request.body = params.toUtf8();
    request.time_out = time_out;
    const THttpResult result = exchange(request);
    // Unlike postQuery_iKKM, an error status gives its status line here, and the body sent with it
    // is dropped.
    if (!result.ok()) {
        write_screen_log("ERROR! Ошибка! При POST запросе=" + url + " " + result.error_text);
        return result.error_text;
    }
    // The online fiscal service answers with tokens and check data.
    write_screen_log("Post WebKassa Ответ... " + url + "   " + hidden_answer(result.body));
    return result.body;
}

QString TDM_HTTP::postQuery_iKKM(const QString &ip, const QString &url, const QStringList &params, int time_out)
{
    const QString target = "http://" + ip + url;
    THttpRequest request;
    request.url = QUrl(target);
    request.content_type = "application/x-www-form-urlencoded";
    request.body = encode_form(params);
    request.time_out = time_out;
    request.shared_cookies = false;
    // A check registered by the first send must not be registered again by a resend.
    const THttpResult result = run_http_exchange_once(request);
    // The register's own message comes in the body of an error status, so that is passed on. Other
    // failures give an empty text, which does not prove that nothing happened: after a read
    // time-out or a cut answer the register may already have acted on the request.
    if (!result.ok()) {
        write_screen_log("ERROR! Ошибка! При POST запросе=" + target + " " + result.error_text);
        return result.failure == THttpResult::Failure::Status ? result.body : QString();
    }
    // A check's answer is the register's next web-API key: only its length is logged.
    write_screen_log("Ответ... " + target + " (" + QString::number(result.body.size()) + " симв.)");
    return result.body;
}

// Each step overwrites the one before, so their order is their rank: region, then develop host,
// then proxy, then pre-beta. Moving a block changes which setting wins when several are set.
void compose_cloud_address()
{
    use_https = get_registry_value("NoUseHTTPS", "0") == QLatin1String("0");
    pre_beta = get_registry_value("PreBetta", QString()) == QLatin1String("1");
    QString region = get_registry_value("cluster", QString());
    if (region.isEmpty()) {
        region = QStringLiteral("kz");
        set_registry_value("cluster", region);
    }
    cloud_host_prefix = region == QLatin1String("ru") ? russian_cloud_prefix : default_cloud_prefix;
    cloud_region_suffix = cloud_suffix;
    if (use_https)
        cloud_host_prefix.insert(4, 's');
    if (!get_registry_value("develop_url", QString()).isEmpty()) {
        cloud_host_prefix = develop_cloud_prefix;
        cloud_region_suffix = develop_cloud_suffix;
        use_https = false;
    }
    const QString proxy = get_registry_value("proxy_url", QString());
    if (!proxy.isEmpty()) {
        // Cuts the last three characters off as the suffix, so that cloud_base_url joins the same
        // text again: "host.com" becomes "host." and "com". The qMax keeps a shorter value from
        // giving a negative length.
        cloud_host_prefix = proxy.left(qMax<qsizetype>(0, proxy.size() - 3));
        cloud_region_suffix = proxy.right(3);
        use_https = cloud_host_prefix.contains("https");
    }
    if (pre_beta) {
        cloud_host_prefix = pre_beta_cloud_prefix;
        cloud_region_suffix = pre_beta_cloud_suffix;
        use_https = true;
    }
    if (main_window_view)
        main_window_view->show_connection_marks(use_https, pre_beta);
}

void set_cloud_https(bool https)
{
    use_https = https;
    // Starts from the plain constant rather than the current prefix, so switching HTTPS on twice
    // still inserts one "s".
    cloud_host_prefix = default_cloud_prefix;
    if (https)
        cloud_host_prefix.insert(4, 's');
}

void set_cloud_pre_beta()
{
    cloud_host_prefix = pre_beta_cloud_prefix;
    cloud_region_suffix = pre_beta_cloud_suffix;
}

QString default_cloud_base_url()
{
    return default_cloud_prefix + cloud_suffix;
}

QString cloud_base_url()
{
    return cloud_host_prefix + cloud_region_suffix;
}

QString get_json_value(const QString &json, const QString &key)
{
    // Wrapped in an array, so that any valid JSON text (a bare string or number too) parses.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(("[" + json + "]").toUtf8(), &error);
    // Text such as "1,2" parses inside the added brackets but gives two elements, and is refused
    // like invalid JSON.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QString();
    const QJsonValue root = document.array().first();
    // Without an object there is no key to look up, so the input comes back as it is: "12" gives
    // "12" for any key.
    if (!root.isObject())
        return json.contains("Host not found") ? "Проверьте подключение к интернету. " + json : json;
    const QJsonValue value = root.toObject().value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    // Through QVariant a whole number such as 1234567890123 keeps its digits and is not written
    // with an exponent.
    case QJsonValue::Double:
        return value.toVariant().toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    // A missing key arrives here as Undefined, together with arrays and objects; a key that is
    // there with null gives "null" instead.
    default:
        return QString();
    }
}

namespace {

// Both dialects give the same form, such as 2024-01-31 09:05:00, so the receiving script sees one
// format whichever database is in use.
QString statistic_date_column(const QString &kind)
{
    return is_mysql_kind(kind) ? QStringLiteral("date_format(lastaction,'%Y-%m-%d %H:%i:%s')")
                               : QStringLiteral("datetime(lastaction)");
}

}

void send_usage_statistics(const QSqlDatabase &connection)
{
    // The account is asked first, so without one no network request is made.
    if (account_id == 0 || !DM_HTTP->check_internet_connection())
        return;
    try {
        QStringList fields = {"acid=" + QString::number(account_id),   "apid=" + QString::number(point_id),
                              "apname=" + point_name,                  "wpid=" + QString::number(workplace_id),
                              "wpname=" + workplace_name,              "base_type=" + base_type,
                              "front_version=" + front_version_text,   "version_date=" + build_date_text};
        QSqlQuery query = run_query(connection, "SELECT interface, interface_name, " + statistic_date_column(base_type)
                                                    + " FROM p_interface_statistic");
        QStringList rows;
        while (query.next()) {
            const QJsonObject row{{"interface", query.value(0).toString()},
                                  {"interface_name", query.value(1).toString()},
                                  {"lastaction", query.value(2).toString()}};
            // The number is the list's size before the append, so two rows are interface0 and
            // interface1, with item_count=2. The JSON may contain "=" itself, as encode_form
            // divides at the first one.
            rows.append("interface" + QString::number(rows.size()) + "="
                        + QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)));
        }
        if (!rows.isEmpty())
            fields += QStringList{"item_count=" + QString::number(rows.size())} + rows;
        write_screen_log(DM_HTTP->postQuery("/front/php_local/statistic.php", fields, 10000));
    } catch (const std::exception &error) {
        report_error("Ошибка при отправке статистики... ", error);
    }
}

QString send_to_cash_control(const QString &text)
{
    // Limits of our own: a cash-control server on the local network answers at once or not at all.
    constexpr int connect_ms = 5000;
    // Given to each wait anew, so an answer that comes in pieces may take longer in all.
    constexpr int answer_ms = 10000;
    bool portOk = false;
    const uint port = get_registry_value("cash_control_port", QString()).trimmed().toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535)
        return QStringLiteral("Неверно задан порт сервера кассового контроля");
    QTcpSocket socket;
    socket.connectToHost(get_registry_value("cash_control_ip", QString()).trimmed(), quint16(port));
    if (!socket.waitForConnected(connect_ms))
        return socket.errorString();
    // The length is counted after encoding, in bytes: "Чек" takes 3 in this charset, so the frame
    // is 00 00 00 03 and those 3 bytes. The four length bytes do not count themselves.
    QStringEncoder encoder("windows-1251");
    const QByteArray payload = encoder.encode(text);
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    socket.write(frame + payload);
    if (!socket.waitForBytesWritten(answer_ms))
        return socket.errorString();
    // The answer is one line, and pieces of it gather in the socket's buffer until the line feed
    // is there. A server that closes before that gives the socket's error text, and the partial
    // line is dropped.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answer_ms))
            return socket.error() == QAbstractSocket::SocketTimeoutError ? QStringLiteral("Read timed out.")
                                                                       : socket.errorString();
    }
    QByteArray line = socket.readLine();
    // readLine keeps the line feed; it goes first, so that a carriage return before it becomes the
    // last byte.
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    socket.disconnectFromHost();
    QStringDecoder decoder("windows-1251");
    return decoder.decode(line);
}
