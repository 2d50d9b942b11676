/*
 * Keeps the program's main connection (SQLite or MySQL) and its SQLite journal connection, and
 * does the database work that hangs on them: options in c_base, transactions, offline sign-in and
 * session heartbeats. connectToDB() stores a connection definition and opens the main connection
 * from it; other threads copy that definition under a mutex and open connections of their own.
 * checkConfigTable() has to follow a connect before options are read or written. Work queued
 * during a main transaction waits for its commit and is dropped on rollback.
 */
#include "core/database/U_DM_BASE.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/base/MainWindowView.h"
#include "core/base/NamedTimer.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "platform/PasswordHash.h"
#include "platform/SecretBox.h"
#include "platform/SqliteConnection.h"
#include "platform/SqliteFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <utility>

TDM_BASE *DM_BASE = nullptr;

// get_IDAP_WPID() reads point_id from the stored "idap" option and offline_auth() takes
// workplace_id from the matching row. The shift and session queries below filter by these two, so
// they have to be set before those queries mean anything.
int point_id = 0;
int workplace_id = 0;
QString point_name;
QString workplace_name;
int workplace_cash_id = 0;
// Set by checkConfigTable() when it had to create c_base; nothing here sets it back.
bool new_base_created = false;
bool sync_workplace = false;

