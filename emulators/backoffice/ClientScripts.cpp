/*
 * Handlers for a client's card, gift certificates and points. New clients and spent points are
 * checked, then written to the SQLite tables through put_row, which gives the row a new edit mark.
 * Certificates are answered from a constant table and touch no store.
 */
#include "emulators/backoffice/ClientScripts.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QStringList client_members = {"parent_id", "fio", "card", "tel", "adr", "sup_inf", "dbir"};

struct demo_certificate
{
    const char *barcode;
    int kind;
    int issued_id;
    bool sold;
};

// Constant data: clearing a sale does not turn an unsold certificate into a sold one, so the same
// request gets the same answer each time.
const demo_certificate certificates[] = {
    {BackofficeCertificates::sold_barcode, 1, BackofficeCertificates::sold_id, true},
    {BackofficeCertificates::unsold_barcode, 1, BackofficeCertificates::unsold_id, false},
};

}

TScriptAnswer add_client(TBackofficeStore &store, const TScriptRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.field("value").toUtf8());
    if (!document.isObject())
        return TScriptAnswer::text("Ошибка: неверные данные клиента");
    const QJsonObject client = document.object();
    // A missing member is undefined and so fails isString too; parent_id must come as text, "5"
    // and not 5.
    for (const QString &member : client_members) {
        if (!client.value(member).isString())
            return TScriptAnswer::text("Ошибка: неверные данные клиента");
    }
    const QString name = client.value("fio").toString().trimmed();
    if (name.isEmpty())
        return TScriptAnswer::text("Ошибка: не указано ФИО");
    bool number = false;
    const int parent = client.value("parent_id").toString().toInt(&number);
    // The first ten characters drop the time: "1990.05.17 00:00:00" is read as 1990.05.17 and
    // stored as "1990-05-17 00:00:00".
    const QDate birthday = QDate::fromString(client.value("dbir").toString().left(10), "yyyy.MM.dd");
    // Parent 0 is accepted; an impossible date such as 1990.02.30 is invalid and refuses the
    // client.
    if (!number || parent < 0 || !birthday.isValid())
        return TScriptAnswer::text("Ошибка: неверные данные клиента");
    QSqlQuery next(store.database());
    if (!next.exec("SELECT COALESCE(MAX(id), 0) + 1 FROM s_clients") || !next.next())
        return TScriptAnswer::text("error");
    // put_row changes the row when the id exists, so a new client needs an id above the highest;
    // an empty table gives 1.
    const qint64 id = next.value(0).toLongLong();
    next.finish();
    TBackofficeTables(store.database())
        .put_row("s_clients", {{"id", id}, {"parentid", parent}, {"isgroup", 0}, {"name", name},
                               {"shtrih", client.value("card").toString()}, {"phone", client.value("tel").toString()},
                               {"address", client.value("adr").toString()}, {"info", client.value("sup_inf").toString()},
                               {"birthday", birthday.toString("yyyy-MM-dd") + " 00:00:00"}, {"mark_deleted", 0}});
    return TScriptAnswer::text("ok\n" + QString::number(id));
}

TScriptAnswer check_certificate(TBackofficeStore &, const TScriptRequest &request)
{
    const QString type = request.field("type");
    if (type != QLatin1String("sale") && type != QLatin1String("use"))
        return TScriptAnswer::text("005\nНеизвестная операция");
    const QString barcode = request.field("bar_code");
    for (const demo_certificate &certificate : certificates) {
        if (barcode != QLatin1String(certificate.barcode))
            continue;
        // The kind is tested before the sold state, so a wrong or missing certificate_id gets 002
        // whatever the operation. With kind 1 the sold barcode gives 001 and 101 for "use", but
        // 003 for "sale".
        if (request.field("certificate_id").toInt() != certificate.kind)
            return TScriptAnswer::text("002\nСертификат другого вида");
        if (type == QLatin1String("sale") && certificate.sold)
            return TScriptAnswer::text("003\nСертификат уже продан");
        if (type == QLatin1String("use") && !certificate.sold)
            return TScriptAnswer::text("004\nСертификат не продан");
        return TScriptAnswer::text("001\n" + QString::number(certificate.issued_id));
    }
    return TScriptAnswer::text("002\nНе найден");
}

TScriptAnswer set_gift_points(TBackofficeStore &store, const TScriptRequest &request)
{
    bool number = false;
    const int value = request.field("value").toInt(&number);
    const int client_id = request.field("client_id").toInt();
    if (!number || value <= 0 || client_id <= 0)
        return TScriptAnswer::text("Ошибка: неверные данные");
    QSqlQuery balance(store.database());
    balance.prepare("SELECT id, points FROM d_balance_total WHERE clientid = ?");
    balance.addBindValue(client_id);
    if (!balance.exec())
        return TScriptAnswer::text("error");
    // A client without a balance row is refused; no row is created here, unlike for a deposit
    // top-up.
    if (!balance.next())
        return TScriptAnswer::text("Ошибка: у клиента нет баллов");
    const qint64 id = balance.value(0).toLongLong();
    const double points = balance.value(1).toDouble();
    balance.finish();
    // The whole balance may be spent: with 30 points, 30 leaves 0 and 31 is refused.
    if (points < value)
        return TScriptAnswer::text("Ошибка: недостаточно баллов");
    // Only points is named, so the client's deposit stays as it is.
    TBackofficeTables(store.database()).put_row("d_balance_total", {{"id", id}, {"points", points - value}});
    return TScriptAnswer::text("ok");
}
