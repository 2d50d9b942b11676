/*
 * Works with an online cash register service in two ways: checks, till money and X/Z reports go
 * through the routines of a library in the program folder, while the account token is requested
 * over HTTP. A library routine fills a list of texts; WEB_KASSA_ERROR in the first place marks a
 * failure, and the next text is its reason. Report text is laid out in frxReport, previewed, and
 * printed through the reports module's print_final. The token request checks the address before
 * the password is put into a request, and stores the account data once a token has arrived.
 */
#include "payment/U_DM_WEB_KASSA.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/OrderPrintQueries.h"
#include "payment/UWeb_Kassa_type.h"
#include "payment/U_DM_REPORTS.h"
#include "platform/ProgramLibrary.h"
#include "platform/report/ReportPreview.h"

#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSqlQuery>
#include <QUrl>

TDM_WEB_KASSA *DM_WEB_KASSA = nullptr;

namespace {

// The page of the report text while the reports folder has no template for it: 80 mm of endless paper, one memo.
// Credentials leave this machine only encrypted.
bool password_may_go_to(const QUrl &address)
{
    // QUrl keeps the scheme in lower case, so the spelling of the option does not matter. An https
    // address without a host is refused.
    if (address.scheme() == "https")
        return !address.host().isEmpty();
    if (address.scheme() != "http")
        return false;
    // QHostAddress is null for a name, so "localhost" is compared as text and numeric loopback
    // addresses are recognised by isLoopback(). No name lookup is made: another name that resolves
    // to this machine is refused over plain http.
    const QHostAddress host(address.host());
    return address.host() == "localhost" || (!host.isNull() && host.isLoopback());
}

// The parts are assembled from the inside out, because each one is copied into its container and
// later changes to the local would be lost. The memo has to be called "MemoReport":
// print_xz_report() sets its font, size and text by that name.
ReportTemplate built_in_xz_page()
{
    ReportCell memo;
    memo.name = QStringLiteral("MemoReport");
    memo.align = ReportCell::Align::Center;
    memo.family = QStringLiteral("Arial");
    // Pixels become points at 72/96, so 13 px is 9.75 points. print_xz_report() replaces this with
    // the library's size.
    memo.size = 13 * 0.75;   // 13 px
    ReportRow row;
    row.cells << memo;
    ReportBand band;
    band.rows << row;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    page.bands << band;
    ReportTemplate layout;
    layout.pages << page;
    return layout;
}

}

TDM_WEB_KASSA::TDM_WEB_KASSA(QObject *parent) : QObject(parent) {}