namespace {

// Qt's connection registry holds the connections under these names; dbConnect() and dbLogs() look
// them up there on each call, so no handle is kept in the class that would get in the way of
// removing one.
const QString mainConnectionName = QStringLiteral("dbConnect");
const QString logsConnectionName = QStringLiteral("dbLogs");
const QString connectErrorText = QStringLiteral("Ошибка при подключении к БД: ");
const QString configTableErrorText = QStringLiteral("Ошибка выполнения запроса на создание таблицы конфига базы! ");
const QString noInternetText = QStringLiteral("Для первого запуска программы необходимо подключение к интернету!");

constexpr int mysqlUnknownDatabase = 1049;   // ER_BAD_DB_ERROR

// The options whose values are credentials.
const QSet<QString> protectedOptions = {"web_kassa_password", "web_kassa_token", "iKKMapiKey"};

// key_name has to stay UNIQUE in both dialects: store_option() and is_sync_workplace() rely on the
// conflict it raises to find the row that is already there.
const char *const sqliteConfigTable =
    "CREATE TABLE c_base (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, key_name varchar(50) NOT NULL UNIQUE, "
    "key_value text NOT NULL)";
const char *const mysqlConfigTable =
    "CREATE TABLE c_base (id int NOT NULL AUTO_INCREMENT, key_name varchar(50) NOT NULL UNIQUE, "
    "key_value text NOT NULL, PRIMARY KEY (id))";
const char *const journalTable =
    "CREATE TABLE z_logs (id integer PRIMARY KEY NOT NULL, idlink varchar(50) DEFAULT NULL, "
    "dt datetime DEFAULT NULL, ip bigint DEFAULT NULL, userid int DEFAULT NULL, usertype varchar(50) DEFAULT NULL, "
    "type int DEFAULT 0, front_descr varchar(5000) DEFAULT NULL)";
// workplaceid is the conflict key of save_offline_pass(), so it has to stay unique here and in the
// MySQL table. login is not unique, which is why offline_auth() walks through several rows.
const char *const sqliteWorkplaceTable =
    "CREATE TABLE t_workplace (id integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, workplaceid int NOT NULL UNIQUE, "
    "login varchar(255) DEFAULT NULL, password varchar(255) DEFAULT NULL, isonline integer DEFAULT NULL, "
    "lastaction integer DEFAULT NULL, cashid integer, bankid integer, smartpay_token text DEFAULT NULL, "
    "use_webkassa integer NOT NULL DEFAULT 0, typeinoutid integer)";
const char *const mysqlWorkplaceTable =
    "CREATE TABLE t_workplace (id int(11) NOT NULL AUTO_INCREMENT, workplaceid int(11) NOT NULL, "
    "login varchar(255) COLLATE utf8mb4_bin DEFAULT NULL, password varchar(255) COLLATE utf8mb4_bin DEFAULT NULL, "
    "isonline int(11) DEFAULT NULL, lastaction int(11) DEFAULT NULL, cashid int(11) DEFAULT NULL, "
    "bankid int(11) DEFAULT NULL, smartpay_token text DEFAULT NULL, use_webkassa tinyint(1) NOT NULL DEFAULT 0, "
    "typeinoutid int(11) DEFAULT NULL, PRIMARY KEY (id), UNIQUE KEY workplaceid (workplaceid))";


// Whether the catalogue lists the table, in the schema given or the connection's own; throws on a failure.
bool table_exists(const QSqlDatabase &db, const QString &table, const QString &schema = QString())
{
    if (is_sqlite(db))
        return run_query(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?", {table}).next();
    return run_query(db,
                     "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA=? AND TABLE_NAME=?",
                     {schema.isEmpty() ? db.databaseName() : schema, table})
        .next();
}

// No value means that the row is absent, which is different from a row holding an empty text:
// get_option() puts its default only in place of the former. A failed query throws.
std::optional<QString> find_option(const QString &key_name, const QSqlDatabase &connect)
{
    QSqlQuery query = run_query(connect, "SELECT key_value FROM c_base WHERE key_name=?", {key_name});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

// " 3306 " gives 3306, while an empty text, "abc" or "0" gives -1, the value Qt uses for a port
// that is not set.
int port_number(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 ? port : -1;
}

TConnectionDefinition mysql_definition(const QString &name, const QString &database, const QString &user,
                                       const QString &password, const QString &host, const QString &port)
{
    return {name, "QMYSQL", database, user, password, host, port_number(port)};
}

// A file name from the settings is used only when it names a file of the program folder itself.
QString plain_file_name(const QString &name, const QString &fallback, const QString &what)
{
    if (SqliteFiles::isPlainName(name))
        return name;
    // An empty name just means that nothing was set, so only a refused non-empty name is logged.
    if (!name.isEmpty())
        write_screen_log(QString("Недопустимое имя файла %1 \"%2\", используется \"%3\"").arg(what, name, fallback));
    return fallback;
}

QString set_aside_date()
{
    return QDate::currentDate().toString("dd.MM.yyyy");
}

QString two_digits(int value)
{
    return QString::number(value).rightJustified(2, '0');
}

// With '.' and the time, 7 March 2024 at 09:05 gives "2024.03.07 09:05:00"; without the time the
// clock part stays but reads 00:00:00. An invalid date gives a null text. The parts are put
// together by hand, so the result does not depend on a locale or a format string.
QString sql_date_text(const QDateTime &dt, QChar separator, bool withTime)
{
    if (!dt.isValid())
        return QString();
    const QDate date = dt.date();
    const QTime time = withTime ? dt.time() : QTime(0, 0);
    return QString::number(date.year()) + separator + two_digits(date.month()) + separator + two_digits(date.day())
           + ' ' + two_digits(time.hour()) + ':' + two_digits(time.minute()) + ':' + two_digits(time.second());
}

// The Unix time in seconds, as each engine writes it.
QString unix_now(const QSqlDatabase &db)
{
    // This is an SQL expression to be pasted into a statement, not a value. On MySQL the time is
    // therefore the server's, the same for all workplaces whatever their own clocks say.
    return is_sqlite(db) ? QStringLiteral("CAST(strftime('%s','now') AS integer)")
                         : QStringLiteral("UNIX_TIMESTAMP(now())");
}

// Insert-or-update of one row keyed by a unique column: the statement in the connection's dialect.
QString upsert_statement(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                         const QString &key, const QStringList &updated)
{
    // For c_base with key_name as key and key_value updated, SQLite gets "INSERT INTO c_base
    // (key_name,key_value) VALUES (?,?) ON CONFLICT(key_name) DO UPDATE SET
    // key_value=excluded.key_value", and MySQL ends in "ON DUPLICATE KEY UPDATE
    // key_value=VALUES(key_value)". Values must be bound in the order of columns. Table and column
    // names go in unquoted, so pass only fixed names.
    QStringList assignments;
    const bool sqlite = is_sqlite(db);
    for (const QString &column : updated)
        assignments << column + (sqlite ? "=excluded." : "=VALUES(") + column + (sqlite ? "" : ")");
    QString statement = "INSERT INTO " + table + " (" + columns.join(',') + ") VALUES ("
                        + QStringList(QList<QString>(columns.size(), "?")).join(',') + ")";
    // With nothing to update an existing row stays as it is. MySQL's clause needs an assignment,
    // so the key is set to itself there.
    if (updated.isEmpty())
        return statement
               + (sqlite ? " ON CONFLICT(" + key + ") DO NOTHING" : " ON DUPLICATE KEY UPDATE " + key + "=" + key);
    return statement + (sqlite ? " ON CONFLICT(" + key + ") DO UPDATE SET " : " ON DUPLICATE KEY UPDATE ")
           + assignments.join(',');
}

}

// Reuses or creates the connection of that name and points it at this definition. The answer may
// be a closed or an invalid connection, so callers have to test isOpen(). verify is handed on for
// SQLite only; MySQL ignores it.
QSqlDatabase TConnectionDefinition::open(const QString &connectionName, QSqlError *error,
                                         const std::function<bool(const QSqlDatabase &)> &verify) const
{
    if (!isValid()) {
        *error = QSqlError("Kumbrex", "Подключение к базе данных не настроено", QSqlError::ConnectionError);
        return QSqlDatabase();
    }
    // The same driver keeps its connection object, so copies held elsewhere stay valid.
    if (QSqlDatabase::contains(connectionName)
        && QSqlDatabase::database(connectionName, false).driverName() != driver)
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                             : QSqlDatabase::addDatabase(driver, connectionName);
    // A reused connection may still be open, and new settings take effect only at the next open.
    db.close();
    db.setDatabaseName(database);
    if (isSqlite()) {
        SqliteConnection::open(db, error, verify);
        return db;
    }
    db.setUserName(user);
    db.setPassword(password);
    db.setHostName(host);
    db.setPort(port);
    // The open blocks the calling thread, so a server that does not answer may hold it for ten
    // seconds at most while connecting.
    db.setConnectOptions("MYSQL_OPT_CONNECT_TIMEOUT=10");
    if (!db.open())
        *error = db.lastError();
    return db;
}

// Only the two session timers are started here. A tick of the connection check before the main
// connection is open would find no database and put its question to the user.
TDM_BASE::TDM_BASE(QObject *parent) : QObject(parent)
{
    setObjectName("DM_BASE");
    tmr_check_conn = add_named_timer(this, "tmr_check_conn", 5000, &TDM_BASE::tmr_check_connTimer);
    tmr_update_w_session =
        add_named_timer(this, "tmr_update_w_session", 60000, &TDM_BASE::tmr_update_w_sessionTimer);
    tmr_upd_emp = add_named_timer(this, "tmr_upd_emp", 120000, &TDM_BASE::tmr_upd_empTimer);
    tmr_update_w_session->start();
    tmr_upd_emp->start();
}

TDM_BASE::~TDM_BASE()
{
    disconnectDB();
}

// The false keeps Qt from opening a closed connection by itself on lookup, so that callers see its
// real state. Before the first connect the answer is an invalid object whose isOpen() is false.
QSqlDatabase TDM_BASE::dbConnect() const
{
    return QSqlDatabase::database(mainConnectionName, false);
}

QSqlDatabase TDM_BASE::dbLogs() const
{
    return QSqlDatabase::database(logsConnectionName, false);
}

// Answers a copy, so that a caller can open it at leisure without holding the mutex.
TConnectionDefinition TDM_BASE::definition() const
{
    QMutexLocker lock(&definitionMutex);
    return mainDefinition;
}

void TDM_BASE::set_definition(const TConnectionDefinition &definition)
{
    QMutexLocker lock(&definitionMutex);
    mainDefinition = definition;
}

// Gives the definition and not the main connection, because Qt lets a connection be used only in
// the thread that created it. The caller opens it under a name of its own.
TConnectionDefinition TDM_BASE::dbConnect2() const
{
    return definition();
}

TConnectionDefinition TDM_BASE::db_connect_print() const
{
    return definition();
}

// The order matters: the name is read while the handle still has one, and the handle is emptied
// before removeDatabase(), which complains and breaks running queries while a copy is in use. The
// parameter is a reference so that the caller's own copy is the one emptied.
void TDM_BASE::remove_connection(QSqlDatabase &connection)
{
    const QString name = connection.connectionName();
    connection.close();
    connection = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
}

// The part after the first dot, with "log" added, names the file: "shop.till1" and "till1" both
// give "till1log", and "a.b.c" gives "b.clog". An unset value leaves just "log". write_IDAP_WPID()
// stores the workplace's login in this setting, so the journal file follows the workplace.
QString TDM_BASE::journal_file_name()
{
    const QString value = get_registry_value("sqlite_base_name", QString());
    const int dot = value.indexOf('.');
    const QString name = (dot >= 0 ? value.mid(dot + 1) : value) + "log";
    return plain_file_name(name, default_sqlite_file_name + "log", "журнала");
}

// isOpen() tells only that the connection was opened once; a lost server shows up when a statement
// makes the round trip. A failure answers false and does not throw, so timers and loops can call
// this freely.
bool TDM_BASE::ping_main()
{
    const QSqlDatabase db = dbConnect();
    try {
        return db.isOpen() && run_statement(db, "SELECT 1").isActive();
    } catch (const std::exception &) {
        return false;
    }
}

// Reopens dbConnect only when its definition changed or it no longer reaches the database.
bool TDM_BASE::open_main(QSqlError *error)
{
    const TConnectionDefinition wanted = definition();
    if (dbConnect().isOpen() && openedDefinition == wanted && ping_main())
        return true;
    // Noted even when the open then fails; the isOpen() test above keeps a failed one from
    // counting as opened.
    openedDefinition = wanted;
    return wanted.open(mainConnectionName, error).isOpen();
}

// Answers false at once for a kind that is neither MySQL nor SQLite. Otherwise the first round may
// repair one known cause, with the user's consent, and go round again; the second round either
// connects or shows the error. Other threads take the definition set here, so it stays in place
// even when the connect fails.
bool TDM_BASE::connectToDB(const QString &base_type_param, const QString &user_name, const QString &user_pass,
                           const QString &db_name, const QString &db_server, const QString &db_port)
{
    const bool mysql = is_mysql_kind(base_type_param);
    if (!mysql && !is_sqlite_kind(base_type_param))
        return false;
    // A second attempt follows a created server database or a damaged file set aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (mysql) {
            set_definition(mysql_definition("MYSQL_POOLED", db_name, user_name, user_pass, db_server, db_port));
        } else {
            // The corrected name is written back to sqlite_file_name, so a refused name is
            // replaced for later use as well.
            sqlite_file_name = plain_file_name(sqlite_file_name, default_sqlite_file_name, "базы данных");
            set_definition({"SQLITE_POOLED", "QSQLITE", program_dir + "/" + sqlite_file_name, {}, {}, {}, -1});
        }
        QSqlError error;
        if (open_main(&error))
            return true;
        const bool retry = attempt == 0;
        // Only the first round offers to create the database: should the server still not know it
        // afterwards, the error is shown instead of asking without end.
        if (mysql && retry && error.nativeErrorCode().toInt() == mysqlUnknownDatabase) {
            if (!show_message("База " + db_name + " не найдена! Хотите создать?", "dlg")
                || !createBase(db_name, user_name, user_pass, db_server, db_port))
                return false;
            continue;
        }
        if (!mysql && retry && SqliteConnection::isDamaged(error)) {
            if (!show_message("Файл базы данных поврежден, хотите создать новый? Если нажмете нет, то будет "
                              "предоставлен выбор для подключения к другому типу БД.",
                              "dlg"))
                return false;
            // The connection is removed before the rename, so that it does not hold the file open.
            // The path comes from definition(), which the removal leaves untouched.
            QSqlDatabase db = dbConnect();
            remove_connection(db);
            const QString path = definition().database;
            const QString aside = SqliteFiles::setAside(path, path + ".bak" + set_aside_date());
            if (aside.isEmpty()) {
                show_message(connectErrorText + "не удалось переименовать файл " + path);
                return false;
            }
            write_screen_log("Поврежденный файл базы данных сохранен как " + aside);
            continue;
        }
        show_message(connectErrorText + error.text());
        return false;
    }
    return false;
}

