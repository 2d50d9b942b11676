/*
 * Answers two settlement calls, one for gift certificates and one for client deposits. The
 * certificate call only checks its fields and stores nothing; the deposit call reads the client's
 * balance row and writes back the reduced amount. Refusals are messages beginning with "Ошибка".
 */
#include "emulators/backoffice/SettlementScripts.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QSqlQuery>

#include <cmath>

TScriptAnswer update_t_certificates(TBackofficeStore &, const TScriptRequest &request)
{
    const QString type = request.field("type");
    if ((type != QLatin1String("sale") && type != QLatin1String("use")) || request.field("t_certificate_id").isEmpty()
        || request.field("order_id").isEmpty())
        return TScriptAnswer::text("Ошибка: неверные данные сертификата");
    return TScriptAnswer::text("001");
}

TScriptAnswer set_deposit(TBackofficeStore &store, const TScriptRequest &request)
{
    bool number = false;
    const double value = request.field("value").toDouble(&number);
    if (!number || !std::isfinite(value) || request.field("idlink").isEmpty())
        return TScriptAnswer::text("Ошибка: неверная сумма списания");
    QSqlQuery balance(store.database());
    balance.prepare("SELECT id, deposit FROM d_balance_total WHERE clientid = ?");
    balance.addBindValue(request.field("client_id").toInt());
    if (!balance.exec() || !balance.next())
        return TScriptAnswer::text("Ошибка: у клиента нет депозита");
    const qint64 id = balance.value(0).toLongLong();
    const double deposit = balance.value(1).toDouble();
    // Ends the read before the same table is written.
    balance.finish();
    // The row is addressed by its own id, not by the client's: a deposit of 5000 and a value of
    // 1500 leave 3500.
    TBackofficeTables(store.database()).put_row("d_balance_total", {{"id", id}, {"deposit", deposit - value}});
    return TScriptAnswer::text("ok");
}
