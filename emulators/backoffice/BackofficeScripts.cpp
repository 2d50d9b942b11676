/*
 * Maps the request paths of the emulated back office to handler functions and holds the short
 * handlers itself. find_script returns a row of the scripts table, whose function takes the store
 * and the request and returns a TScriptAnswer. The session ties several handlers together:
 * login_ajax creates it in the store and sends its id as a cookie, connection_check reads it from
 * the request, and login_page drops it and expires the cookie. Answers are built through the text,
 * redirect and JSON helpers, so that handlers add only their own headers.
 */
#include "emulators/backoffice/BackofficeScripts.h"

#include "emulators/backoffice/CashScripts.h"
#include "emulators/backoffice/ChatScripts.h"
#include "emulators/backoffice/ClientScripts.h"
#include "emulators/backoffice/DocumentScripts.h"
#include "emulators/backoffice/GetDepositScript.h"
#include "emulators/backoffice/GlobalItemScripts.h"
#include "emulators/backoffice/RefundScripts.h"
#include "emulators/backoffice/ReportScripts.h"
#include "emulators/backoffice/RequestScripts.h"
#include "emulators/backoffice/SettlementScripts.h"
#include "emulators/backoffice/SyncScripts.h"
#include "emulators/backoffice/WarehouseScripts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QUrlQuery>

#include <iterator>

QString TScriptRequest::field(const QString &name) const
{
    // The first field of that name wins when it was sent twice. A missing field gives an empty
    // text, so callers cannot tell it from a field sent empty.
    for (const auto &pair : fields) {
        if (pair.first == name)
            return pair.second;
    }
    return QString();
}

TScriptAnswer TScriptAnswer::text(const QString &text, int status)
{
    TScriptAnswer answer;
    answer.status = status;
    answer.body = text.toUtf8();
    return answer;
}

TScriptAnswer TScriptAnswer::redirect(const QByteArray &location)
{
    TScriptAnswer answer = text("Found", 302);
    // Built on text() so that the redirect has a short body as well; the location is sent as
    // given, without any encoding.
    answer.headers.append({"Location", location});
    return answer;
}