// Connects without naming a database, since the one wanted does not exist yet. This takes over the
// main connection, and openedDefinition then differs from definition(), so the next open_main()
// reopens it with the database instead of keeping this one.
bool TDM_BASE::connectToServer(const QString &user_name, const QString &user_pass, const QString &db_server,
                               const QString &db_port)
{
    QSqlError error;
    openedDefinition = mysql_definition(QString(), QString(), user_name, user_pass, db_server, db_port);
    if (openedDefinition.open(mainConnectionName, &error).isOpen())
        return true;
    show_message(connectErrorText + error.text());
    return false;
}

bool TDM_BASE::createBase(const QString &base_name, const QString &user_name, const QString &user_pass,
                          const QString &db_server, const QString &db_port)
{
    if (!connectToServer(user_name, user_pass, db_server, db_port))
        return false;
    // utf8mb4, since utf8 loses four-byte characters; the name is a quoted identifier.
    const QString identifier = "`" + QString(base_name).replace("`", "``") + "`";
    try {
        // An identifier cannot be bound to a placeholder, so the name becomes part of the text; a
        // backtick inside it is doubled and thus does not end it early.
        run_statement(dbConnect(), "CREATE DATABASE " + identifier + " CHARACTER SET utf8mb4 COLLATE utf8mb4_bin");
        return true;
    } catch (const std::exception &error) {
        show_message("Ошибка при создании БД: " + error_text(error));
        return false;
    }
}