QString TDM_WEB_KASSA::printCheckWebKassa_dll(int order_id, const QString &type_)
{
    TWebKassaEntries entries;
    // The loader's failure text is passed on as the answer, before the database is read.
    const QString failure = load_web_kassa_dll(program_dir + "/" WEB_KASSA_FILE_NAME, entries);
    if (!failure.isEmpty())
        return failure;
    if (!entries.money_check)
        return QString();
    const QSqlDatabase con = DM_BASE->dbConnect();
    QSqlQuery header = order_header_print_sql(order_id, con);
    if (!header.next())
        throw std::runtime_error("Счет " + std::to_string(order_id) + " не найден");
    // The library's structures hold bare char pointers, so these lists own the bytes. Each line
    // keeps count, price, name, discount and service in that order, and the positions below pick
    // them by index.
    QList<QList<QByteArray>> position_texts;
    QSqlQuery lines = order_lines_print_sql(order_id, con);
    while (lines.next())
        position_texts << QList<QByteArray>{
            library_number(lines.value("count")),   library_number(lines.value("price")),
            lines.value("item_name").toString().toUtf8(), library_number(lines.value("group_discount")),
            library_number(lines.value("group_service"))};
    QList<QByteArray> payment_texts;   // sum and kind by turns
    // A type_pay of -1 means the order was paid in shares, which are read from t_order_price_type;
    // any other value is itself the kind of a single payment of total_sum.
    const int type_pay = header.value("type_pay").toInt();
    if (type_pay == -1) {
        // The kind is '0' for the cash type of the order's point and '1' for its slip type. Any
        // other type, or an order without a point, gives an empty kind.
        QSqlQuery shares = run_query(con,
                                     "SELECT t.sum AS sum, CASE WHEN t.pricetypeid=ap.cashid THEN '0' "
                                     "WHEN t.pricetypeid=ap.slipid THEN '1' ELSE '' END AS kind "
                                     "FROM t_order_price_type t JOIN d_order d ON d.id=t.orderid "
                                     "LEFT JOIN s_automated_point ap ON ap.id=d.idautomated_point "
                                     "WHERE t.orderid=? ORDER BY t.id",
                                     {order_id});
        while (shares.next())
            payment_texts << library_number(shares.value("sum")) << shares.value("kind").toString().toUtf8();
    } else
        payment_texts << library_number(header.value("total_sum")) << QByteArray::number(type_pay);
    // One share with an empty kind stops the whole check. 500 in cash and 300 of another type give
    // "500", "0", "300", "": the library is not called and the answer is "ok". An order without
    // shares ends here too.
    if (payment_texts.isEmpty() || payment_texts.contains(QByteArray())) {
        show_message(QStringLiteral("Не фискальный способ оплаты!"), QString(), true, 5000);
        return QStringLiteral("ok");
    }
    // Both texts are static, so pointers to them stay valid for as long as the program runs.
    static const QByteArray zero("0");
    static const QByteArray section("1");
    QList<web_kassa_position> positions;
    // The positions borrow their pointers from position_texts, which must stay alive and unchanged
    // until money_check returns. The first field is 2 for "sale" and 1 for any other type_.
    for (const QList<QByteArray> &texts : position_texts)
        positions << web_kassa_position{uint8_t(type_ == "sale" ? 2 : 1), texts[0].constData(), texts[1].constData(),
                                        zero.constData(), zero.constData(), texts[2].constData(),
                                        texts[3].constData(), texts[4].constData(), section.constData(), 0, 0, 0};
    QList<web_kassa_payment> payments;
    // The texts are taken in pairs: four texts give payments at i = 0 and i = 2.
    for (qsizetype i = 0; i + 1 < payment_texts.size(); i += 2)
        payments << web_kassa_payment{payment_texts[i].constData(), payment_texts[i + 1].constData()};
    ProgramTextList answer;
    entries.money_check(answer.list(), main_window_handle(), positions.constData(), int(positions.size()),
                        payments.constData(), int(payments.size()));
    const QStringList result = answer.texts;
    // On failure the second text is the reason, and it becomes the answer; nothing has been
    // written to the database by then.
    if (result.value(0) == WEB_KASSA_ERROR)
        return result.value(1);
    try {
        // The first text is the fiscal number and the second the time kept as an option. The
        // insert comes first, so when it fails the option is not written either.
        run_query(con, "INSERT INTO d_ofd_numbers (order_id,ofd_number,cash_type) VALUES (?,?,?)",
                  {order_id, result.value(0), QStringLiteral("web_kassa")});
        DM_BASE->store_option("web_kassa_last_time", result.value(1), con);
    } catch (const std::exception &error) {
        // The service registered the check: the order is paid all the same.
        show_message("Ошибка при попытке сохранить номер ОФД в базе!\r\n" + error_text(error));
    }
    return QStringLiteral("ok");
}

bool TDM_WEB_KASSA::moneyOperation_dll(const QString &type_, int value)
{
    // A missing DM_HTTP counts as no connection.
    if (!DM_HTTP || !DM_HTTP->check_internet_connection())
        show_message(QStringLiteral("Проверьте интернет соединение!"));
    TWebKassaEntries entries;
    const QString failure = load_web_kassa_dll(program_dir + "/" WEB_KASSA_FILE_NAME, entries);
    if (!failure.isEmpty()) {
        show_message(failure);
        return false;
    }
    // A library without this entry gives false with no message, unlike a library that did not
    // load.
    if (!entries.money_operation)
        return false;
    ProgramTextList answer;
    // The temporary byte array with the amount lives until the end of this statement, which covers
    // the call that reads its pointer.
    entries.money_operation(answer.list(), main_window_handle(), type_ == "in" ? 1 : 0,
                            QString::number(value).toUtf8().constData());
    // The first text alone decides: anything but the error mark counts as accepted.
    return answer.texts.value(0) != WEB_KASSA_ERROR;
}