namespace {

TScriptAnswer json_answer(const QJsonObject &object)
{
    TScriptAnswer answer;
    answer.content_type = "application/json; charset=utf-8";
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

// Gives the whole value of a Set-Cookie header. The id goes through Latin-1, so it must hold no
// characters outside that set.
QByteArray session_cookie(const QString &id, bool remember)
{
    QNetworkCookie cookie(session_cookie_name, id.toLatin1());
    cookie.setPath("/");
    cookie.setHttpOnly(true);
    // Without an expiry date the client drops the cookie when its own session ends; with remember
    // it is kept for 30 days, counted in UTC.
    if (remember)
        cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
    return cookie.toRawForm();
}

TScriptAnswer inet_status(TBackofficeStore &, const TScriptRequest &)
{
    return TScriptAnswer::text("ok");
}

TScriptAnswer login_ajax(TBackofficeStore &store, const TScriptRequest &request)
{
    const std::optional<TSession> session = store.check_sign_in(request.field("login"), request.field("password"));
    // A failed sign-in differs from a good one by the type "error" in the JSON and by the absent
    // cookie, not by the HTTP status, so a caller has to read the body.
    if (!session)
        return json_answer({{"type", "error"}, {"message", "Неверный логин или пароль!"}});
    const QString id = store.create_session(*session);
    TScriptAnswer answer = json_answer({{"type", "login"}, {"message", "Добро пожаловать!"}});
    // Only a "chk" field of exactly "1" asks for the lasting cookie; a missing or different value
    // gives the one without an expiry.
    answer.headers.append({"Set-Cookie", session_cookie(id, request.field("chk") == QLatin1String("1"))});
    return answer;
}

// The sign-out answers with a redirect to the login page, which the workstation looks for.
TScriptAnswer login_page(TBackofficeStore &store, const TScriptRequest &request)
{
    // Only do=logout in the query string signs out; any other request gets the plain page text and
    // leaves the session alone.
    if (QUrlQuery(request.query).queryItemValue("do") != QLatin1String("logout"))
        return TScriptAnswer::text("Kumbrex: вход в личный кабинет");
    // A request without a session still gets the redirect and the expired cookie, so signing out
    // twice gives the same answer.
    if (request.session)
        store.drop_session(request.session->id);
    TScriptAnswer answer = TScriptAnswer::redirect("/login.php");
    // A date in the past makes the client discard the cookie. Name and path must match those set
    // by session_cookie, or the client would keep the original.
    answer.headers.append({"Set-Cookie", QByteArray(session_cookie_name)
                                             + "=deleted; expires=Thu, 01 Jan 1970 00:00:01 GMT; path=/"});
    return answer;
}

TScriptAnswer connection_check(TBackofficeStore &store, const TScriptRequest &request)
{
    // The session is dereferenced without a test, so this handler must run only for a request that
    // has one.
    const QStringList fields = store.connection_check_fields(*request.session);
    // Three fields a, b and c are sent as "a;b;c"; an empty list is the store's way to report
    // failure and becomes "error".
    return TScriptAnswer::text(fields.isEmpty() ? QStringLiteral("error") : fields.join(';'));
}

TScriptAnswer statistic(TBackofficeStore &, const TScriptRequest &)
{
    // Acknowledges the request without reading or storing what was sent.
    return TScriptAnswer::text("ok");
}

// The network self-test of the workstation.
TScriptAnswer get_test(TBackofficeStore &, const TScriptRequest &)
{
    return TScriptAnswer::text("ok");
}

// The handlers of the three rows with false work without a session: inet_status ignores the
// request, login_ajax creates the session, and login_page tests for one. connection_check relies
// on a session and has true. Keep this in mind when adding a row, and keep paths unique, since the
// search stops at the first match.
const TScript scripts[] = {
    {"/front/php_local/inet_status.php", false, inet_status},
    {"/login_ajax.php", false, login_ajax},
    {"/login.php", false, login_page},
    {"/front/php_local/answerToCheckConnection.php", true, connection_check},
    {"/front/php_local/statistic.php", true, statistic},
    {"/front/php_local/get_test.php", true, get_test},
    {"/front/php_local/recieveDoc.php", true, recieve_doc},
    {"/front/php_local/doc_request.php", true, doc_request},
    {"/front/php_local/request.php", true, request_script},
    {"/front/php_local/get_remains_report_data.php", true, get_remains_report_data},
    {"/front/php_local/return_local.php", true, return_local},
    {"/front/php_local/update_t_certificates.php", true, update_t_certificates},
    {"/front/php_local/set_deposit.php", true, set_deposit},
    {"/front/php_local/actualBaseStruct.php", true, actual_base_struct},
    {"/front/php_local/base_changes.php", true, base_changes},
    {"/front/php_local/need_download.php", true, need_download},
    {"/front/php_local/getDataToLocal.php", true, get_data_to_local},
    {"/front/php_local/delete_.php", true, delete_rows},
    {"/front/php_local/get_deposit.php", true, get_deposit},
    {"/front/php_local/global_items/find_in_global.php", true, find_in_global},
    {"/front/php_local/global_items/add_in_back.php", true, add_in_back},
    {"/front/php_local/work_with_cash.php", true, work_with_cash},
    {"/front/php_local/add_client_deposit.php", true, add_client_deposit},
    {"/front/php_local/add_client.php", true, add_client},
    {"/front/php_local/check_certificate.php", true, check_certificate},
    {"/front/php_local/set_gift_points.php", true, set_gift_points},
    {"/front/php_local/chat.php", true, chat_script},
    {"/company/warehouse/warehouse.php", true, warehouse},
    {"/front/php_local/get_cash_report_data.php", true, get_cash_report_data},
    {"/front/php_local/get_dep_report_data.php", true, get_dep_report_data},
    {"/front/php_local/get_material_report_data.php", true, get_material_report_data},
    {"/company/ajax.php", true, shop_import},
};

}

const TScript *find_script(const QString &path)
{
    for (const TScript &script : scripts) {
        // The whole path must match, including case, so "/Login.php" or a trailing slash finds
        // nothing.
        if (path == QLatin1String(script.path))
            return &script;
    }
    // Callers must test for null, the answer for an unknown path. A pointer that was found refers
    // to the static table, so it stays valid and must not be freed.
    return nullptr;
}