bool TDM_BASE::open_logs(QSqlError *error)
{
    {
        // ConnectSyncLogs() copies this definition from other threads under the same mutex. Only
        // this method writes it, so the open below can read it without the lock.
        QMutexLocker lock(&definitionMutex);
        journalDefinition = {QString(), "QSQLITE", program_dir + "/" + journal_file_name(), {}, {}, {}, -1};
    }
    // The integrity check runs before the file is switched to WAL, so a damaged file is set aside unchanged.
    QSqlDatabase db = journalDefinition.open(logsConnectionName, error,
                                             [this](const QSqlDatabase &logs) { return checkIntegrity(logs); });
    return db.isOpen();
}

// When the rename fails nothing is reported here: connectToLogsDb() tries the open once more and
// shows the error if that fails too.
void TDM_BASE::set_aside_journal_file()
{
    QSqlDatabase db = dbLogs();
    remove_connection(db);
    const QString path = journalDefinition.database;
    const QString aside = SqliteFiles::setAside(path, path + ".corrupted_" + set_aside_date());
    if (!aside.isEmpty())
        write_screen_log("Поврежденный файл логов сохранен как " + aside);
}

// A failure is shown but does not undo the connect; connectToLogsDb() answers true all the same.
void TDM_BASE::create_journal_table()
{
    try {
        if (!table_exists(dbLogs(), "z_logs"))
            run_query(dbLogs(), journalTable);
    } catch (const std::exception &e) {
        show_message(error_text(e));
    }
}

bool TDM_BASE::connectToLogsDb()
{
    // The journal is set aside at most once per call.
    for (bool setAside = false;; setAside = true) {
        QSqlError error;
        if (open_logs(&error)) {
            create_journal_table();
            return true;
        }
        // An error that does not count as damage ends the call in the first round, with the file
        // left where it is. After a set-aside, whatever error comes next ends it.
        if (setAside || !SqliteConnection::isDamaged(error)) {
            show_message("Ошибка при подключении к логам... Пересоздание логов не удалось...\n" + error.text());
            return false;
        }
        set_aside_journal_file();
    }
}

bool TDM_BASE::checkIntegrity(const QSqlDatabase &connection)
{
    try {
        // SQLite answers a single row "ok" for a sound file and rows describing the problems
        // otherwise, so the first row decides. A query that fails counts as not sound.
        QSqlQuery query = run_statement(connection, "pragma integrity_check");
        return query.next() && query.value("integrity_check").toString() == QLatin1String("ok");
    } catch (const std::exception &error) {
        show_message("Ошибка при проверке целостности БД...\n" + error_text(error));
        return false;
    }
}

