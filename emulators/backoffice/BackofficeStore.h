#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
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

// A document a workplace uploaded: one per workplace, kind and local id, however often it was sent.
struct TStoredDocument
{
    qint64 cloud_id = 0;
    int workplace_id = 0;
    QString kind;        // the kind of its last upload ("d_order_online" becomes "d_order" once paid)
    QString local_id;
    int receipts = 0;    // how often it was received
    QString content;     // the JSON it was last received with
};

// A client's deposit top-up from a workplace.
struct TTopUp
{
    int client_id = 0;
    int employee_id = 0;
    int point_id = 0;
    double amount = 0;
    QDateTime at;
};

// The emulator's own SQLite store: accounts, points, workplaces with their sign-in, sessions, the chain's
// reference tables (BackofficeTables.h), the documents the workplaces uploaded and the stock of the warehouses.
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

    // Documents: the cloud id of the workplace's document of that class and local id,
    // the same on every upload of it; the document keeps the content of its last upload.
    qint64 store_document(const TSession &session, const QString &document_class, const QString &kind,
                          const QString &local_id, const QString &content);
    QList<TStoredDocument> documents() const;
    void clear_documents();

    // Stock: each change of a row gets the next report id; the report lists the rows changed after an id (all rows
    // when whole) as "item_id;quantity;warehouseid;parentid;report date;report id;actual flag".
    void set_remains(int warehouse_id, int item_id, double quantity, int parent_id);
    QStringList remains_report(int warehouse_id, qint64 after_report_id, bool whole) const;
    void clear_remains();

    // The plug-in switches the sign-in hands out: the account's loyalty plug-ins, and the workplace's card terminal
    // (with its setting text) and payment service. All off in the demo chain.
    void set_plugins(int workplace_id, bool loyalty, bool terminal, const QString &terminal_setting, bool service);

    // The lines a report script answers for a key, as a test set them; none until set.
    void set_report_rows(const QString &script, const QString &key, const QStringList &lines);
    std::optional<QStringList> report_rows(const QString &script, const QString &key) const;
    void clear_report_rows();

    // The deposit top-ups of the run, oldest first.
    void keep_top_up(const TTopUp &top_up);
    QList<TTopUp> top_ups() const { return kept_top_ups; }

private:
    QString connection_name;
    QHash<QString, QStringList> set_rows;
    QList<TTopUp> kept_top_ups;
};

// The value of the session cookie of the back office.
constexpr const char *session_cookie_name = "PHPSESSID";
