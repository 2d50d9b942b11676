#pragma once

#include "OrderFixture.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"

#include "core/base/RegistrySettings.h"

#include <QJsonDocument>
#include <QJsonObject>

// The request tests' back office: the emulator with its demo requests, the workstation signed in as the demo
// workplace, and the local tables a request touches on top of the order fixture's.
namespace RequestFixture {

inline const QString script = QStringLiteral("/front/php_local/request.php");
inline const QStringList tables = {"df_request", "tf_request", "s_request_status", "t_menu_items"};

// The emulator's demo requests back, no faults, an empty log and the sign-in from the settings.
inline bool reset(TestBackoffice &backoffice)
{
    QByteArray answer;
    if (!backoffice.resetSignedOut() || !backoffice.control({"action=reset_tables"}, &answer) || answer != "ok")
        return false;
    set_registry_value("login", TestBackoffice::demoLogin());
    set_registry_value("pass", TestBackoffice::demoPassword());
    return true;
}

// A column of the emulator's row of df_request or tf_request, as text.
inline QString stored(TestBackoffice &backoffice, const QString &table, int id, const QString &column)
{
    QByteArray answer;
    if (!backoffice.control({"action=get_row", "table=" + table, "id=" + QString::number(id)}, &answer))
        return "no answer";
    return QJsonDocument::fromJson(answer).object().value(column).toVariant().toString();
}

// A saved order of the fixture made from the request (0: none); its id.
inline int order_of_request(OrderFixture &fixture, TestDatabase &database, int request_id)
{
    order_header_struct header = OrderFixture::header();
    order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 100, "Суп")};
    const int id = fixture.save(header, lines);
    if (id > 0 && !database.exec("UPDATE d_order SET request_id=? WHERE id=?", {request_id, id}))
        return 0;
    return id;
}

}