// Creates c_base if it is missing, and brings an existing one up to what the options need: SQLite
// gets a missing base_version row, MySQL a wider key_value column. set_option() reports its own
// failures without throwing, so a failed write of base_version does not turn the answer into
// false.
bool TDM_BASE::checkConfigTable(const QString &schema, const QString &base_type_param)
{
    const QSqlDatabase db = dbConnect();
    const bool mysql = is_mysql_kind(base_type_param);
    try {
        if (!table_exists(db, "c_base", mysql ? schema : QString())) {
            run_query(db, mysql ? mysqlConfigTable : sqliteConfigTable);
            set_option("base_version", "-1", db);
            new_base_created = true;
        } else if (!mysql) {
            if (!find_option("base_version", db))
                set_option("base_version", "-1", db);
        } else {
            // Tables of older versions keep 50 characters, too few for the protected values.
            const QString schemaName = schema.isEmpty() ? db.databaseName() : schema;
            QSqlQuery column = run_query(db,
                                         "SELECT DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=? "
                                         "AND TABLE_NAME='c_base' AND COLUMN_NAME='key_value'",
                                         {schemaName});
            // After the change the type reads "text", so later starts skip this step.
            if (column.next() && column.value(0).toString().compare("varchar", Qt::CaseInsensitive) == 0)
                run_query(db, "ALTER TABLE c_base MODIFY key_value text NOT NULL");
        }
    } catch (const std::exception &e) {
        report_error(configTableErrorText, e);
        return false;
    }
    ensure_order_save_count(db);
    return true;
}

// The destructor calls this too. Names that were never added are passed over, so calling it twice
// or before a connect does nothing to the registry.
void TDM_BASE::disconnectDB()
{
    for (const QString &name : {mainConnectionName, logsConnectionName})
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            remove_connection(db);
        }
    openedDefinition = TConnectionDefinition();
    // No thread may open the old database again from its definition after a reset.
    set_definition(TConnectionDefinition());
}

// The name has to be the calling thread's own, since a connection of the same name would be closed
// and reused. The answer may be closed, and it stays registered until the caller removes it. A
// failure goes to the log only, with no dialog.
QSqlDatabase TDM_BASE::ConnectSync(const QString &connectionName)
{
    QSqlError error;
    QSqlDatabase db = dbConnect2().open(connectionName, &error);
    if (!db.isOpen())
        write_screen_log("Ошибка при подключении к базе для синхронизции ThConnection " + error.text());
    return db;
}

// journalDefinition is filled by connectToLogsDb(), which has to run first. The copy is taken
// under the lock and opened outside it, so a slow open holds up nobody else. No integrity check is
// passed here, unlike in open_logs().
QSqlDatabase TDM_BASE::ConnectSyncLogs(const QString &connectionName)
{
    TConnectionDefinition journal;
    {
        QMutexLocker lock(&definitionMutex);
        journal = journalDefinition;
    }
    QSqlError error;
    QSqlDatabase db = journal.open(connectionName, &error);
    if (!db.isOpen())
        write_screen_log("Ошибка при подключении к логам для синхронизции ConnectSyncLogs " + error.text());
    return db;
}

void TDM_BASE::tmr_check_connTimer()
{
    // Stopped for the length of the check, which may wait for the user far longer than the 5 s
    // interval; further ticks would ask the same question again. It starts again at the end, after
    // an exception too, but not when the user chose to quit.
    tmr_check_conn->stop();
    try {
        // A running synchronisation reads the kind: the shared text is written only when the setting changed.
        const QString stored_type = get_registry_value("base_type", base_type);
        if (stored_type != base_type)
            base_type = stored_type;
        const QString user = get_registry_value("base_user_name", "root");
        const QString password = get_registry_value("base_user_pass", QString());
        const QString database = get_registry_value("base_name", "kumbrex");
        const QString server = get_registry_value("server", "127.0.0.1");
        const QString port = get_registry_value("server_port", "3306");
        // Asked again after every failed attempt, until the database answers or the user gives up.
        while (!ping_main()) {
            if (!show_message("Отсутвует подключение к Базе данных!\n"
                              "Проверьте включен ли компьютер и установлено ли сетевое подключение к компьютеру, "
                              "на котором установлена база данных. \n"
                              "Нажмите \"Да\" чтобы программа попыталась сама установить подключение.\n"
                              "Нажмите \"Нет\", чтобы закрыть программу.",
                              "dlg")) {
                QCoreApplication::quit();
                return;
            }
            // connectToDB() has already shown the cause of a failure, so the loop only has to ping
            // and ask again.
            if (connectToDB(base_type, user, password, database, server, port))
                break;
        }
    } catch (const std::exception &e) {
        show_message(error_text(e));
    }
    tmr_check_conn->start();
}

// A failed query throws here, whereas set_option() reports and carries on. A protected value that
// cannot be decrypted is treated like an absent one, and the log names the key but not the stored
// text.
QString TDM_BASE::get_option(const QString &key_name, const QString &defaultValue, const QSqlDatabase &connect)
{
    const std::optional<QString> stored = find_option(key_name, connect);
    if (!stored)
        return defaultValue;
    if (!protectedOptions.contains(key_name))
        return *stored;
    bool ok = false;
    const QString plain = unprotect_stored_secret(*stored, &ok);
    if (ok)
        return plain;
    write_screen_log("Значение параметра " + key_name + " не удалось прочитать, используется значение по умолчанию");
    return defaultValue;
}

// For callers that can go on without the write: a failure is reported and swallowed.
// store_option() does the same write and throws, for those that have to know.
void TDM_BASE::set_option(const QString &key_name, const QString &value, const QSqlDatabase &connect)
{
    try {
        store_option(key_name, value, connect);
    } catch (const std::exception &e) {
        report_error(e);
    }
}