QString TDM_WEB_KASSA::getXZReport_dll(const QString &report_type)
{
    // Without a connection the report ends here, before the library is loaded, while
    // moneyOperation_dll() goes on after its message.
    if (!DM_HTTP || !DM_HTTP->check_internet_connection())
        return QStringLiteral("Проверьте интернет соединение!");
    TWebKassaEntries entries;
    const QString failure = load_web_kassa_dll(program_dir + "/" WEB_KASSA_FILE_NAME, entries);
    if (!failure.isEmpty())
        return failure;
    // The comparison is exact: any text other than "ZReport" runs the X report.
    const bool z = report_type == "ZReport";
    const bool paper_58 = get_registry_value("paper_58", QString()) == "1";
    // Report kind and paper width together pick one of four entries.
    web_kassa_report_t *entry = z ? (paper_58 ? entries.z_report_58 : entries.z_report_80)
                                  : (paper_58 ? entries.x_report_58 : entries.x_report_80);
    // The name follows the same two conditions as the entry above, so the message about a missing
    // entry names the right one. Both choices have to be changed together.
    const char *name = z ? (paper_58 ? WEB_KASSA_Z_REPORT_58_NAME : WEB_KASSA_Z_REPORT_80_NAME)
                         : (paper_58 ? WEB_KASSA_X_REPORT_58_NAME : WEB_KASSA_X_REPORT_80_NAME);
    if (!entry)
        return QStringLiteral("Функция не найдена... ") + name;
    ProgramTextList answer;
    entry(answer.list(), main_window_handle());
    QStringList result = answer.texts;
    // Padding to three texts lets the lines below index font, size and text directly. A lone error
    // mark then gives an empty reason.
    while (result.size() < 3)
        result << QString();
    if (result[0] == WEB_KASSA_ERROR)
        return result[1];
    // The library has already given its report at this point, so a failure caught here concerns
    // its layout or preview and says nothing about the report itself.
    try {
        print_xz_report(result[0], result[1], result[2]);
        return QStringLiteral("ok");
    } catch (const std::exception &error) {
        return "Ошибка при печати XZ отчета из WebKassa\r\n" + error_text(error);
    }
}

void TDM_WEB_KASSA::print_xz_report(const QString &font, const QString &size, const QString &text)
{
    bool whole = false;
    // An empty size or one like "9.5" is no whole number. The exception becomes part of the answer
    // of getXZReport_dll().
    const int points = size.toInt(&whole);
    if (!whole)
        throw std::runtime_error(("\"" + size + "\" не является целым числом").toStdString());
    const QString file = program_dir + "/reports/webKassaXZReport.fr3";
    // A template in the reports folder takes precedence over the built-in page, and it has to
    // contain a memo named "MemoReport" as well.
    if (QFileInfo(file).isFile())
        frxReport.load(file);
    else
        frxReport.setTemplate(built_in_xz_page());
    // These values are set after the layout is in place, since they address a memo of the layout
    // just chosen.
    frxReport.setFont("MemoReport", font);
    frxReport.setSize("MemoReport", points);
    frxReport.setText("MemoReport", text);
    // The template name is copied into the callback, so the print does not depend on what
    // frxReport holds when the button is pressed.
    previewReport(frxReport, [file = frxReport.file()](const PreparedReport &prepared) {
        try {
            TDM_REPORTS::print_final(prepared, QStringLiteral("XZ отчет"), file);
        } catch (const std::exception &error) {
            show_message(error_text(error));
        }
    });
}

