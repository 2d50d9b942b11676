/*
 * Checks keypad entries against hashed point passwords and employee codes, stores messages for the
 * manager and prices timed sessions by tariff. A typed password or code is hashed with the fixed
 * salts and then compared with the text held in s_automated_point or s_employee. A session price
 * starts in calc_tarif_sum, which settles the times and the tariff id; tarif_sum then loads the
 * tariff once and adds up tarif_minute_price for each whole minute. The queries run on the
 * connection of DM_BASE, which has to exist before them. The core reaches the two checks through
 * slots that register_work_base_slots fills.
 */
#include "orders/U_WORK_BASE.h"

#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/base/kumbrexLogs.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <stdexcept>

// Stays null until the store is created; the slots below test it on each call.
TDM_WORK_BASE *DM_WORK_BASE = nullptr;

namespace {

// The salts the back office hashes point passwords and employee codes with.
const QString first_salt = QStringLiteral("a7d05c96e2f4b183");
const QString second_salt = QStringLiteral("q5mrtk27zuvhpa9x");

// The point-password columns of s_automated_point; only these are ever read.
const QStringList point_password_columns = {
    "pwdorderunlock", "pwdrefuse",        "pwdDiscount",        "pwdreturn",  "pwdReportRemains",
    "pwdReportMaterial", "pwdDivide",     "pwdStopList",        "pwdReportItogoviyReport", "pwdReportAktReal",
    "pwdChangePrice", "pwdDeleteFromOrder", "pwdservicepercent", "pwdclient", "pwdexit"};

// Ties a password column to the refusal shown when that column is unset. The column text has to
// match pwd_type letter for letter, since get_pwd_result compares with regard to case.
struct required_password
{
    const char *column;
    const char *message;
};

// Features that are never left unprotected: without a password they are refused.
const required_password required_passwords[] = {
    {"pwdorderunlock", "Для разблокировки счета необходимо установить пароль!"},
    {"pwdrefuse", "Для отказа позиции в счете необходимо установить пароль!"},
    {"pwdDiscount", "Для скидки необходимо установить пароль!"},
    {"pwdreturn", "Для возврата необходимо установить пароль!"},
    {"pwdReportRemains", "Для просмотра отчета об \"остатках\", необходимо установить пароль!"},
    {"pwdReportMaterial", "Для просмотра отчета \"материальная ведомость\", необходимо установить пароль!"},
};

const QString set_password_help =
    "HELP: Для установки пароля нужно: \r\n"
    "1) Зайти в \"Личный кабинет\"; \r\n"
    "2) На рабочем столе зайти в справочник \"Торговые точки\" и выбрать нужную торговую точку;\r\n"
    "3) Перейти на вкладку пароли и установить нужный пароль.";

// MD5 of the UTF-8 bytes, as 32 lowercase hexadecimal digits.
QString md5_hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The stored value must be made the same way, lowercase digits included, because get_pwd_result
// compares the two texts exactly.
QString point_password_hash(const QString &password)
{
    return md5_hex(first_salt + md5_hex(password));
}

// The second salt is put in front of the finished digest and is not hashed itself, so the result
// has 48 characters: 16 of salt and 32 of digest.
QString employee_code_hash(const QString &code)
{
    return second_salt + md5_hex(md5_hex(first_salt + md5_hex(code)));
}

// A column name cannot be a bound value, so it is joined into the SQL text and has to pass the
// fixed list first; an unknown name raises. A NULL column or a missing point row both come back as
// an empty text, which counts as no password.
QString point_password(const QString &pwd_type)
{
    if (!point_password_columns.contains(pwd_type))
        throw std::invalid_argument(("Неизвестный пароль точки: " + pwd_type).toStdString());
    // The column comes from the fixed list above, never from outside.
    QSqlQuery query =
        run_query(DM_BASE->dbConnect(), "SELECT " + pwd_type + " FROM s_automated_point WHERE id=?", {point_id});
    return query.next() ? query.value(0).toString() : QString();
}

bool is_password_unset(const QString &stored)
{
    return stored.isEmpty() || stored == "Null";
}

// The visible placeholder lets a manager message be stored even when the point has no row.
QString point_name_for_message()
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT name FROM s_automated_point WHERE id=?", {point_id});
    return query.next() ? query.value(0).toString() : QStringLiteral("<LOST>");
}

}