void TDM_BASE::store_option(const QString &key_name, const QString &value, const QSqlDatabase &connect)
{
    QString stored = protectedOptions.contains(key_name) ? protect_stored_secret(value) : value;
    // key_value is NOT NULL: an emptied option holds the empty text.
    if (stored.isNull())
        stored = QStringLiteral("");
    run_query(connect, upsert_statement(connect, "c_base", {"key_name", "key_value"}, "key_name", {"key_value"}),
              {key_name, stored});
}

// Overwrites whoever is stored, in contrast to is_sync_workplace(), which claims the role only
// while nobody has it.
void TDM_BASE::set_who_sync(int workplace)
{
    set_option("who_sync", QString::number(workplace), dbConnect());
}

bool TDM_BASE::is_sync_workplace()
{
    const QSqlDatabase db = dbConnect();
    // Only an absent row is written, so that of two workplaces asking at once exactly one wins.
    try {
        run_query(db, upsert_statement(db, "c_base", {"key_name", "key_value"}, "key_name", {}),
                  {"who_sync", QString::number(workplace_id)});
    } catch (const std::exception &e) {
        report_error(e);
    }
    // Reads back who won. If workplaces 3 and 5 ask together and 3 inserts first, the insert of 5
    // changes nothing, both read 3, and only 3 gets true.
    return get_option("who_sync", "0", db).toInt() == workplace_id;
}

// Answers false instead of passing the SQL exception on, so callers have to check the result. The
// error text starts out as "no connection" and is replaced only when the statement itself fails,
// so a closed connection is reported in plain words.
bool TDM_BASE::run_transaction_statement(const QString &statement, const QString &journalText,
                                         const QString &shownText)
{
    const QSqlDatabase db = dbConnect();
    QString error = QStringLiteral("нет подключения к базе данных");
    try {
        if (db.isOpen() && run_statement(db, statement).isActive())
            return true;
    } catch (const std::exception &failure) {
        error = error_text(failure);
    }
    write_journal(journalText + error, jt_system);
    write_screen_log(shownText + error);
    show_message(shownText + error);
    return false;
}

bool TDM_BASE::start_transaction()
{
    // IMMEDIATE takes the write lock at once: a deferred transaction that read first would fail outright
    // once another connection wrote meanwhile.
    const bool started =
        run_transaction_statement(is_sqlite(dbConnect()) ? "BEGIN IMMEDIATE TRANSACTION" : "START TRANSACTION",
                                  "ОШИБКА START ТРАНЗАКЦИИ ", "Ошибка выполнения запроса при START TRANSACTION! ");
    // A failed start must not clear the flag: SQLite refuses a BEGIN inside a transaction, and the
    // outer one is then still open with its queued work waiting.
    main_transaction_open = main_transaction_open || started;
    return started;
}

// On failure the flag and the queued work both stay, as the transaction may still be open;
// rollback_transaction() then clears them.
bool TDM_BASE::commit_transaction()
{
    if (!run_transaction_statement("COMMIT", "ОШИБКА COMMIT ТРАНЗАКЦИИ ", "Ошибка выполнения запроса при Commit! "))
        return false;
    // Cleared before the queued steps run, so that a step calling run_after_commit() has its work
    // done at once and not queued behind a commit that is already over.
    main_transaction_open = false;
    // Taken first: the work may open a transaction of its own.
    const QList<std::function<void()>> work = std::exchange(after_commit_work, {});
    for (const std::function<void()> &step : work)
        step();
    return true;
}

bool TDM_BASE::rollback_transaction()
{
    // Queued work belongs to writes that are now being undone, so it is dropped and not run. Both
    // are cleared first, whether or not the ROLLBACK succeeds.
    main_transaction_open = false;
    after_commit_work.clear();
    // Callers roll back again after the order store did: nothing open is nothing to report.
    const QSqlDatabase db = dbConnect();
    // SQLite answers a ROLLBACK outside a transaction with an error, whereas MySQL accepts it, so
    // only SQLite needs the test.
    if (is_sqlite(db) && !SqliteConnection::inTransaction(db))
        return true;
    return run_transaction_statement("ROLLBACK", "ОШИБКА ROLLBACK ТРАНЗАКЦИИ ",
                                     "Ошибка выполнения запроса при Rollback! ");
}

// Runs the work now or keeps it until the next successful commit, so whatever it captures has to
// live that long. A TTransaction on the main connection commits through commit_transaction() as
// well, so its first chunk to commit already runs the queue.
void TDM_BASE::run_after_commit(const std::function<void()> &work)
{
    if (!main_transaction_open) {
        work();
        return;
    }
    after_commit_work.append(work);
}

// The row with the highest id is the point's latest; 0 means that it has none.
int TDM_BASE::get_change_id()
{
    QSqlQuery query = run_query(dbConnect(),
                                "SELECT id FROM d_changes WHERE idautomated_point=? ORDER BY id DESC LIMIT 1",
                                {point_id});
    return query.next() ? query.value(0).toInt() : 0;
}

// 0 stands for a missing row as well as for an idlink that holds no number.
int TDM_BASE::get_change_idlink()
{
    QSqlQuery query = run_query(dbConnect(),
                                "SELECT idlink FROM d_changes WHERE idautomated_point=? ORDER BY id DESC LIMIT 1",
                                {point_id});
    return query.next() ? query.value(0).toInt() : 0;
}

