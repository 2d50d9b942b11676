#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// A signed-in session of one workplace.
struct TSession
{
    QString id;
    int account_id = 0;
    int point_id = 0;
    int workplace_id = 0;
};

// The emulator's own SQLite store: accounts, points, workplaces with their sign-in, and sessions.
class TBackofficeStore
{
public:
    ~TBackofficeStore();

    // Opens (creating when needed) the store file; false with the reason in error.
    bool open(const QString &file, QString *error);
    QSqlDatabase database() const;

    bool has_accounts() const;

    int add_account(int id, const QString &login, const QString &name);
    int add_point(int id, int account_id, const QString &name);
    int add_workplace(int id, int point_id, const QString &login, const QString &password, const QString &name,
                      int cash_id, int bank_id, int type_inout_id);

    // The workplace whose full login "<workplace>.<account>" and password match.
    std::optional<TSession> check_sign_in(const QString &full_login, const QString &password) const;
    QString create_session(const TSession &session);
    std::optional<TSession> find_session(const QString &id) const;
    void drop_session(const QString &id);

    // The fields of the connection check of the session's workplace, in their order.
    QStringList connection_check_fields(const TSession &session) const;

private:
    QString connection_name;
};

// The value of the session cookie of the back office.
constexpr const char *session_cookie_name = "PHPSESSID";
