/*
 * Reads one client's deposit straight from d_balance_total and changes nothing.
 */
#include "emulators/backoffice/GetDepositScript.h"

#include <QSqlQuery>
#include <QVariant>

TScriptAnswer get_deposit(TBackofficeStore &store, const TScriptRequest &request)
{
    QSqlQuery query(store.database());
    query.prepare("SELECT deposit FROM d_balance_total WHERE clientid = ?");
    query.addBindValue(request.field("clientid").toLongLong());
    if (!query.exec())
        return TScriptAnswer::text("error");
    // Fifteen digits keep larger sums whole: the default six would turn 1234567.5 into
    // 1.23457e+06.
    return TScriptAnswer::text(query.next() ? QString::number(query.value(0).toDouble(), 'g', 15)
                                            : QStringLiteral("0"));
}
