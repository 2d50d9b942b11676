/*
 * Asks the back office for a day's requests and starts the shop import. param turns the chosen
 * filter into a condition, fetch signs in and posts it, and read_rows parses the answer into rows.
 * The two ways out report failure differently: the list functions throw, whereas send_import
 * returns a message for a missing connection or a failed post.
 */
#include "backroom/RequestList.h"

#include "backroom/RequestExchange.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>

#include <stdexcept>

using RequestExchange::answer_int;
using RequestExchange::answer_text;

QString RequestList::param(int filter_tag, int ap_id, int status_id, const QDate &day)
{
    const QString point = QString::number(ap_id);
    // Without a status the single blank still matters: it parts the number before it from the
    // "and" that opens the day condition.
    const QString status = status_id > 0 ? " and rs.id=\"" + QString::number(status_id) + "\"" : QStringLiteral(" ");
    const QString date = day.toString("dd.MM.yyyy");
    // A request matches by its create_dt or its dt, so one created on Monday with a dt on Tuesday
    // is listed on both days.
    const QString when = "and (DATE_FORMAT(df.create_dt,\"%d.%m.%Y\")=\"" + date
                         + "\" OR DATE_FORMAT(df.dt,\"%d.%m.%Y\")=\"" + date + "\")";
    // The tags are button numbers, not values of closed: unprocessed is -1 but asks for closed=0,
    // and processed is 0 but asks for closed=1. The assigned filter looks at the creating point
    // instead of the fulfilling one.
    switch (filter_tag) {
    case unprocessed:
        return "df.ap_id=" + point + " and closed=0" + status + when;
    case processed:
        return "df.ap_id=" + point + " and closed=1" + status + when;
    case printed:
        return "df.ap_id=" + point + " and closed=2" + status + when;
    case paid:
        return "df.ap_id=" + point + " and closed=3" + status + when;
    case assigned:
        return "df.create_ap_id=" + point + status + when;
    default:
        return "df.ap_id=" + point + " " + when;
    }
}

void RequestList::read_rows(const QString &answer, QVector<row> &rows)
{
    if (get_json_value(answer, "type") == QLatin1String("empty"))
        return;
    static const QRegularExpression line_break(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : answer.split(line_break, Qt::SkipEmptyParts)) {
        const QJsonObject object = RequestExchange::answer_object(line);
        row read;
        read.id = answer_int(object, "id");
        read.client_id = answer_int(object, "client_id");
        read.client_name = answer_text(object, "client_name");
        read.ap_id = answer_int(object, "ap_id");
        read.ap_name = answer_text(object, "ap_name");
        read.status = answer_int(object, "closed");
        read.datet = answer_text(object, "create_dt");
        read.status_name = answer_text(object, "status_name");
        read.system_status = answer_text(object, "system_status").left(50);
        // The one id that may be absent: a request without an order gets 0, while an empty id in
        // the other fields throws.
        read.order_id = answer_int(object, "order_id", true);
        read.dt = answer_text(object, "dt");
        rows << read;
    }
}

namespace {

void sign_in()
{
    if (!DM_HTTP->auth(DM_BASE->dbConnect()))
        throw std::runtime_error("Не удалось авторизоваться повторите попытку!");
}

}

QString RequestList::fetch(int filter_tag, int status_id, const QDate &day)
{
    // Has to come before param, because point_id is an argument there and is known only once
    // signed in.
    sign_in();
    return fetch(param(filter_tag, point_id, status_id, day));
}

QString RequestList::fetch(const QString &condition)
{
    sign_in();
    return DM_HTTP->postQuery(QString::fromLatin1(RequestExchange::script),
                              {"param=" + condition, "opearation=get_list"}, RequestExchange::time_out);
}

QStringList RequestList::import_fields(const QString &dtfom, int ap_id, int emp_id)
{
    return {"class=OpenCartModule", "method=GetOrders", "dtfom=" + dtfom, "apid=" + QString::number(ap_id),
            "cr_apid=" + QString::number(ap_id), "emp=" + QString::number(emp_id)};
}

QString RequestList::import_start()
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    QSqlQuery row = run_query(db, "SELECT dtopen FROM d_changes WHERE id=?", {DM_BASE->get_change_id()});
    // next() must run before value() can be read. A shift row whose dtopen is empty falls back to
    // the present time just as a missing row does.
    const QDateTime opened = row.next() && row.value(0).toDateTime().isValid() ? row.value(0).toDateTime()
                                                                               : QDateTime::currentDateTime();
    return is_sqlite(db) ? sql_date_dash(opened) : sql_datetime_dot(opened);
}

QString RequestList::send_import()
{
    if (!DM_HTTP->check_internet_connection())
        return "Отсутствует интеренет соединение...";
    const QString answer = DM_HTTP->postQuery("/company/ajax.php", import_fields(import_start(), point_id,
                                                                                 current_emp_id),
                                              RequestExchange::time_out);
    // postQuery reports these failures as a bare word in place of an answer. The whole text is
    // compared, so a longer answer that merely contains "error" is not taken for one.
    for (const char *failure : {"error", "timeout", "no_internet"}) {
        if (answer == QLatin1String(failure))
            return answer;
    }
    return QString();
}
