#pragma once

#include "core/database/ConnectionStatements.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QString>

#include <functional>

// The SQLite database file in the program folder when no account names it; its journal adds "log".
inline const QString default_sqlite_file_name = QStringLiteral("kumbrex_DB");

class QTimer;

// One set of parameters from which connections to a database are opened: the main database's definition
// ("MYSQL_POOLED" or "SQLITE_POOLED") or the journal's. Every SQLite connection opened from it gets the
// MySQL-named functions, WAL journaling and the busy time-out.
struct TConnectionDefinition
{
    QString name;       // "MYSQL_POOLED", "SQLITE_POOLED"; empty for the journal
    QString driver;     // "QMYSQL" or "QSQLITE"; empty while nothing is defined
    QString database;   // the server database, or the SQLite file's full path
    QString user;
    QString password;
    QString host;
    int port = -1;

    bool isValid() const { return !driver.isEmpty(); }
    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
    bool operator==(const TConnectionDefinition &) const = default;

    // Opens a connection of this definition under connectionName on the calling thread, replacing a
    // connection of that name; an unopened connection comes back when opening fails (error says why).
    // An SQLite file is first given to verify, before anything is written to it.
    QSqlDatabase open(const QString &connectionName, QSqlError *error,
                      const std::function<bool(const QSqlDatabase &)> &verify = nullptr) const;
};

// The database module: connections, options, transactions, shifts and sessions.
class TDM_BASE : public QObject
{
    Q_OBJECT
public:
    explicit TDM_BASE(QObject *parent = nullptr);
    ~TDM_BASE() override;

    QTimer *tmr_check_conn;          // the connection watchdog, 5000 ms, armed by its first run
    QTimer *tmr_update_w_session;    // workplace heartbeat, 60000 ms
    QTimer *tmr_upd_emp;             // employee heartbeat, 120000 ms

    // The main thread's connections, by their names.
    QSqlDatabase dbConnect() const;
    QSqlDatabase dbLogs() const;
    // The definitions that the synchronisation and print-queue threads open under names of their own.
    TConnectionDefinition dbConnect2() const;
    TConnectionDefinition db_connect_print() const;

    // Connections and schema bootstrap.
    bool connectToDB(const QString &base_type_param, const QString &user_name, const QString &user_pass,
                     const QString &db_name, const QString &db_server, const QString &db_port);
    bool connectToServer(const QString &user_name, const QString &user_pass, const QString &db_server,
                         const QString &db_port);
    bool createBase(const QString &base_name, const QString &user_name, const QString &user_pass,
                    const QString &db_server, const QString &db_port);
    bool connectToLogsDb();
    bool checkIntegrity(const QSqlDatabase &connection);
    bool checkConfigTable(const QString &schema, const QString &base_type_param);
    void disconnectDB();
    // The synchronisation thread's own connections, opened on the calling thread; an opening error goes to
    // the screen log and the unopened connection is answered all the same.
    QSqlDatabase ConnectSync(const QString &connectionName);
    QSqlDatabase ConnectSyncLogs(const QString &connectionName);
    // Closes a connection of the calling thread and forgets its name; the caller's copy becomes invalid.
    static void remove_connection(QSqlDatabase &connection);
    // The journal file in program_dir: the account part of "sqlite_base_name" followed by "log".
    static QString journal_file_name();

    // Options.
    QString get_option(const QString &key_name, const QString &defaultValue, const QSqlDatabase &connect);
    void set_option(const QString &key_name, const QString &value, const QSqlDatabase &connect);
    // set_option for a caller that reports the failure itself: raises it.
    void store_option(const QString &key_name, const QString &value, const QSqlDatabase &connect);
    void set_who_sync(int workplace);
    // Adds d_order.save_count, the upload's compare-and-set count, where d_order lacks it: the back office's
    // structure scripts do not define it. A failure goes to the screen log.
    void ensure_order_save_count(const QSqlDatabase &connect);
    bool is_sync_workplace();

    // Transactions on dbConnect.
    bool start_transaction();
    bool commit_transaction();
    bool rollback_transaction();
    // True between a started transaction on dbConnect and its commit or rollback.
    bool transaction_open() const { return main_transaction_open; }
    // Runs the work once the open transaction on dbConnect commits, or at once when none is open; a rollback drops
    // it. Work that must not act on what may still be undone (a message to the back office) waits so.
    void run_after_commit(const std::function<void()> &work);

    // Shifts and point identity.
    int get_change_id();
    int get_change_idlink();
    int get_change_status();
    void get_IDAP_WPID();
    void write_IDAP_WPID(const QSqlDatabase &Connect, int idap, int wpid);
    QString offline_auth(const QString &login, const QString &pass);
    void save_offline_pass(const QSqlDatabase &connect, const QString &login, const QString &pass, int cash_id,
                           int bank_id, int type_inout, int use_webkassa, const QString &smartpay_token);

    // Sessions.
    void create_employee_session() { update_employee_session(1); }
    void kill_employee_session() { update_employee_session(0); }
    void update_employee_session(int flag);
    int check_status_employee_session();
    void create_workplace_session() { update_workplace_session(1); }
    void kill_workplace_session() { update_workplace_session(0); }
    void update_workplace_session(int flag);
    int check_status_workplace_session();

    // Rights: true when column tag of the employee's t_employee_front_rights row holds exactly 1; a column that is
    // not a right raises.
    bool has_access(int emp_id, const QString &tag);

public slots:
    void tmr_check_connTimer();
    void tmr_update_w_sessionTimer();
    void tmr_upd_empTimer();

private:
    TConnectionDefinition definition() const;
    void set_definition(const TConnectionDefinition &mainDefinition);
    bool open_main(QSqlError *error);
    bool ping_main();
    bool open_logs(QSqlError *error);
    void set_aside_journal_file();
    void create_journal_table();
    bool run_transaction_statement(const QString &statement, const QString &journalText, const QString &shownText);
    void ensure_workplace_table(const QSqlDatabase &connect);

    mutable QMutex definitionMutex;
    TConnectionDefinition mainDefinition;      // the registered definition of the main database
    TConnectionDefinition journalDefinition;   // the journal's parameters
    TConnectionDefinition openedDefinition;    // what dbConnect was opened with
    bool main_transaction_open = false;
    QList<std::function<void()>> after_commit_work;
};

extern TDM_BASE *DM_BASE;

// Session state of the point and workplace identity.
extern int point_id;
extern int workplace_id;
extern QString point_name;
extern QString workplace_name;
extern int workplace_cash_id;
extern bool new_base_created;   // this run created c_base
extern bool sync_workplace;     // this workplace synchronises the database

// Date and time texts for SQL: MySQL takes dots, SQLite dashes; empty for an invalid value.
QString sql_datetime_dot(const QDateTime &dt);
QString sql_date_dot(const QDateTime &dt);
QString sql_datetime_dash(const QDateTime &dt);
QString sql_date_dash(const QDateTime &dt);

// A copy with escape_char before every control character 1..31 and every quote not already escaped by a
// backslash. For texts embedded in other formats; statements bind their values.
QString escape_sql_string(const QString &text, QChar escape_char);

// Stored secrets (protected options, t_workplace.smartpay_token) in the per-user protected form; an empty
// text stays empty. unprotect gives an empty text and ok false for a value this user cannot open.
QString protect_stored_secret(const QString &plain);
QString unprotect_stored_secret(const QString &stored, bool *ok);