TDM_WORK_BASE::TDM_WORK_BASE(QObject *parent) : QObject(parent) {}

bool TDM_WORK_BASE::get_pwd_result(const QString &pwd_type, const QString &title)
{
    // Raises for an unknown column before anything is shown to the user.
    const QString stored = point_password(pwd_type);
    if (is_password_unset(stored)) {
        for (const required_password &required : required_passwords)
            if (pwd_type == QLatin1String(required.column)) {
                show_message(QString::fromUtf8(required.message), set_password_help);
                return false;
            }
        return true;
    }
    // The keypad opens only once a password is known to exist. A cancelled prompt is refused
    // before its text is looked at.
    const key_board_answer typed = key_board_input(QString(), true, "Введите пароль для " + title, false);
    return !typed.cancelled && point_password_hash(typed.text) == stored;
}

QString TDM_WORK_BASE::get_pwd_emp_result(const QString &pwd)
{
    // The hash depends on the code alone, not on the employee, which is what allows the row to be
    // found by equality in the query.
    const QString hash = employee_code_hash(pwd);
    QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                "SELECT id, password FROM s_employee WHERE password=? AND COALESCE(mark_deleted,0)=0 "
                                "ORDER BY id",
                                {hash});
    // A server collation may match regardless of letter case or trailing blanks: the hash must be the same text.
    while (query.next())
        if (query.value(1).toString() == hash)
            return query.value(0).toString();
    return QStringLiteral("0");
}

void TDM_WORK_BASE::addNewManageMsg(const QString &msg)
{
    // The shift id and the point name are fetched while the arguments are built, so their failures
    // are caught here too. The insert uses dbConnect and therefore belongs to whatever transaction
    // the caller has open there: rolling back a payment also removes its message.
    try {
        run_query(DM_BASE->dbConnect(),
                  "INSERT INTO z_manage_msg (workplace_id,change_id,title_msg,msg,dt) VALUES (?,?,?,?,NOW())",
                  {workplace_id, DM_BASE->get_change_id(), point_name_for_message(), msg});
    } catch (const std::exception &error) {
        report_error("Ошибка при создании для управляющего ", error);
    }
}

bool is_point_password_empty(const QString &pwd_type)
{
    return is_password_unset(point_password(pwd_type));
}

