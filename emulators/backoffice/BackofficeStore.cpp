/*
 * Keeps the emulator's accounts, sessions, documents and stock in an SQLite file, reached through
 * one named Qt connection, and the report rows and top-ups in memory only. open must succeed
 * before a method that queries the file is called, because it makes the connection and the tables.
 * Queries go through run, which throws on an SQL error; open turns that into its return value, the
 * other methods let it pass to their caller. A sign-in takes two steps, check_sign_in and then
 * create_session, and find_session later turns the id back into the workplace, point and account.
 */
#include "emulators/backoffice/BackofficeStore.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace {

// Run in this order at each open. IF NOT EXISTS leaves a table that is already there as it stands,
// so a column added here does not reach an existing file. The UNIQUE keys of bo_document and
// bo_remains are what the ON CONFLICT clauses below refer to; changing one means changing the
// other.
const char *const schema[] = {
    "CREATE TABLE IF NOT EXISTS bo_account (id INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
    " partner_1 TEXT NOT NULL DEFAULT '', partner_2 TEXT NOT NULL DEFAULT '', partner_3 TEXT NOT NULL DEFAULT '',"
    " use_loyalty INTEGER NOT NULL DEFAULT 0, m_usediscount INTEGER NOT NULL DEFAULT 1,"
    " m_usedeposit INTEGER NOT NULL DEFAULT 1, m_usegifts INTEGER NOT NULL DEFAULT 0,"
    " m_usecertificate INTEGER NOT NULL DEFAULT 1, m_usetarifs INTEGER NOT NULL DEFAULT 1,"
    " m_usechats INTEGER NOT NULL DEFAULT 1, m_useurvr INTEGER NOT NULL DEFAULT 1,"
    " m_useegais INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS bo_point (id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES bo_account(id),"
    " name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS bo_workplace (id INTEGER PRIMARY KEY, point_id INTEGER NOT NULL REFERENCES bo_point(id),"
    " login TEXT NOT NULL, password_hash TEXT NOT NULL, name TEXT NOT NULL, cash_id INTEGER NOT NULL DEFAULT 0,"
    " bank_id INTEGER NOT NULL DEFAULT 0, type_inout_id INTEGER NOT NULL DEFAULT 0,"
    " use_webkassa INTEGER NOT NULL DEFAULT 0, use_spos INTEGER NOT NULL DEFAULT 0,"
    " spos_token TEXT NOT NULL DEFAULT '', use_senim INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS bo_session (id TEXT PRIMARY KEY, workplace_id INTEGER NOT NULL"
    " REFERENCES bo_workplace(id) ON DELETE CASCADE, created_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS bo_document (id INTEGER PRIMARY KEY AUTOINCREMENT, workplace_id INTEGER NOT NULL,"
    " document_class TEXT NOT NULL, local_id TEXT NOT NULL, kind TEXT NOT NULL, content TEXT NOT NULL,"
    " receipts INTEGER NOT NULL DEFAULT 1, UNIQUE (workplace_id, document_class, local_id))",
    "CREATE TABLE IF NOT EXISTS bo_remains (id INTEGER PRIMARY KEY, warehouse_id INTEGER NOT NULL,"
    " item_id INTEGER NOT NULL, quantity REAL NOT NULL, parent_id INTEGER NOT NULL DEFAULT 0,"
    " report_id INTEGER NOT NULL, report_dt TEXT NOT NULL, UNIQUE (warehouse_id, item_id))",
    // The global catalogue shared by every account: goods by barcode, a price kept as the text it was given.
    "CREATE TABLE IF NOT EXISTS bo_global_item (id INTEGER PRIMARY KEY, barcode TEXT NOT NULL, name TEXT NOT NULL,"
    " price TEXT NOT NULL)",
};

// The version the emulated back office reports to the workstation.
const QString server_version = QStringLiteral("3.14.2");

// Written into each stored hash and read back from there, so a new value affects only passwords
// hashed afterwards and the older ones still verify.
constexpr int hash_iterations = 20000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

// Gives four parts separated by "$": the scheme, the iteration count, the salt as 32 hex digits
// and the key as 64. A fresh salt makes equal passwords store differently.
QString hash_password(const QString &password)
{
    QByteArray salt(16, '\0');
    // fillRange counts 32-bit words, not bytes: 16 bytes are 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(hash_iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, hash_iterations).toHex()));
}