// Answers the "closed" value of the latest row, and 1 for a point that has no row yet, so a fresh
// point looks the same as one whose last row is closed.
int TDM_BASE::get_change_status()
{
    const int change = get_change_id();
    if (change == 0)
        return 1;
    QSqlQuery query = run_query(dbConnect(), "SELECT closed FROM d_changes WHERE id=?", {change});
    return query.next() ? query.value(0).toInt() : 1;
}

void TDM_BASE::get_IDAP_WPID()
{
    const std::optional<QString> idap = find_option("idap", dbConnect());
    bool ok = false;
    const int id = idap ? idap->toInt(&ok) : 0;
    // Left as it was when the option is absent or not a number: "12" sets 12, while "" or "abc"
    // changes nothing.
    if (ok)
        point_id = id;
}

void TDM_BASE::write_IDAP_WPID(const QSqlDatabase &Connect, int idap, int wpid)
{
    set_option("idap", QString::number(idap), Connect);
    set_registry_value("workplace", QString::number(wpid));
    try {
        QSqlQuery query = run_query(Connect, "SELECT login FROM t_workplace WHERE workplaceid=?", {wpid});
        // The login ends up in the setting from which journal_file_name() builds the journal's
        // name, so the next open_logs() may use another file. A workplace without a row empties
        // the setting.
        set_registry_value("sqlite_base_name", query.next() ? query.value(0).toString() : QString());
    } catch (const std::exception &e) {
        show_message(error_text(e));
    }
}

// Checks the sign-in against the rows kept by save_offline_pass(). "ok" is the one answer that
// means success, and it comes with workplace_id set; the others are texts for the user. An unknown
// login and a wrong password both end in the text asking for an internet connection.
QString TDM_BASE::offline_auth(const QString &login, const QString &pass)
{
    if (login.isEmpty() || pass.isEmpty())
        return noInternetText;
    QSqlQuery query(dbConnect());
    try {
        query = run_query(dbConnect(), "SELECT workplaceid, login, password FROM t_workplace WHERE login=?", {login});
    } catch (const std::exception &error) {
        report_error("Ошибка при выборе данных для локальной авторизации...", error);
        return noInternetText;
    }
    while (query.next()) {
        // The password is tested before the spelling of the login, so a wrong password in one row
        // still lets the next row be tried.
        if (!PasswordHash::verify(pass, query.value(2).toString()))
            continue;
        // A match that only a case-blind comparison made.
        if (query.value(1).toString() != login)
            return "Неверный логин или пароль!";
        workplace_id = query.value(0).toInt();
        if (main_window_view)
            main_window_view->show_identity_failed();
        return "ok";
    }
    return noInternetText;
}

void TDM_BASE::ensure_order_save_count(const QSqlDatabase &connect)
{
    // Without the count the upload leaves the orders unsent until a later start or run adds it.
    try {
        // A missing table gives an empty record and is left alone, and a column already there is
        // not added again, so this can run at each start. Rows that exist get 0 from the default.
        const QSqlRecord columns = connect.record("d_order");
        if (!columns.isEmpty() && !columns.contains("save_count"))
            run_query(connect, "ALTER TABLE d_order ADD COLUMN save_count int NOT NULL DEFAULT 0");
    } catch (const std::exception &e) {
        write_screen_log("Ошибка при добавлении счётчика сохранений заказа... " + QString::fromUtf8(e.what()));
    }
}

void TDM_BASE::ensure_workplace_table(const QSqlDatabase &connect)
{
    if (!table_exists(connect, "t_workplace"))
        run_query(connect, is_sqlite(connect) ? sqliteWorkplaceTable : mysqlWorkplaceTable);
}

// Stores what offline_auth() needs later: the password as a hash, the token encrypted. values has
// to follow the column list, workplaceid first and then updated: six of each without a sign-in,
// eight with one. Both lists therefore have to grow together when a column is added.
void TDM_BASE::save_offline_pass(const QSqlDatabase &connect, const QString &login, const QString &pass,
                                 int cash_id, int bank_id, int type_inout, int use_webkassa,
                                 const QString &smartpay_token)
{
    QStringList updated = {"cashid", "bankid", "typeinoutid", "use_webkassa", "smartpay_token"};
    QVariantList values = {workplace_id, cash_id, bank_id, type_inout, use_webkassa};
    try {
        // Inside the try, so that a failure to encrypt is reported like a failed write and leaves
        // the row untouched.
        values << protect_stored_secret(smartpay_token);
        // Without freshly verified credentials the stored sign-in stays as it is.
        if (!login.isEmpty() && !pass.isEmpty()) {
            updated << "login" << "password";
            values << login << PasswordHash::make(pass);
        }
        ensure_workplace_table(connect);
        run_query(connect, upsert_statement(connect, "t_workplace", QStringList{"workplaceid"} + updated,
                                            "workplaceid", updated),
                  values);
        set_registry_value("workplace", QString::number(workplace_id));
    } catch (const std::exception &e) {
        report_error("Ошибка при сохранении данных для локальной авторизации... ", e);
    }
}

