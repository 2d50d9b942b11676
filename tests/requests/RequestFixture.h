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

inline constexpr int menu = 9;

// The point's menu: the group "Выпечка" with the croissant and the weighed biscuits, the coffee at the top; the
// croissant has 5.7 in stock, the coffee none. Anna is a client at the top of the client list.
inline bool point_menu(TestDatabase &database)
{
    const bool sqlite = database.kind() == "sqlite";
    const QString items = sqlite ? "INSERT INTO s_items (id,parentid,isgroup,name,price,weight,i_useInMenu,"
                                   "mark_deleted,search_item_name) VALUES (2,0,1,'Выпечка',0,0,1,0,'ВЫПЕЧКА'),"
                                   "(21,2,0,'Круассан',600,0,1,0,'КРУАССАН'),(23,2,0,'Печенье',2500,1,1,0,'ПЕЧЕНЬЕ'),"
                                   "(12,0,0,'Кофе',700,0,1,0,'КОФЕ')"
                                 : "INSERT INTO s_items (id,parentid,isgroup,name,price,weight,i_useInMenu,"
                                   "mark_deleted) VALUES (2,0,1,'Выпечка',0,0,1,0),(21,2,0,'Круассан',600,0,1,0),"
                                   "(23,2,0,'Печенье',2500,1,1,0),(12,0,0,'Кофе',700,0,1,0)";
    return database.exec(items)
           && database.exec("INSERT INTO t_menu_items (id,menuid,itemid,parentid,isgroup,name,price,printer,"
                            "mark_deleted) VALUES (2,?,2,0,1,'Выпечка',0,0,0),(21,?,21,2,0,'Круассан',600,1,0),"
                            "(23,?,23,2,0,'Печенье',2500,1,0),(12,?,12,0,0,'Кофе',700,2,0)",
                            {menu, menu, menu, menu})
           && database.exec("INSERT INTO temp_remains (id,item_id,warehouseid,quantity) VALUES (1,21,7,5.7)")
           && database.exec("UPDATE s_automated_point SET menuid=? WHERE id=101", {menu})
           && database.exec("INSERT INTO s_clients (id,parentid,isgroup,name,phone,address,mark_deleted) VALUES "
                            "(3,0,0,'Иванова Анна','+7 701 555 01 02','ул. Абая, 15',0)")
           && database.exec("INSERT INTO s_request_status (id,name) VALUES (1,'Новая'),(2,'Доставляется')");
}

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