// Derives the key again with the salt and the count found in the stored text, then compares. Text
// of another shape or scheme gives false instead of an error.
bool verify_password(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray actual = derive(password, QByteArray::fromHex(parts[2].toLatin1()), parts[1].toInt());
    // The loop below indexes both arrays by the length of actual, so unequal lengths must leave
    // first.
    if (expected.size() != actual.size())
        return false;
    // Collects the differences of all bytes instead of stopping at the first, so the time taken
    // does not tell how many leading bytes matched.
    char difference = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        difference |= char(actual[i] ^ expected[i]);
    return difference == 0;
}

// Binds the values to the question marks by position and throws the driver's message when
// execution fails. The query comes back before its first row, so a caller must call next() before
// reading a value.
QSqlQuery run(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query;
}

// A ";" would split a field of the connection check answer.
QString field_text(const QVariant &value)
{
    return value.toString().replace(';', ',');
}

// The session row holds only the workplace; point and account follow from the joins. find_session
// reads the three columns by index, so their order is fixed.
const char *const session_select =
    "SELECT w.id, w.point_id, p.account_id FROM bo_session s JOIN bo_workplace w ON w.id = s.workplace_id"
    " JOIN bo_point p ON p.id = w.point_id WHERE s.id = ?";

}

// The name is set before the connection is opened, so a failed open is cleaned up here too. The
// handle used for close() is a temporary that is gone before removeDatabase, which needs the
// connection to be out of use.
TBackofficeStore::~TBackofficeStore()
{
    if (!connection_name.isEmpty()) {
        QSqlDatabase::database(connection_name, false).close();
        QSqlDatabase::removeDatabase(connection_name);
    }
}

