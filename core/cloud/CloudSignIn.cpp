// The cloud sign-in of TDM_HTTP: login and password, stored cookies, the connection check and the sign-out.
#include "core/cloud/U_DM_HTTP.h"

#include "core/point/ExtensionUnit.h"
#include "core/base/MainThread.h"
#include "core/database/U_DM_BASE.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

const QString login_script = QStringLiteral("/login_ajax.php");
const QString check_script = QStringLiteral("/front/php_local/answerToCheckConnection.php");
// A sign-in counts as accepted only if the body contains exactly this text, without spaces.
const QString accepted_mark = QStringLiteral("\"type\":\"login\"");
const QString missing_data_text = QStringLiteral(
    "Отсутствуют данные рабочего места! Для продолжения работы необходимо подключение к интернету.");

// The module options of the account, fields 22 to 29 of the connection check.
const char *const module_options[] = {"m_usediscount",    "m_usedeposit", "m_usegifts", "m_usecertificate",
                                      "m_usetarifs",      "m_usechats",   "m_useurvr",  "m_useegais"};
// Fields count from 0 and the last one read is 29, the eighth module option.
constexpr int check_field_count = 30;

// The credentials the back office has just accepted on this thread: the full check hands them to the
// offline store, which otherwise keeps the sign-in it holds.
thread_local QString verified_login;
thread_local QString verified_pass;

// Holds the credentials in the thread's variables for the life of one object, so they are cleared
// on each way out of the check, an exception included. Outside such a scope checkConnection hands
// empty strings to save_offline_pass.
struct TVerifiedCredentials
{
    TVerifiedCredentials(const QString &login, const QString &pass)
    {
        verified_login = login;
        verified_pass = pass;
    }
    ~TVerifiedCredentials()
    {
        verified_login.clear();
        verified_pass.clear();
    }
};

