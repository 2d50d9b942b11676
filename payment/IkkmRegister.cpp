// The print module's iKKM register: a cash register on the local network with a small HTTP API.
#include "payment/U_DM_PRINT.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/FiscalOrder.h"
#include "platform/report/ReportData.h"

#include <QUrl>

#include <cmath>

namespace {

// The probe is given 10 seconds, the request that registers the check 60.
constexpr int apicheck_wait_ms = 10000;
constexpr int api_wait_ms = 60000;
constexpr int column_width = 24;
constexpr int part_width = 20;

const QString no_connection = QStringLiteral(
    "Нет связи с устройством iKKM! Возможно iKKM выключен или на iKKM не запущен сервис \"Web-касса\"");

// A host with an optional port and nothing else; "0" would be this machine.
bool register_address(const QString &ip)
{
    // An address refused here later reads as an empty reply, the same as a register that could not
    // be reached.
    if (ip.isEmpty() || ip == "0")
        return false;
    // "host:8080" passes, since the port is not tested; "host/x" fails on its path and "user@host"
    // on its user info.
    const QUrl url("http://" + ip, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.path().isEmpty() && url.userInfo().isEmpty()
           && !url.hasQuery() && !url.hasFragment();
}

// The register's answer, empty when it could not be reached.
QString post(const QString &ip, const QString &path, const QStringList &fields, int wait_ms)
{
    if (!register_address(ip))
        return QString();
    return DM_HTTP->postQuery_iKKM(ip, path, fields, wait_ms);
}

// A line of 24 columns: left and right cut to 20, blanks between them.
QString line24(const QString &left, const QString &right = QString())
{
    const QString l = left.left(part_width);
    if (right.isEmpty())
        return l.leftJustified(column_width, ' ');
    const QString r = right.left(part_width);
    // "2 x 500" against "1000" gets 24 - 7 - 4 = 13 blanks. qMax holds the count at 0 when the two
    // parts together pass 24, and the line is then longer.
    return l + QString(qMax<qsizetype>(0, column_width - l.size() - r.size()), ' ') + r;
}

// An amount for the register: whole, halves to even, unsigned.
QString whole(double amount)
{
    // nearbyint in the default rounding mode turns 2.5 into 2 and 3.5 into 4; a refund of -150.4
    // becomes 150.
    return QString::number(qint64(std::nearbyint(std::fabs(amount))));
}

QString not_integer(const QString &code)
{
    return "\"" + code + "\" не является целым числом";
}

}

// Returns the raw reply: printOniKKM goes on only with "0", and getIKKMErr turns the others into
// text.
QString TDM_PRINT::getFR_iKKMstatus(const QString &ip, const QString &apikey)
{
    return post(ip, "/apicheck", {"key=" + apikey}, apicheck_wait_ms);
}

// Turns a reply into a message by its kind: empty means no connection, a text toInt cannot read is
// quoted back, zero or more is "ok", and a negative number is looked up. An empty result means a
// code without a text, so callers must not take it for success.
QString TDM_PRINT::getIKKMErr(const QString &code)
{
    if (code.isEmpty())
        return no_connection;
    bool ok = false;
    const int value = code.toInt(&ok);
    if (!ok)
        return "iKKM:" + code + "\r\n" + not_integer(code);
    if (value >= 0)
        return QStringLiteral("ok");
    // Both ends belong to the range; -99 lies just outside it and has its own case below.
    if (value <= -100 && value >= -199)
        return QStringLiteral("Ккм заблокирован ОФД см документацию ОФД (отнять100)");
    switch (value) {
    case -1:
        return QStringLiteral("Неверный web-api ключ! Нужно настроить новый ключ для iKKM. Для настройки выключите "
                              "web-кассу на iKKM, после выключения, в верхней части настроек Web-кассы отобразится "
                              "\"Web-api ключ\", впишите этот ключ в поле API-ключ.");
    case -2:
        return QStringLiteral("Происходит регистрация повторите запрос позже!");
    case -3:
        return QStringLiteral("Смена привысила 24 часа! Необходимо закрыть смену! (выполняется на iKKM)");
    case -4:
        return QStringLiteral("Оффлайн период более 72 часов! Нужно решить проблему связи и разблокировать ккм");
    case -5:
        return QStringLiteral("Низкий заряд батареи ккм! Нужно зарядить ккм.");
    case -6:
        return QStringLiteral("Принтер не готов! Нужно проверить бумагу.");
    case -7:
        return QStringLiteral("Ошибка запроса проверьте передаваемые параметры");
    case -8:
        return QStringLiteral("Ошибка метода! Только /api или /apicheck");
    case -9:
        return QStringLiteral("Ошибка значений параметров! Передавать только цифры (кроме параметра print)");
    case -10:
        return QStringLiteral("Значение cash меньше sale (buy…) проверьте логику работы с API");
    case -11:
        return QStringLiteral("Смена открыта другим кассиром закрыть смену");
    case -12:
        return QStringLiteral("Значение cash меньше чем расчетная итоговая сумма может возникнуть если налог "
                              "насчитывается поверх суммы");
    case -99:
        return QStringLiteral("Ошибка iKKM смотрите журнал событий на iKKM");
    default:
        // printOniKKM tests for this empty text and shows the bare code instead, such as
        // "iKKM:-13".
        return QString();
    }
}

// Probes the register, loads the order, builds the 24-column text and sends it with the amounts in
// a single request. Payment classes other than cash leave before that request. type_ "sale" makes
// a sale, and any other value a return. The answer is "ok", "false" or a message, or empty when an
// error is raised before the check is being built.
QString TDM_PRINT::printOniKKM(int order_id, const QString &type_)
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    // Holds the last stage begun, so the outer handler can show where the work stopped. A new
    // stage needs its own number in sequence.
    int step = 0;
    QString answer;
    try {
        const QString ip = DM_BASE->get_option("iKKMip", "0", con);
        step = 1;
        const QString key = DM_BASE->get_option("iKKMapiKey", "0", con);
        step = 2;
        const QString status = getFR_iKKMstatus(ip, key);
        if (status != "0") {
            // Only a registered check answers "ok": a code without a text of its own is still a refusal.
            const QString text = getIKKMErr(status);
            // getIKKMErr calls a positive status "ok", but here only "0" lets the check go on: 7
            // is answered as "iKKM:7".
            return text == "ok" || text.isEmpty() ? "iKKM:" + status : text;
        }
        step = 3;
        TFiscalOrder order;
        try {
            // A failed read ends here with "false", before anything is sent to the register.
            order = read_fiscal_order(order_id, con);
        } catch (const std::exception &error) {
            show_message(error_text(error));
            return QStringLiteral("false");
        }
        switch (order.pay_class) {
        case TPayClass::card:
            return QStringLiteral("Нельзя оплатить счет типом оплаты \"Карта\" использую iKKM");
        case TPayClass::mixed:
            return QStringLiteral("Нельзя оплатить счет другим типом оплаты  использую iKKM");
        case TPayClass::other:
            // A type without a check stands; the register only takes cash.
            show_message(QStringLiteral("Нельзя оплатить счет другим типом оплаты  использую iKKM"));
            return QStringLiteral("ok");
        case TPayClass::cash:
            break;
        }
        answer = QStringLiteral("false");
        try {
            step = 4;
            QStringList lines{line24("KUMBREX")};
            step = 5;
            lines << line24("Чек №" + order.head.id_out + " " + order.head.dt_open);
            step = 6;
            lines << line24(order.head.info_string);
            step = 7;
            // The try sits inside the loop, so an error in one row is logged and shown and the
            // next row is still built. These lines are only text to print: the amount to register
            // comes from total_sum of the header.
            for (int row = 0; row < order.lines.size(); ++row)
                try {
                    const QSqlRecord &item = order.lines[row];
                    // The cut to 20 characters includes the row number: after "12) " there is room
                    // for 16 characters of the name.
                    lines << line24(QString::number(row + 1) + ") " + item.value("item_name").toString());
                    // Count and sum are made absolute, so a count of -2 prints as 2; the price is
                    // printed as stored.
                    lines << line24(fiscal_text(std::fabs(fiscal_number(item.value("count")))) + " x "
                                        + reportValueText(item.value("price")),
                                    format_number(fiscal_text(std::fabs(fiscal_number(item.value("summa"))))));
                } catch (const std::exception &error) {
                    const QString text = "IKKM: печать товара " + error_text(error);
                    write_screen_log(text);
                    show_message(text);
                }
            // Each pass takes two stage numbers: 8 and 9 for the service, 10 and 11 for the
            // discount.
            for (const auto &[label, percent, amount, first_step] :
                 {std::tuple{QStringLiteral("Обслуживание, "), "service_percent", "service_sum", 8},
                  std::tuple{QStringLiteral("Скидка, "), "discount_percent", "discount_sum", 10}}) {
                step = first_step;
                if (order.number(percent) <= 0)
                    continue;
                // The service label takes 14 of the 20 characters, leaving six for the percent and
                // its sign: "12.5%" fits.
                lines << line24(label + order.text(percent) + "%");
                step = first_step + 1;
                const QString sum = format_number(order.text(amount));
                lines << line24("1 x " + sum, sum);
            }
            QStringList fields;
            // A sale sends the money the client gave as cash, so total 1499.5 with 2000 handed
            // over goes as sale=1500 and cash=2000. A return sends the total in both fields,
            // leaving no change to give.
            if (type_ == "sale") {
                step = 12;
                fields << "sale=" + whole(order.number("total_sum"));
                step = 13;
                fields << "cash=" + whole(order.number("sum_from_client"));
            } else {
                step = 14;
                fields << "saleReturn=" + whole(order.number("total_sum"));
                step = 15;
                fields << "cash=" + whole(order.number("total_sum"));
            }
            step = 16;
            fields << "print=" + lines.join("\r\n") + "\r\n";
            step = 17;
            fields << "key=" + DM_BASE->get_option("iKKMapiKey", "0", con);
            step = 18;
            // Up to this call an error leaves nothing registered. Once the request is out, the
            // register may have acted on it even if no reply comes back.
            const QString reply = post(ip, "/api", fields, api_wait_ms);
            step = 19;
            // An empty reply does not prove a refusal, so the answer asks to check the last
            // receipt before paying again.
            if (reply.isEmpty())
                return unknown_check_answer(no_connection);
            bool is_number = false;
            const qint64 code = reply.toLongLong(&is_number);
            if (!is_number)
                return "№ строки:" + QString::number(step) + "\r\nОтвет от iKKM:\r\nОтвет от iKKM:" + getIKKMErr(reply)
                       + "\r\n" + not_integer(reply);
            // A positive reply is stored as the new key, which the next probe and check will send;
            // without this they would go out with the old one.
            if (code > 0)
                DM_BASE->set_option("iKKMapiKey", reply, con);
            const QString text = getIKKMErr(reply);
            // A refusal without a text of its own still gives a non-empty answer that carries the
            // code.
            answer = text.isEmpty() ? "iKKM:" + reply : text;
        } catch (const std::exception &error) {
            write_screen_log("IKKM:" + error_text(error));
            answer = QStringLiteral("false");
        }
    } catch (const std::exception &) {
        // Errors from reading the options or probing the register end here: the user sees the
        // stage number, and the answer is still empty.
        show_message("№ строки:" + QString::number(step));
    }
    return answer;
}
