#pragma once

#include "TestDatabase.h"
#include "UploadFixture.h"

#include "core/database/U_DM_BASE.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The workstation's document tables and a small day of a point: two shifts, paid, refunded and open orders,
// suspicious actions, journal rows and time-tracking events.
namespace UploadSeed {

constexpr int point = 101;
constexpr int workplace = 1001;

inline const QStringList tables = {"s_automated_point", "d_changes", "d_order", "t_order", "t_order_price_type",
                                   "d_ofd_numbers", "z_strange_actions", "d_urv_transactions", "temp_remains"};

inline bool run(TestDatabase &database, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!database.exec(statement))
            return false;
    }
    return true;
}

// The tables, and the point's row.
inline bool tablesOnly(TestDatabase &database)
{
    if (!database.applySchema(tables))
        return false;
    // The upload's count is the workstation's own column; the back office's d_order lacks it.
    DM_BASE->ensure_order_save_count(database.db());
    return database.exec("INSERT INTO s_automated_point (id,name,delete_orders) VALUES (?,?,1)",
                         {point, "Кафе у моря"});
}

// A paid shift already sent, with cloud id 500.
inline bool sentShift(TestDatabase &database)
{
    return database.exec("INSERT INTO d_changes (id,employeeid,dtopen,dtclosed,idautomated_point,idworkplace,closed,"
                         "idlink) VALUES (1,5,'2024-03-01 09:00:00','2024-03-01 21:00:00',101,1001,1,500)");
}

inline bool orderLine(TestDatabase &database, int id, int order, int item, double quantity, double price)
{
    return database.exec("INSERT INTO t_order (id,orderid,parentid,itemid,dt,note,printerid,complex,price,sum,"
                         "quantity,servicesum,discountsum,salesum,printed,measure_id) "
                         "VALUES (?,?,0,?,'2024-03-01 10:05:00',NULL,2,0,?,?,?,0,0,?,1,0)",
                         {id, order, item, price, price * quantity, quantity, price * quantity});
}

inline bool order(TestDatabase &database, int id, int shift, int closed, int employee = 5, int parent = 0)
{
    return database.exec("INSERT INTO d_order (id,idout,creationdt,parentid,changeid,employeeid,clientid,objectid,"
                         "discountid,servicepercent,discountpercent,discountsum,servicesum,printed,closed,guestcount,"
                         "totalsum,sumfromclient,idautomated_point,wpid,dtclose,paymentid,emp_pay) VALUES "
                         "(?,?,'2024-03-01 12:00:00',?,?,?,3,0,0,0,0,0,0,0,?,1,100,100,101,1001,"
                         "'2024-03-01 12:30:00',5,5)",
                         {id, QString::number(id - 9), parent, shift, employee, closed});
}

// The day: every kind of document, each in the state the upload selects or skips.
inline bool day(TestDatabase &database)
{
    const bool statements = run(
        database,
        {"INSERT INTO d_changes (id,employeeid,dtopen,dtclosed,idautomated_point,idworkplace,closed,note) VALUES "
         "(1,5,'2024-03-01 09:00:00','2024-03-01 21:00:00',101,1001,1,'Смена\r\nкасса \"1\"')",
         "INSERT INTO d_changes (id,employeeid,dtopen,dtclosed,idautomated_point,idworkplace,closed,note) VALUES "
         "(2,6,'2024-03-02 09:00:00',NULL,101,1001,0,NULL)",
         // Paid by one payment type, with a fiscal number registered twice.
         "INSERT INTO d_order (id,idout,creationdt,parentid,changeid,employeeid,clientid,objectid,discountid,"
         "servicepercent,discountpercent,discountsum,servicesum,printed,closed,guestcount,totalsum,sumfromclient,"
         "idautomated_point,wpid,note,dtclose,paymentid,emp_pay) VALUES (10,'1','2024-03-01 10:00:00',0,1,5,3,7,0,"
         "10,5,25.5,51,1,1,2,535.5,1000,101,1001,'заметка','2024-03-01 10:30:00',5,5)",
         "INSERT INTO t_order (id,orderid,parentid,itemid,dt,note,printerid,complex,price,sum,quantity,servicesum,"
         "discountsum,salesum,printed,measure_id,coocked) VALUES (100,10,0,501,'2024-03-01 10:01:00',"
         "'без лука\nи \"соли\"',2,0,250,500,2,50,25,525,1,0,NULL)",
         "INSERT INTO t_order (id,orderid,parentid,itemid,dt,note,printerid,complex,price,sum,quantity,servicesum,"
         "discountsum,salesum,printed,measure_id,coocked) VALUES (101,10,0,502,'2024-03-01 10:02:00',NULL,3,0,"
         "10.5,10.5,1,1,0.5,11,1,0,0)",
         "INSERT INTO d_ofd_numbers (order_id,ofd_number,cash_type) VALUES (10,'OFD-77','web_kassa')",
         "INSERT INTO d_ofd_numbers (order_id,ofd_number,cash_type) VALUES (10,'OFD-78','web_kassa')",
         // Paid by two payment types.
         "INSERT INTO t_order_price_type (orderid,isgroup,pricetypeid,sum,sum_client) VALUES (11,0,1,300,0)",
         "INSERT INTO t_order_price_type (orderid,isgroup,pricetypeid,sum,sum_client) VALUES (11,1,2,200.25,0)",
         "INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,change_id,empid) VALUES "
         "(1,'Удаление строки',10,501,'2024-03-01 10:20:00',250,7,1,5)",
         "INSERT INTO z_strange_actions (id,descr,orderid,itemid,dt,order_value,action,change_id,empid) VALUES "
         "(2,'Смена БД',0,0,'2024-03-01 11:00:00',0,11,1,0)",
         "INSERT INTO d_urv_transactions (id,dt,state,id_employee,id_location,id_pointurv) VALUES "
         "(1,'2024-03-01 08:55:00',1,5,2,3)",
         "INSERT INTO d_urv_transactions (id,dt,state,id_employee,id_location,id_pointurv) VALUES "
         "(2,'2024-03-01 21:05:00',0,5,2,3)"});
    return statements && order(database, 11, 1, 1) && orderLine(database, 110, 11, 503, 1, 300)
           && orderLine(database, 111, 11, 504, 1, 200.25)
           && database.exec("UPDATE d_order SET paymentid=0 WHERE id=11")
           // Paid without lines, and paid without an employee: neither is sent.
           && order(database, 12, 1, 1) && order(database, 13, 1, 1, 0) && orderLine(database, 130, 13, 501, 1, 250)
           // A refund of order 10 in the open shift.
           && order(database, 14, 2, 1, 5, 10) && orderLine(database, 140, 14, 501, -1, 250)
           // Open, in the open shift.
           && order(database, 15, 2, 0) && orderLine(database, 150, 15, 501, 1, 250)
           && orderLine(database, 151, 15, 502, 2, 10.5)
           // Paid in a shift this database no longer has.
           && order(database, 16, 99, 1) && orderLine(database, 160, 16, 505, 3, 7);
}