// Text that is not a number gives 0; a caller that must tell this from a real 0 passes ok. " 12 "
// gives 12, "" gives 0 with ok false.
int whole_number(const QString &text, bool *ok = nullptr)
{
    bool parsed = false;
    const int value = text.trimmed().toInt(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

// A successful answer of the connection check. An answer with fewer fields, or whose point, workplace or
// account id is not a number, is a failed check: its ids would sign the workplace in as nobody.
struct TConnectionCheck
{
    QStringList fields;

    static std::optional<TConnectionCheck> parse(const QString &answer)
    {
        const QStringList fields = answer.split(';');
        // The count is tested here once, so the code that uses a parsed check can index fields up
        // to 29 freely.
        if (fields.size() < check_field_count || fields[0] != QLatin1String("ConnectionSuccessfull"))
            return std::nullopt;
        // Only the three ids must be numbers; the other numeric fields, such as 6 to 8, read as 0
        // when they are not.
        for (int id : {1, 2, 10}) {
            bool ok = false;
            whole_number(fields[id], &ok);
            if (!ok)
                return std::nullopt;
        }
        return TConnectionCheck{fields};
    }

    int number(int field) const { return whole_number(fields[field]); }
    // Only the exact text "1" means on; " 1" or "true" is off.
    bool on(int field) const { return fields[field] == QLatin1String("1"); }
};

void show_identity_labels(bool signedIn)
{
    if (!main_window_view)
        return;
    if (signedIn)
        main_window_view->show_identity(point_name, workplace_name);
    else
        main_window_view->show_identity_failed();
}

// Writes shared globals, so its callers run it on the main thread. The full flag only decides
// whether the account name loses its quotes; the point and workplace names lose them either way.
void publish_identity(const TConnectionCheck &check, bool full)
{
    point_id = check.number(1);
    workplace_id = check.number(2);
    account_id = check.number(10);
    point_name = strip_quotes(check.fields[4]);
    workplace_name = strip_quotes(check.fields[5]);
    server_version = check.fields[11];
    account_name = full ? strip_quotes(check.fields[12]) : check.fields[12];
    workplace_cash_id = check.number(6);
    partner_info_1 = check.fields[14];
    partner_info_2 = check.fields[15];
    partner_info_3 = check.fields[16];
}

void publish_plugins(const TConnectionCheck &check)
{
    set_webkassa_plugin(check.on(17));
    set_loyalty_plugin(check.on(18));
    set_sposterminal_plugin(check.on(19));
    // With the field off, smartpay_token keeps the value it had before.
    if (check.on(19))
        smartpay_token = check.fields[20];
    set_senim_plugin(check.on(21));
}

// auth() reads these values back for the sign-in without a dialog.
void remember_login(bool checkSave, const QString &login, const QString &pass)
{
    set_registry_value("saveLogin", checkSave ? "1" : "0");
    if (checkSave) {
        set_registry_value("login", login);
        set_registry_value("pass", pass);
    }
}

// The point and workplace this database and workstation last signed in as.
void read_identity_back()
{
    // The registry is the fallback when the workplace is still 0 after the database was read. Zero
    // stands for unknown, and tryLogin stops on it.
    run_on_main_thread([] {
        DM_BASE->get_IDAP_WPID();
        if (workplace_id == 0)
            workplace_id = registry_int("workplace", 0);
    });
}

// Deletes the stored cookies from the given number on: those under the stored count and any left after them.
void drop_stored_cookies_from(int first)
{
    // Below the stored count gaps are passed over; above it the loop ends at the first missing
    // number. With a count of 3 and cookie_0 to cookie_4 stored, first = 2 deletes 2, 3 and 4.
    const int count = registry_int("cookie_count", 0);
    QString value;
    for (int i = first;
         i < count || RegistryStore::read(RegistryStore::Key::Main, "cookie_" + QString::number(i), &value); ++i)
        delete_registry_value("cookie_" + QString::number(i));
}

// The offline check reads the main connection and publishes the workplace: both belong to the main thread.
QString offline_auth_on_main_thread(const QString &login, const QString &pass)
{
    // The lambda fills this local by reference, so run_on_main_thread must return only after the
    // work is done.
    QString answer;
    run_on_main_thread([&] { answer = DM_BASE->offline_auth(login, pass); });
    return answer;
}

// The sign-in from the workplace's own database, when the back office cannot be reached.
bool offline_sign_in(const QString &sLogin, const QString &sPass, bool checkSave, QString &Response)
{
    read_identity_back();
    const QString answer = offline_auth_on_main_thread(sLogin, sPass);
    // An answer other than "ok" is the reason of the refusal and goes back through Response; the
    // login is remembered only after "ok".
    if (answer != QLatin1String("ok")) {
        Response = answer;
        return false;
    }
    Response.clear();
    remember_login(checkSave, sLogin, sPass);
    return true;
}

}

// Signs in online when the service answers, and from the workplace's own database when there is no
// connection or the request times out. If the login is accepted but the connection check then
// fails, the offline check decides. Response is empty after a success; after a refusal it holds
// the server's answer or the offline reason.
bool TDM_HTTP::tryLogin(const QSqlDatabase &connect, const QString &sLogin, const QString &sPass, bool checkSave,
                        QString &Response, bool not_all)
{
    write_screen_log("Попытка авторизации по логину и паролю...");
    try {
        if (!check_internet_connection())
            return offline_sign_in(sLogin, sPass, checkSave, Response);
        THttpResult result;
        Response = post_answer(login_script, {"login=" + sLogin, "password=" + sPass, checkSave ? "chk=1" : "chk=0"},
                               sign_in_time_out, QString(), result);
        // Both tests are needed, since a successful HTTP status can still carry a refusal in its
        // body.
        if (result.ok() && result.body.contains(accepted_mark)) {
            Response.clear();
            remember_login(checkSave, sLogin, sPass);
            bool signedIn = false;
            {
                // The inner block ends the life of the credentials right after the check, before
                // the offline fallback starts.
                const TVerifiedCredentials verified(sLogin, sPass);
                signedIn = checkConnection(connect, not_all);
            }
            if (!signedIn) {
                // checkConnection stores the cookies only when the full check succeeds, so after a
                // failure the new session is saved here for a later tryLoginUseCookies.
                writeCookieToFile();
                read_identity_back();
                // Neither the database nor the registry knows the workplace, so the offline check
                // is not tried and the user is told that a connection is needed.
                if (workplace_id == 0) {
                    Response = missing_data_text;
                    return false;
                }
                const QString offline = offline_auth_on_main_thread(sLogin, sPass);
                signedIn = offline == QLatin1String("ok");
                Response = signedIn ? QString() : offline;
            }
            if (signedIn)
                write_screen_log("Авторизация прошла успешно! Аккаунт: " + sLogin);
            return signedIn;
        }
        // Only the client's own time-out means the service is out of reach; words in an answer never do.
        if (result.timed_out())
            return offline_sign_in(sLogin, sPass, checkSave, Response);
        write_screen_log("Авторизация провалилась! Аккаунт: " + sLogin);
        return false;
    } catch (const std::exception &error) {
        report_error("Не удалось авторизоваться! ", error);
        return false;
    }
}

bool TDM_HTTP::tryLoginUseCookies(const QSqlDatabase &connect, bool not_all)
{
    if (!check_internet_connection())
        return false;
    write_screen_log("Попытка авторизации по печенью...");
    try {
        const int count = registry_int("cookie_count", 0);
        QList<QNetworkCookie> stored;
        for (int i = 0; i < count; ++i)
            stored += QNetworkCookie::parseCookies(get_registry_value("cookie_" + QString::number(i), QString()).toUtf8());
        // The old cookies must be gone and the stored ones loaded before the check posts its
        // request. They are loaded as if the cloud address had sent them, so the jar's domain
        // rules apply to them again.
        cookies.replace(stored, QUrl(cloud_base_url()));
        const bool signedIn = checkConnection(connect, not_all);
        write_screen_log(signedIn ? "Авторизация по печенью Удалась..." : "Авторизация по печенью НЕ удалась...");
        return signedIn;
    } catch (const std::exception &error) {
        report_error("Ошибка при загрузке печенек...", error);
        return false;
    }
}

// Tries the stored cookies first with the short check, which publishes the identity only. If that
// fails, the stored login and password go through the full check, which also renews plugins,
// module options and the offline sign-in.
bool TDM_HTTP::auth(const QSqlDatabase &connect)
{
    if (tryLoginUseCookies(connect, true))
        return true;
    const QString login = get_registry_value("login", QString());
    const QString pass = get_registry_value("pass", QString());
    if (login.isEmpty() || pass.isEmpty())
        return false;
    QString response;
    // The stored flag is passed on so that this sign-in leaves the user's choice as it was. The
    // response text is dropped; the caller learns only yes or no.
    return tryLogin(connect, login, pass, get_registry_value("saveLogin", QString()) == QLatin1String("1"), response,
                    false);
}

void TDM_HTTP::writeCookieToFile()
{
    const QList<QNetworkCookie> all = cookies.all();
    for (int i = 0; i < all.size(); ++i)
        set_registry_value("cookie_" + QString::number(i), QString::fromUtf8(all[i].toRawForm(QNetworkCookie::Full)));
    // A session's cookies beyond the new count would stay stored long after it ended.
    drop_stored_cookies_from(int(all.size()));
    // The count changes last, because drop_stored_cookies_from reads the old one to reach the old
    // entries. Going from 5 cookies to 3, it deletes cookie_3 and cookie_4 before the count
    // becomes 3.
    set_registry_value("cookie_count", QString::number(all.size()));
}

// Asks the back office for the identity of this workplace and publishes it. With not_all it stops
// after the identity and the account_id option; otherwise it also stores the cookies, plugins,
// module options, offline sign-in and ids. On the full path the result turns true only after the
// last of these writes, so an exception on the way gives false.
bool TDM_HTTP::checkConnection(const QSqlDatabase &connect, bool not_all)
{
    bool result = false;
    try {
        QString answer = postQuery(check_script, {}, sign_in_time_out);
        if (answer.isEmpty())
            answer = QStringLiteral("empty");
        const std::optional<TConnectionCheck> check = TConnectionCheck::parse(answer);
        if (check && not_all) {
            run_on_main_thread([&check] { publish_identity(*check, false); });
            // account_id was set by the work just passed to the main thread, so this line relies
            // on that work being finished.
            DM_BASE->set_option("account_id", QString::number(account_id), connect);
            return true;
        }
        if (check) {
            writeCookieToFile();
            run_on_main_thread([&check] {
                publish_identity(*check, true);
                publish_plugins(*check);
                show_identity_labels(true);
            });
            DM_BASE->set_option("account_id", QString::number(account_id), connect);
            // The order of module_options must match fields 22 to 29. A new option needs a change
            // to the array, this bound and check_field_count together.
            for (int i = 0; i < 8; ++i)
                DM_BASE->set_option(module_options[i], check->fields[22 + i], connect);
            // Must stay below publish_plugins, which may just have replaced smartpay_token.
            DM_BASE->save_offline_pass(connect, verified_login, verified_pass, check->number(6), check->number(7),
                                       check->number(8), webkassa_plg ? 1 : 0, smartpay_token);
            DM_BASE->write_IDAP_WPID(connect, point_id, workplace_id);
            result = true;
        } else {
            // A failed check changes only the labels; the ids and names published earlier stay in
            // place.
            run_on_main_thread([] { show_identity_labels(false); });
        }
        // Also reached after a failed check, then with the version published earlier; the
        // successful short check has returned before this point.
        if (server_version != QLatin1String("0"))
            set_registry_value("server_version", server_version);
    } catch (const std::exception &error) {
        write_screen_log("Ошибка при проверке соединения с аккаунтом... " + error_text(error)
                         + " TryLoginUseCookies");
    }
    return result;
}

bool cloud_logout()
{
    // Success is read from the redirect status, so this depends on getQuery returning the status
    // text with the answer. The stored cookies are not touched here.
    return DM_HTTP->getQuery("/login.php?do=logout").contains("302 Found");
}

void clear_stored_cookies()
{
    // The entries go before the count, as in writeCookieToFile. Only the registry is emptied; the
    // cookie store in memory keeps what it holds.
    drop_stored_cookies_from(0);
    set_registry_value("cookie_count", "0");
}
