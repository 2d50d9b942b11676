#pragma once

#include "core/cloud/CloudCookieStore.h"
#include "core/cloud/HttpExchange.h"
#include "core/base/RegistrySettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThreadStorage>

class QNetworkAccessManager;

// The cloud HTTP module: every way out to the network, the cloud sign-in and the connection check.
// Every call blocks its thread until the answer, the time-out or the error, and none of them throws.
class TDM_HTTP : public QObject
{
    Q_OBJECT
public:
    explicit TDM_HTTP(QObject *parent = nullptr);
    ~TDM_HTTP() override;

    // Form post to the cloud base URL + url (or to full_url when given) with the shared cookies; on failure
    // the substitute answer of the script ("empty", "error", "", "timeout", "no_internet" or the error text).
    QString postQuery(const QString &url, const QStringList &params, int time_out,
                      const QString &full_url = QString());
    // postQuery's answer, with answered false when it is a substitute for a failed request.
    QString postQuery(const QString &url, const QStringList &params, int time_out, bool &answered);
    // GET of the cloud base URL + url; on failure the error text (a redirect gives its status line).
    QString getQuery(const QString &url);
    bool check_internet_connection();
    // JSON text posted to the full url of the online fiscal service, with the shared cookies.
    QString postQueryWebKassa(const QString &url, const QString &params, int time_out);
    // Form post to an iKKM register on the local network, without the shared cookies: on an HTTP error
    // status the body of that answer, on any other failure an empty text.
    QString postQuery_iKKM(const QString &ip, const QString &url, const QStringList &params, int time_out);

    bool tryLogin(const QSqlDatabase &connect, const QString &sLogin, const QString &sPass, bool checkSave,
                  QString &Response, bool not_all);
    bool tryLoginUseCookies(const QSqlDatabase &connect, bool not_all);
    bool auth(const QSqlDatabase &connect);
    bool checkConnection(const QSqlDatabase &connect, bool not_all);
    void writeCookieToFile();

    TCookieStore &cookie_store() { return cookies; }

    // The time-out of the sign-in post and the connection check, in milliseconds; tests shorten it.
    int sign_in_time_out = 10000;

private:
    QNetworkAccessManager *thread_manager();
    THttpResult exchange(const THttpRequest &request);
    // A form post with the success line of postQuery; the sign-in decides from its error kind.
    THttpResult post_form(const QString &url, const QStringList &params, int time_out, const QString &full_url);
    // postQuery's answer, with the outcome it was made from.
    QString post_answer(const QString &url, const QStringList &params, int time_out, const QString &full_url,
                        THttpResult &result);

    TCookieStore cookies;
    QThreadStorage<QNetworkAccessManager *> managers;
};

extern TDM_HTTP *DM_HTTP;

// The workstation's interface version: sent at sign-in and kept for the launcher as "local_version".
inline const QString front_version_text = QStringLiteral("1,1014");

// Session identity from the connection check, held for the whole run (the point and workplace ids and
// names are the database module's).
extern int account_id;
extern QString account_name;
extern QString partner_info_1;
extern QString partner_info_2;
extern QString partner_info_3;
extern QString smartpay_token;
extern QString server_version;

// Builds cloud_host_prefix, cloud_region_suffix, use_https and pre_beta from the settings
// ("NoUseHTTPS", "PreBetta", "cluster", "develop_url", "proxy_url") and shows the HTTPS and pre-beta marks.
void compose_cloud_address();
// cloud_host_prefix + cloud_region_suffix.
QString cloud_base_url();

bool cloud_logout();
// Deletes every stored cookie value and sets "cookie_count" to "0".
void clear_stored_cookies();
void send_usage_statistics(const QSqlDatabase &connection);
// One exchange with the cash-control server of "cash_control_ip" and "cash_control_port".
QString send_to_cash_control(const QString &text);
QString get_json_value(const QString &json, const QString &key);


// The settings window's address switches, lasting until compose_cloud_address runs at the next start: HTTPS on or
// off from the default host's plain address (the region suffix kept), and the pre-beta test host.
void set_cloud_https(bool https);
void set_cloud_pre_beta();
// The default back-office host's plain address with its suffix, where the program's tools are downloaded from.
QString default_cloud_base_url();
