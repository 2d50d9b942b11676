#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVector>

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
};

extern TDM_WORK_BASE *DM_WORK_BASE;

// True when the point has no password in that column of s_automated_point (empty or "Null").
bool is_point_password_empty(const QString &pwd_type);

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