// Employee sessions are kept on MySQL only; with SQLite this does nothing. flag goes into isonline
// as it is, and check_status_employee_session() takes 1 as signed in.
void TDM_BASE::update_employee_session(int flag)
{
    if (!is_mysql_kind(base_type))
        return;
    try {
        run_query(dbConnect(), "UPDATE s_employee SET isonline=?, lastaction=UNIX_TIMESTAMP(now()) WHERE id=?",
                  {flag, current_emp_id});
    } catch (const std::exception &e) {
        show_message(error_text(e) + " Создание сессии пользователя");
    }
}

// Answers 1 when the employee has a live session, 0 when there is none or it cannot be read, and
// -1 for an unknown kind of database. Sessions go stale after two whole minutes: a last action 119
// s ago counts as 1 minute and is live, one 120 s ago counts as 2 and is not. A missing last
// action counts as 1 minute, thus as live.
int TDM_BASE::check_status_employee_session()
{
    if (is_sqlite_kind(base_type))
        return 0;
    if (!is_mysql_kind(base_type))
        return -1;
    try {
        QSqlQuery query = run_query(dbConnect(),
                                    "SELECT isonline, IF(ISNULL(lastaction),1,"
                                    "TIMESTAMPDIFF(MINUTE,FROM_UNIXTIME(lastaction),now())) FROM s_employee WHERE id=?",
                                    {current_emp_id});
        if (!query.next() || query.value(0).toInt() != 1 || query.value(1).toInt() >= 2)
            return 0;
        // A live-looking session after an unfinished run is this workstation's own.
        return abnormal_last_exit ? 0 : 1;
    } catch (const std::exception &e) {
        report_error(e);
        return 0;
    }
}

void TDM_BASE::update_workplace_session(int flag)
{
    const QSqlDatabase db = dbConnect();
    try {
        run_query(db, "UPDATE t_workplace SET isonline=?, lastaction=" + unix_now(db) + " WHERE workplaceid=?",
                  {flag, workplace_id});
    } catch (const std::exception &) {
        // A missed heartbeat is simply repeated by the next one.
    }
}

// Whole minutes decide, as the division is between integers: 119 s gives 1 and is live, 120 s
// gives 2 and is stale. Unlike for an employee, a missing last action counts as 2, thus as stale.
// A live row answers 1 when isonline is 1 and -1 for another non-zero value; no row or a failed
// query answers 0.
int TDM_BASE::check_status_workplace_session()
{
    const QSqlDatabase db = dbConnect();
    const QString minutes = is_sqlite(db) ? "(" + unix_now(db) + "-lastaction)/60"
                                          : "TIMESTAMPDIFF(MINUTE,FROM_UNIXTIME(lastaction),now())";
    QSqlQuery query(db);
    try {
        query = run_query(db,
                          "SELECT isonline, CASE WHEN lastaction IS NULL THEN 2 ELSE " + minutes
                              + " END FROM t_workplace WHERE workplaceid=?",
                          {workplace_id});
    } catch (const std::exception &) {
        return 0;
    }
    if (!query.next())
        return 0;
    const int online = query.value(0).toInt();
    if (online == 0 || query.value(1).toInt() >= 2)
        return 0;
    return online == 1 ? 1 : -1;
}

bool TDM_BASE::has_access(int emp_id, const QString &tag)
{
    // A right that is not recorded counts as refused.
    return read_front_right(emp_id, tag).value_or(0) == 1;
}

void TDM_BASE::tmr_update_w_sessionTimer()
{
    // Sent every 60 s, well inside the two minutes after which check_status_workplace_session()
    // takes the session for dead.
    update_workplace_session(1);
}

void TDM_BASE::tmr_upd_empTimer()
{
    if (current_interface > 0)
        update_employee_session(1);
}

QString sql_datetime_dot(const QDateTime &dt)
{
    return sql_date_text(dt, '.', true);
}

QString sql_date_dot(const QDateTime &dt)
{
    return sql_date_text(dt, '.', false);
}

QString sql_datetime_dash(const QDateTime &dt)
{
    return sql_date_text(dt, '-', true);
}

QString sql_date_dash(const QDateTime &dt)
{
    return sql_date_text(dt, '-', false);
}

// Puts escape_char before quotes and the control characters 1 to 31. With a backslash as
// escape_char, it's becomes it\'s, and a text that already reads it\'s stays the same, since a
// character right after a backslash gets no second one.
QString escape_sql_string(const QString &text, QChar escape_char)
{
    QString out;
    // Room for one escape in eight characters; a text with more of them only makes the string grow
    // again.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool special = (c.unicode() >= 1 && c.unicode() <= 31) || c == '"' || c == '\'';
        if (special && !(i > 0 && text.at(i - 1) == '\\'))
            out += escape_char;
        out += c;
    }
    return out;
}

// An empty secret is kept as an empty text and not encrypted, and unprotect_stored_secret()
// mirrors that: it takes an empty text as a valid empty secret with ok set to true. An option that
// was cleared on purpose is thus read back as empty and not replaced by the default.
QString protect_stored_secret(const QString &plain)
{
    return plain.isEmpty() ? QString() : SecretBox::protect(plain.toUtf8());
}

QString unprotect_stored_secret(const QString &stored, bool *ok)
{
    if (stored.isEmpty()) {
        *ok = true;
        return QString();
    }
    const QByteArray plain = SecretBox::unprotect(stored, ok);
    return *ok ? QString::fromUtf8(plain) : QString();
}