namespace {

// A time of day as either database kind hands it over: a time (MySQL) or its text (SQLite), kept to the second.
QTime time_of_day(const QVariant &value)
{
    // An unreadable text becomes an invalid time, which window_holds then rules out.
    const QTime time = value.typeId() == QMetaType::QTime ? value.toTime()
                                                          : QTime::fromString(value.toString().trimmed(), Qt::ISODate);
    return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

// A value that cannot be read gives an invalid date, which tarif_sum turns into zero minutes.
QDateTime date_time_of(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                  : QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
}

bool window_holds(const tarif_window &window, const QTime &time)
{
    if (!window.time_start.isValid() || !window.time_end.isValid())
        return false;
    // Only the hours decide which kind of window this is. 10:00 to 18:00 holds both 10:00:00 and
    // 18:00:00, while 22:00 to 06:00 holds 23:15 and 05:59:59 but neither of its two ends.
    if (window.time_start.hour() <= window.time_end.hour())
        return window.time_start <= time && time <= window.time_end;
    return time > window.time_start || time < window.time_end;
}

// nearbyint follows the current rounding mode, by default halves to even: 0.0625 becomes 62.5 and
// then 62, giving 0.062.
double round_to_thousandths(double x)
{
    return std::nearbyint(x * 1000) / 1000;
}

}

tarif_plan load_tarif_plan(int tarif_id)
{
    tarif_plan plan;
    plan.tarif_id = tarif_id;
    const QSqlDatabase db = DM_BASE->dbConnect();
    QSqlQuery tariff = run_query(db, "SELECT interval_default, price_default FROM s_tarifs WHERE id=?", {tarif_id});
    if (tariff.next()) {
        plan.interval_default = tariff.value(0).toInt();
        plan.price_default = tariff.value(1).toDouble();
    }
    // The order by id matters, because tarif_minute_price takes the first window that fits.
    QSqlQuery windows = run_query(db,
                                  "SELECT `interval`, price, timeStart_tar, timeEnd_tar, mon, tue, wed, thu, fri, sat, "
                                  "sun FROM t_tarifs WHERE tarifid=? ORDER BY id",
                                  {tarif_id});
    while (windows.next()) {
        tarif_window window;
        window.interval = windows.value(0).toInt();
        window.price = windows.value(1).toDouble();
        window.time_start = time_of_day(windows.value(2));
        window.time_end = time_of_day(windows.value(3));
        // Columns 4 to 10 are mon to sun, so index 0 is Monday, as tarif_minute_price expects.
        for (int day = 0; day < 7; ++day)
            window.weekdays[day] = windows.value(4 + day).toInt() == 1;
        plan.windows.append(window);
    }
    return plan;
}

double tarif_minute_price(const tarif_plan &plan, const QDateTime &at)
{
    // dayOfWeek runs from 1 to 7, and 0 for an invalid date would index before the array, so `at`
    // must be valid. tarif_sum prices minutes only after checking both ends.
    const int weekday = at.date().dayOfWeek() - 1;
    const QTime clock = at.time();
    const QTime time(clock.hour(), clock.minute(), clock.second());
    // The weekday is that of the minute itself, also in a window across midnight: 02:00 on
    // Saturday needs the Saturday mark. The first fit ends the search even when its price comes
    // out as 0. A price of 300 per interval of 60 makes 5 a minute.
    for (const tarif_window &window : plan.windows)
        if (window.weekdays[weekday] && window_holds(window, time))
            return plan.interval_default != 0 && window.interval != 0 ? window.price / window.interval : 0;
    return plan.interval_default != 0 ? plan.price_default / plan.interval_default : 0;
}

double calc_tarif_sum(int object_id, double &avg_price, double &minutes, bool use_given_times,
                      const QDateTime &start, const QDateTime &finish)
{
    QDateTime from = start;
    QDateTime to = finish;
    if (!use_given_times) {
        // Only the row with the lowest id is read, so the earliest link of the table is the start
        // of the session.
        QSqlQuery session = run_query(DM_BASE->dbConnect(),
                                      "SELECT dt FROM t_order_object_tarif_link WHERE object_id=? ORDER BY id",
                                      {object_id});
        if (!session.next())
            return 0;
        from = date_time_of(session.value(0));
        to = QDateTime::currentDateTime();
    }
    return tarif_sum(get_object_tarif_id_slot ? get_object_tarif_id_slot(object_id) : 0, avg_price, minutes, from, to);
}

double tarif_sum(int tarif_id, double &avg_price, double &minutes, const QDateTime &from, const QDateTime &to)
{
    // A finish before the start is no time at the table.
    const qint64 whole_minutes = from.isValid() && to.isValid() ? qMax<qint64>(0, from.msecsTo(to) / 60000) : 0;
    // Loaded once before the loop, so the minutes are priced without further queries and by one
    // state of the tariff.
    const tarif_plan plan = load_tarif_plan(tarif_id);
    double total = 0;
    // Each minute is priced at its end. From 10:00:30 to 10:12:10 there are 700 seconds, so 11
    // minutes count, the first priced at 10:01:30 and the last at 10:11:30.
    for (qint64 i = 1; i <= whole_minutes; ++i)
        total += tarif_minute_price(plan, from.addSecs(i * 60));
    minutes = double(whole_minutes);
    // The average comes from the unrounded total, so average times minutes may miss the price
    // slightly: 7 minutes at 100/60 cost 11.667, but 7 times 1.667 is 11.669.
    avg_price = whole_minutes != 0 ? round_to_thousandths(total / double(whole_minutes)) : 0;
    const double price = round_to_thousandths(total);
    // An infinite or undefined total must not reach an order, so it is logged, shown and replaced
    // by 0; minutes keeps its count.
    if (std::isfinite(price))
        return price;
    avg_price = 0;
    const QString text = "Ошибка расчета суммы по тарифу: сумма не является числом (" + QString::number(price) + ")";
    write_screen_log(text);
    show_message(text);
    return 0;
}

// The lambdas look at the global pointer when called, not when registered. Without a store the
// password check answers false and the code check "0", so both refuse.
void register_work_base_slots()
{
    get_pwd_result_slot = [](const QString &pwd_type, const QString &title) {
        return DM_WORK_BASE && DM_WORK_BASE->get_pwd_result(pwd_type, title);
    };
    get_pwd_emp_result_slot = [](const QString &code) {
        return DM_WORK_BASE ? DM_WORK_BASE->get_pwd_emp_result(code) : QStringLiteral("0");
    };
}
