#pragma once

#include "orders/U_SALES.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVector>

class QAbstractItemModel;

// The order store: orders, payments and shifts, the point passwords, the employee codes and the manager messages.
class TDM_WORK_BASE : public QObject
{
    Q_OBJECT
public:
    explicit TDM_WORK_BASE(QObject *parent = nullptr);

    // Whether a protected action may go ahead: asks the point password of column pwd_type on the keypad with
    // "Введите пароль для " + title (title already quoted by the caller). Without a password set, the features that
    // must be protected are refused with a message and every other one goes ahead. A cancelled prompt answers false.
    bool get_pwd_result(const QString &pwd_type, const QString &title);

    // The id, as text, of the employee whose code this is; "0" when none matches. Employees marked deleted are
    // skipped; of two with the same code the lower id wins.
    QString get_pwd_emp_result(const QString &pwd);

    // A message for the manager in z_manage_msg; a failure goes to the screen log and the caller goes on.
    void addNewManageMsg(const QString &msg);

    // --- Saving orders ------------------------------------------------------------------------------------------
    // These write inside the caller's transaction on dbConnect and never start or commit one. On a database error
    // they roll the transaction back themselves, report why (screen log and message) and answer 0 or false. A
    // non-empty table_ / type_ means the deferred pair d_order_temp / t_order_temp.

    // A new order with its lines, numbered into the current shift: its id, 0 when refused or failed.
    int save_to_base(const order_header_struct &header, const order_table_type &table, const QString &table_);
    // Inserts the lines (and the parts of combo lines) of the order last_id; raises on a database error.
    void save_to_base_table(const order_table_type &order_table, int last_id, const QString &table_);
    void save_to_base_table_combo(const complex_array_type &order_table, int last_id, int order_id,
                                  const QString &table_);
    // Rewrites a saved order's header after re-summing its stored lines; skip_table 1 also adds the given lines.
    // An order stored as paid is refused. The header's id, 0 on failure.
    int update_to_base(const order_header_struct &header, const order_table_type &table, int skip_header,
                       int skip_table, const QString &type_);
    // Brings the stored sums of the order's lines in line with the header's discount and service; true when every
    // row was written.
    bool reSum_table(const order_header_struct &header, const QString &type_);
    // The next order number of the current shift in that table ("d_order" or "d_order_temp"), as text.
    QString get_id_out(const QString &type_);
    // idout of the row of that table, "0" when there is none.
    QString get_id_out_by_id(int id, const QString &type_);
    // The column of the table's row with that id as text; default_ when there is none, the query fails or a name is
    // no plain identifier.
    QString get_value_by_id(const QString &field, const QString &table, const QString &id, const QString &default_,
                            const QSqlDatabase &connection);
    // The values of the column headed idName joined by ",", "0" for an empty table.
    QString getIdListFromStore(const QAbstractItemModel *table, const QString &idName);
    // Replaces the prices (column "price") of the table's items (column "itemid") by those of the price type;
    // items without a price of that type keep theirs.
    void reAssignMenuStorePrice(QAbstractItemModel *table, int priceType);

    // --- Payment, pre-payment and checks ------------------------------------------------------------------------

    // Writes the payment of the saved order: mode 1 pays it, mode 2 writes only the pre-paid sum. True when written.
    bool pay_order(const order_header_struct &header, int closed);
    // The pre-payment of the chosen order (fields order_id, printed, closed, sumfromclient; an empty record is no
    // choice), in a transaction of its own: true when committed.
    bool prePayOrder(const QSqlRecord &query_order);
    // True when the header's total and the sum of its top-level lines differ by at most 1.00; a non-empty type_
    // checks the deferred pair.
    bool check_sum(int order_id, const QString &type_ = QString());
    // Marks the order printed on the given connection, on any thread; false only when the mark was not written.
    bool set_printed_order(int order_id, const QSqlDatabase &con);
    // Writes the lines' quantities off the point's warehouse rows of temp_remains; raises on a database error.
    void conduct_order(const order_table_type &table);

    // --- Cash shifts --------------------------------------------------------------------------------------------

    void open_change();
    void close_change();
    // True when the current shift has an order that is not paid (a pre-paid one included).
    bool check_open_order();
};

extern TDM_WORK_BASE *DM_WORK_BASE;

// True when the point has no password in that column of s_automated_point (empty or "Null").
bool is_point_password_empty(const QString &pwd_type);

// Marks the order for the next upload of open orders: empties idlink_online and raises the upload's save count, on
// the caller's connection and in its transaction. Raises on a database error.
void raise_upload_count(const QSqlDatabase &db, int order_id);

// The digits followed by their EAN-13 check digit (any length).
QString add_ean13_check_digit(const QString &digits);
// Four random digits: the first 1 to 8, the others 0 to 8.
QString random_barcode_block();

// Fills the core's slots that reach the order store; called once after the long-lived modules exist.
void register_work_base_slots();

// --- Timed-session price --------------------------------------------------------------------------------------

// One time window of a tariff (t_tarifs): its price per interval on the weekdays it applies.
struct tarif_window
{
    QTime time_start;   // an invalid time never matches
    QTime time_end;
    bool weekdays[7] = {};   // Monday first
    int interval = 0;
    double price = 0;
};

// A tariff as one call prices it: the default price per interval (s_tarifs) and its windows in id order.
struct tarif_plan
{
    int tarif_id = 0;
    int interval_default = 0;
    double price_default = 0;
    QVector<tarif_window> windows;
};

// The tariff's s_tarifs row and windows; a missing row gives interval and price 0.
tarif_plan load_tarif_plan(int tarif_id);

// The price of the minute that ends at `at`: the first window of the tariff that applies on that weekday and holds
// that time of day (start hour not after end hour: start <= time <= end; otherwise across midnight: time > start
// or time < end; to the second), else the default price; 0 when an interval involved is 0.
double tarif_minute_price(const tarif_plan &plan, const QDateTime &at);

// The price of the timed session at the table, minute by minute, rounded to 3 decimals; avg_price is the price of
// one minute and minutes the whole minutes. Without use_given_times the session runs from its start in
// t_order_object_tarif_link to now; a table without a session gives 0 and leaves avg_price and minutes as they were.
double calc_tarif_sum(int object_id, double &avg_price, double &minutes, bool use_given_times,
                      const QDateTime &start = QDateTime(), const QDateTime &finish = QDateTime());
// The price of that tariff from one time to another, as calc_tarif_sum prices a session of it.
double tarif_sum(int tarif_id, double &avg_price, double &minutes, const QDateTime &from, const QDateTime &to);