bool TDM_WEB_KASSA::getWebKassaToken(const QString &login, const QString &password)
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    QString domen = DM_BASE->get_option("web_kassa_domen", web_kassa_domen, con);
    // Trailing slashes are cut so that the path added below is separated by exactly one.
    while (domen.endsWith('/'))
        domen.chop(1);
    const QUrl address(domen + "/api/Authorize");
    // This check has to stay ahead of the request: nothing containing the password has been built
    // yet.
    if (!password_may_go_to(address)) {
        show_message(QStringLiteral("Адрес WebKassa должен начинаться с https://"));
        return false;
    }
    if (!DM_HTTP)
        return false;
    const QByteArray body =
        QJsonDocument(QJsonObject{{"Login", login}, {"Password", password}}).toJson(QJsonDocument::Compact);
    const QString reply = DM_HTTP->postQueryWebKassa(address.toString(), QString::fromUtf8(body), 10000);
    // An empty reply is not valid JSON either, so a request that brought no text ends here, with a
    // line in the log and no message.
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        write_screen_log("Попытка получить токен пользователя... " + parse_error.errorString());
        return false;
    }
    const QJsonObject answer = document.object();
    // JSON that is no object yields an empty object here and fails this test too. Errors are shown
    // if the service sent them as an array; otherwise the answer is false without a message.
    if (!answer.value("Data").isObject()) {
        if (answer.value("Errors").isArray())
            showWebKassaErrors(answer.value("Errors").toArray(), QStringLiteral("show"));
        return false;
    }
    const QJsonObject data = answer.value("Data").toObject();
    if (!data.contains("Token")) {
        show_message("Не удалось получить токен!\r\n" + reply);
        return false;
    }
    // Any of the three writes may throw, so true means that token, login and password were all
    // stored.
    try {
        DM_BASE->store_option("web_kassa_token", data.value("Token").toString(), con);
        DM_BASE->store_option("web_kassa_login", login, con);
        DM_BASE->store_option("web_kassa_password", password, con);
    } catch (const std::exception &error) {
        report_error(error);
        return false;
    }
    return true;
}

QString TDM_WEB_KASSA::getWebKassaErrorText(int code)
{
    // The code -1 has a text of its own here, while a code outside the table, such as 14, gets
    // "error".
    static const QHash<int, QString> texts = {
        {1, QStringLiteral("Неверный логин и/или пароль")},
        {2, QStringLiteral("Срок действия сессии истек")},
        {3, QStringLiteral("Пользователь не авторизован")},
        {4, QStringLiteral("Нет доступа к операции")},
        {5, QStringLiteral("Нет доступа к кассе")},
        {6, QStringLiteral("Касса не найдена")},
        {7, QStringLiteral("Касса заблокирована")},
        {8, QStringLiteral("Недостаточно суммы для изъятия")},
        {9, QStringLiteral("Ошибка валидации данных (Некорректные данные введены)")},
        {10, QStringLiteral("Касса не активирована")},
        {11, QStringLiteral("Продолжительность смены превышает 24 часа. Для продолжения работы необходимо закрыть "
                            "смену.")},
        {12, QStringLiteral("Смена уже закрыта!")},
        {13, QStringLiteral("Не найдена открытая смена!")},
        {-1, QStringLiteral("Неизвестная ошибка =(")},
    };
    return texts.value(code, QStringLiteral("error"));
}

QString TDM_WEB_KASSA::showWebKassaErrors(const QJsonArray &errors, const QString &type_)
{
    constexpr int shift_closed_already = 12;
    QString answer;
    for (const QJsonValue &value : errors) {
        const QJsonObject error = value.toObject();
        // The loop ends but the lines gathered so far are still returned.
        if (!error.contains("Code") || !error.contains("Text")) {
            show_message(QStringLiteral("Не удалось распознать ошибку!"));
            break;
        }
        // Going through QVariant accepts the code as a number and as a text, so 12 and "12" both
        // give 12.
        const int code = error.value("Code").toVariant().toInt();
        // Lines gathered from earlier errors are dropped by this return; messages already shown
        // stay shown.
        if (code == shift_closed_already)
            return QStringLiteral("ok");
        const QString text = error.value("Text").toString();
        // Code 6 with an empty Text gives "6:Касса не найдена".
        const QString line = QString::number(code) + ":" + (text.isEmpty() ? getWebKassaErrorText(code) : text);
        if (type_ == "get")
            answer += line + "\r\n";
        else
            show_message(line);
    }
    return answer;
}
