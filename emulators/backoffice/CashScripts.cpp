/*
 * Two handlers that take in money: one checks a till document's JSON and hands its text unchanged
 * to the store, the other raises a client's deposit in d_balance_total and then records the
 * top-up. Bad input is refused before anything is written. The balance goes through
 * TBackofficeTables, so the changed row gets a new edit mark.
 */
#include "emulators/backoffice/CashScripts.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cmath>

namespace {

const QStringList cash_members = {"employee_id", "organization_id", "clientid", "cash_id", "amount", "note",
                                  "type_inout"};

// The document's value: every member there and a text, the amount a number above 0.
bool valid_cash_value(const QString &value)
{
    // Malformed JSON gives a null document and an array is no object, so one test refuses both.
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (const QString &member : cash_members) {
        if (!object.value(member).isString())
            return false;
    }
    bool number = false;
    const double amount = object.value("amount").toString().toDouble(&number);
    return number && std::isfinite(amount) && amount > 0;
}

}

TScriptAnswer work_with_cash(TBackofficeStore &store, const TScriptRequest &request)
{
    const QString type = request.field("doc_type");
    if (type != QLatin1String("add") && type != QLatin1String("take"))
        return TScriptAnswer::text("Ошибка: неизвестный вид документа");
    const QString value = request.field("value");
    if (!valid_cash_value(value))
        return TScriptAnswer::text("Ошибка: неверные данные документа");
    // The document brings no local id, so a fresh UUID stands in for it and each request is kept
    // on its own.
    const qint64 number =
        store.store_document(*request.session, "cash", type, QUuid::createUuid().toString(QUuid::WithoutBraces), value);
    return TScriptAnswer::text("ok\n" + QString::number(number));
}

TScriptAnswer add_client_deposit(TBackofficeStore &store, const TScriptRequest &request)
{
    bool number = false;
    const double value = request.field("value").toDouble(&number);
    const int client_id = request.field("client_id").toInt();
    if (!number || !std::isfinite(value) || value <= 0)
        return TScriptAnswer::text("Ошибка: неверная сумма пополнения");
    // A missing or unreadable client_id converts to 0 and is refused here.
    if (client_id <= 0)
        return TScriptAnswer::text("Ошибка: не указан клиент");
    QSqlQuery balance(store.database());
    balance.prepare("SELECT id, deposit FROM d_balance_total WHERE clientid = ?");
    balance.addBindValue(client_id);
    if (!balance.exec())
        return TScriptAnswer::text("error");
    TBackofficeTables tables(store.database());
    if (balance.next()) {
        const qint64 id = balance.value(0).toLongLong();
        const double deposit = balance.value(1).toDouble();
        // The read is closed before the same table is written.
        balance.finish();
        // Only deposit is named, so the row's points stay: 100 topped up by 50.5 becomes 150.5.
        tables.put_row("d_balance_total", {{"id", id}, {"deposit", deposit + value}});
    } else {
        balance.finish();
        QSqlQuery next(store.database());
        if (!next.exec("SELECT COALESCE(MAX(id), 0) + 1 FROM d_balance_total") || !next.next())
            return TScriptAnswer::text("error");
        tables.put_row("d_balance_total", {{"id", next.value(0)}, {"clientid", client_id}, {"deposit", value}});
    }
    // Reached only once the balance is written; an exception from put_row leaves no top-up
    // recorded.
    store.keep_top_up({client_id, request.field("employee_id").toInt(), request.session->point_id, value,
                       QDateTime::currentDateTime()});
    return TScriptAnswer::text("ok");
}