bool TBackofficeStore::open(const QString &file, QString *error)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The name is the same for each store, and addDatabase replaces a connection of an equal name,
    // so only one store may be open in the process at a time.
    connection_name = QStringLiteral("backoffice");
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_name);
    db.setDatabaseName(file);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    try {
        run(db, "PRAGMA journal_mode=WAL", {});
        // SQLite keeps this setting per connection and has it off by default. Without it the
        // REFERENCES clauses would not be enforced, and deleting a workplace would leave its
        // sessions behind.
        run(db, "PRAGMA foreign_keys=ON", {});
        for (const char *statement : schema)
            run(db, statement, {});
        TBackofficeTables(db).create();
    } catch (const std::exception &failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

// Passing false returns the handle without trying to open the connection. Qt ties a connection to
// the thread that made it, so the store belongs on the thread that called open.
QSqlDatabase TBackofficeStore::database() const
{
    return QSqlDatabase::database(connection_name, false);
}

bool TBackofficeStore::has_accounts() const
{
    QSqlQuery query = run(database(), "SELECT COUNT(*) FROM bo_account", {});
    return query.next() && query.value(0).toInt() > 0;
}

// The caller chooses the id. A repeated id or login breaks a key of the table and throws.
int TBackofficeStore::add_account(int id, const QString &login, const QString &name)
{
    run(database(), "INSERT INTO bo_account (id, login, name) VALUES (?, ?, ?)", {id, login, name});
    return id;
}

// The account must be there first, since foreign keys are enforced; the same holds for a workplace
// and its point.
int TBackofficeStore::add_point(int id, int account_id, const QString &name)
{
    run(database(), "INSERT INTO bo_point (id, account_id, name) VALUES (?, ?, ?)", {id, account_id, name});
    return id;
}

int TBackofficeStore::add_workplace(int id, int point_id, const QString &login, const QString &password,
                                    const QString &name, int cash_id, int bank_id, int type_inout_id)
{
    run(database(),
        "INSERT INTO bo_workplace (id, point_id, login, password_hash, name, cash_id, bank_id, type_inout_id)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {id, point_id, login, hash_password(password), name, cash_id, bank_id, type_inout_id});
    return id;
}

// Splits at the first dot: "kassa1.demo" gives workplace "kassa1" and account "demo", so a
// workplace login cannot contain a dot while an account login can. The session returned has no id
// yet; create_session makes one.
std::optional<TSession> TBackofficeStore::check_sign_in(const QString &full_login, const QString &password) const
{
    const qsizetype dot = full_login.indexOf('.');
    // Rejects a login without a dot (-1) and one that starts with it (0), where the workplace part
    // would be empty.
    if (dot <= 0 || password.isEmpty())
        return std::nullopt;
    QSqlQuery query = run(database(),
                          "SELECT w.id, w.point_id, a.id, w.password_hash FROM bo_workplace w"
                          " JOIN bo_point p ON p.id = w.point_id JOIN bo_account a ON a.id = p.account_id"
                          " WHERE w.login = ? AND a.login = ?",
                          {full_login.left(dot), full_login.mid(dot + 1)});
    // The table does not make workplace logins unique, even within an account, so several rows can
    // match; the first one whose password verifies wins.
    while (query.next()) {
        if (verify_password(password, query.value(3).toString()))
            return TSession{QString(), query.value(2).toInt(), query.value(1).toInt(), query.value(0).toInt()};
    }
    return std::nullopt;
}

// The id is 16 random bytes written as 32 hex digits. Each call adds a row, so earlier sessions of
// the workplace stay valid until dropped; created_at is recorded but find_session does not look at
// it.
QString TBackofficeStore::create_session(const TSession &session)
{
    QByteArray random(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QString id = QString::fromLatin1(random.toHex());
    run(database(), "INSERT INTO bo_session (id, workplace_id, created_at) VALUES (?, ?, ?)",
        {id, session.workplace_id, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    return id;
}

std::optional<TSession> TBackofficeStore::find_session(const QString &id) const
{
    // Spares the query for a request that came without a session cookie.
    if (id.isEmpty())
        return std::nullopt;
    QSqlQuery query = run(database(), session_select, {id});
    if (!query.next())
        return std::nullopt;
    return TSession{id, query.value(2).toInt(), query.value(1).toInt(), query.value(0).toInt()};
}

void TBackofficeStore::drop_session(const QString &id)
{
    run(database(), "DELETE FROM bo_session WHERE id = ?", {id});
}

// Gives 30 fields: 14 set one by one, then the 16 columns from partner_1 to m_useegais as they
// come. The reader knows a field by its place alone, so an insertion moves all that follow. The
// list is empty when the workplace no longer exists.
QStringList TBackofficeStore::connection_check_fields(const TSession &session) const
{
    QSqlQuery query = run(database(),
                          "SELECT p.name, w.name, w.cash_id, w.bank_id, w.type_inout_id, a.name, a.partner_1,"
                          " a.partner_2, a.partner_3, w.use_webkassa, a.use_loyalty, w.use_spos, w.spos_token,"
                          " w.use_senim, a.m_usediscount, a.m_usedeposit, a.m_usegifts, a.m_usecertificate,"
                          " a.m_usetarifs, a.m_usechats, a.m_useurvr, a.m_useegais"
                          " FROM bo_workplace w JOIN bo_point p ON p.id = w.point_id"
                          " JOIN bo_account a ON a.id = p.account_id WHERE w.id = ?",
                          {session.workplace_id});
    if (!query.next())
        return {};
    QStringList fields = {"ConnectionSuccessfull",
                          QString::number(session.point_id),
                          QString::number(session.workplace_id),
                          QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                          field_text(query.value(0)),
                          field_text(query.value(1)),
                          field_text(query.value(2)),
                          field_text(query.value(3)),
                          field_text(query.value(4)),
                          "0",
                          QString::number(session.account_id),
                          server_version,
                          field_text(query.value(5)),
                          QString()};
    // The bounds follow the column order of the SELECT above; a column added there has to move
    // them as well.
    for (int column = 6; column <= 21; ++column)
        fields.append(field_text(query.value(column)));
    return fields;
}

namespace {

// Cloud ids stand apart from the workstation's own ids, so that a mix-up of the two shows.
constexpr qint64 cloud_id_base = 70000;

}

// A first upload inserts a row with receipts at its default of 1; a repeat updates that row and
// adds one. The row id survives the update, so row 5 answers 70005 each time. The kind is not part
// of the key, so a document may change its kind and remain the same one.
qint64 TBackofficeStore::store_document(const TSession &session, const QString &document_class, const QString &kind,
                                        const QString &local_id, const QString &content)
{
    const QSqlDatabase db = database();
    run(db,
        "INSERT INTO bo_document (workplace_id, document_class, local_id, kind, content) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (workplace_id, document_class, local_id) DO UPDATE SET kind = excluded.kind,"
        " content = excluded.content, receipts = receipts + 1",
        {session.workplace_id, document_class, local_id, kind, content});
    // Read back by key, because the update branch inserts nothing and so sets no last insert id.
    QSqlQuery query = run(db,
                          "SELECT id FROM bo_document WHERE workplace_id = ? AND document_class = ? AND local_id = ?",
                          {session.workplace_id, document_class, local_id});
    return query.next() ? cloud_id_base + query.value(0).toLongLong() : 0;
}

// Lists the documents of all workplaces by first upload; a repeated upload does not move its
// document. The ids carry the same base that store_document answers with.
QList<TStoredDocument> TBackofficeStore::documents() const
{
    QSqlQuery query = run(
        database(), "SELECT id, workplace_id, kind, local_id, receipts, content FROM bo_document ORDER BY id", {});
    QList<TStoredDocument> list;
    while (query.next())
        list.append({cloud_id_base + query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toInt(), query.value(5).toString()});
    return list;
}

// AUTOINCREMENT does not reuse ids after a delete, so later documents get new cloud ids.
void TBackofficeStore::clear_documents()
{
    run(database(), "DELETE FROM bo_document", {});
}

// The new report id is one above the highest of all warehouses. With ids 1, 2 and 3 stored,
// changing the first row gives it 4 and leaves 1 unused. IFNULL lets an empty table start at 1.
void TBackofficeStore::set_remains(int warehouse_id, int item_id, double quantity, int parent_id)
{
    run(database(),
        "INSERT INTO bo_remains (warehouse_id, item_id, quantity, parent_id, report_id, report_dt)"
        " VALUES (?, ?, ?, ?, (SELECT IFNULL(MAX(report_id), 0) + 1 FROM bo_remains), ?)"
        " ON CONFLICT (warehouse_id, item_id) DO UPDATE SET quantity = excluded.quantity,"
        " parent_id = excluded.parent_id, report_id = excluded.report_id, report_dt = excluded.report_dt",
        {warehouse_id, item_id, quantity, parent_id, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")});
}

// Loyalty is stored on the account, so it switches for all workplaces of that account; the
// terminal and the service change for this workplace only.
void TBackofficeStore::set_plugins(int workplace_id, bool loyalty, bool terminal, const QString &terminal_setting,
                                   bool service)
{
    // A null QString would be bound as NULL, which the NOT NULL column spos_token refuses.
    run(database(), "UPDATE bo_workplace SET use_spos = ?, spos_token = ?, use_senim = ? WHERE id = ?",
        {int(terminal), terminal_setting.isNull() ? QStringLiteral("") : terminal_setting, int(service), workplace_id});
    run(database(),
        "UPDATE bo_account SET use_loyalty = ? WHERE id = (SELECT p.account_id FROM bo_workplace w"
        " JOIN bo_point p ON p.id = w.point_id WHERE w.id = ?)",
        {int(loyalty), workplace_id});
}

// When whole is true the condition holds for each row of the warehouse; otherwise after_report_id
// 3 gives the rows from 4 on. Lines rise by report id, so the last one carries the id to ask from
// next time.
QStringList TBackofficeStore::remains_report(int warehouse_id, qint64 after_report_id, bool whole) const
{
    QSqlQuery query = run(database(),
                          "SELECT item_id, quantity, warehouse_id, parent_id, report_dt, report_id FROM bo_remains"
                          " WHERE warehouse_id = ? AND (? OR report_id > ?) ORDER BY report_id",
                          {warehouse_id, whole, after_report_id});
    QStringList lines;
    while (query.next()) {
        lines << QStringList{query.value(0).toString(),
                             QString::number(query.value(1).toDouble(), 'g', QLocale::FloatingPointShortest),
                             query.value(2).toString(),
                             query.value(3).toString(),
                             query.value(4).toString(),
                             query.value(5).toString(),
                             "1"}
                     .join(';');
    }
    return lines;
}

// Numbering starts at 1 again afterwards, so a reader holding a higher report id needs a whole
// report.
void TBackofficeStore::clear_remains()
{
    run(database(), "DELETE FROM bo_remains", {});
}

// The line break keeps script and key apart, so "ab" with "c" and "a" with "bc" do not share an
// entry. A second call for the same pair replaces the lines.
void TBackofficeStore::set_report_rows(const QString &script, const QString &key, const QStringList &lines)
{
    set_rows.insert(script + '\n' + key, lines);
}

// An empty list that was set comes back as an empty list; nullopt means that nothing was set for
// the pair.
std::optional<QStringList> TBackofficeStore::report_rows(const QString &script, const QString &key) const
{
    const auto found = set_rows.constFind(script + '\n' + key);
    if (found == set_rows.constEnd())
        return std::nullopt;
    return *found;
}

void TBackofficeStore::clear_report_rows()
{
    set_rows.clear();
}

void TBackofficeStore::keep_top_up(const TTopUp &top_up)
{
    kept_top_ups.append(top_up);
}