// The journal rows of the day: two to send, one of a kind never sent and one too long.
inline QStringList journalRows()
{
    return {"INSERT INTO z_logs (id,dt,userid,type,front_descr) VALUES "
            "(1,'2024-03-01 10:00:05',5,1,'Создание счета №1\r\nСтол 7')",
            "INSERT INTO z_logs (id,dt,userid,type,front_descr) VALUES "
            "(2,'2024-03-01 10:00:06',5,15,'Вход в интерфейс')",
            "INSERT INTO z_logs (id,dt,userid,type,front_descr) VALUES (3,'2024-03-01 10:00:07',5,2,'"
                + QString(300, 'x') + "')",
            "INSERT INTO z_logs (id,dt,userid,type,front_descr) VALUES (4,'2024-03-01 10:40:00',5,7,'Оплата счета №1')"};
}

// The day with its journal rows, written on the main connection and the main journal connection.
inline bool dayWithJournal(TestDatabase &database)
{
    if (!day(database))
        return false;
    for (const QString &statement : journalRows()) {
        if (!exec_on(DM_BASE->dbLogs(), statement))
            return false;
    }
    return true;
}

// The documents of the day that are sent, by the emulator's kind and local id.
inline const QList<QPair<QString, int>> sent = {
    {"d_changes", 1}, {"d_changes", 2}, {"d_order", 10}, {"d_order", 11}, {"d_order", 14}, {"d_order", 16},
    {"d_order", 15}, {"z_strange_actions", 1}, {"z_strange_actions", 2}, {"z_logs", 1}, {"z_logs", 4},
    {"d_urv_transactions", 1}, {"d_urv_transactions", 2}};

// The kinds of the day's posts, in the order they go.
inline const QStringList sent_kinds = {"d_changes", "d_changes", "d_order", "d_order", "d_order", "d_order",
                                       "z_strange_actions", "d_order_online", "z_logs", "d_urv_transactions",
                                       "d_urv_transactions"};

// A document's cloud id as the workstation keeps it (an open order's in idlink_online), empty while it has none.
inline QString cloudId(const QString &kind, int id)
{
    const bool open = kind == "d_order_online";
    const QString table = open ? QStringLiteral("d_order") : kind;
    const QSqlDatabase db = table == "z_logs" ? DM_BASE->dbLogs() : DM_BASE->dbConnect();
    const QVariant value = scalar_on(db, "SELECT " + QString(open ? "idlink_online" : "idlink") + " FROM " + table
                                             + " WHERE id=?",
                                     {id});
    return value.isNull() ? QString() : value.toString();
}

inline bool unsent(const QString &kind, int id)
{
    return cloudId(kind, id).isEmpty();
}

// Every document of the day that is sent is at the back office once, under the cloud id it has here.
inline QString checkDaySent(UploadBackoffice &backoffice)
{
    const QList<StoredDocument> stored = backoffice.documents();
    if (stored.size() != sent.size())
        return QString("%1 documents at the back office").arg(stored.size());
    for (const auto &[kind, id] : sent) {
        const StoredDocument document = backoffice.document(kind, id);
        if (document.receipts != 1 || document.cloud_id.isEmpty() || cloudId(document.kind, id) != document.cloud_id)
            return QString("%1 %2: cloud id %3, here %4, received %5 times")
                .arg(kind)
                .arg(id)
                .arg(document.cloud_id, cloudId(document.kind, id))
                .arg(document.receipts);
    }
    return QString();
}

}
