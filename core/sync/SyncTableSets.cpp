/*
 * Holds the fixed table sets of a download pass and turns the back office's answer into table
 * names. A pass takes a set, posts one state text per table, checks the reply's form, splits it at
 * "*" and then cuts each half into names. The only state is the constant data built on first use.
 */
#include "core/sync/SyncTableSets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QStringList common_tables()
{
    return {"s_automated_point", "s_employee", "t_employee_interface", "t_employee_workplace", "s_interfaces",
            "s_objects", "s_location", "s_printers", "s_subdivision", "s_types_of_payment", "s_menu", "s_note",
            "s_discount", "t_discount_ap", "t_discount_items", "s_combo_groups", "s_combo_items", "s_certificates",
            "r_prices_types", "s_prices_types", "s_prices_types_link", "s_time_price", "t_time_price_ap",
            "t_time_price_items", "s_shtrih", "s_type_inout", "s_items_plu", "s_warehouse", "s_giftlevels",
            "s_gifts", "s_pointurv", "s_tarifs", "t_tarifs", "t_object_tarif", "s_units_of_measurement",
            "s_request_status", "t_employee_item_service", "t_employee_front_rights"};
}

}

const QStringList &SyncTableSets::download_table_set(int sync_iteration)
{
    // Both sets are built once and live until the program ends, so the returned reference stays
    // valid.
    static const QStringList set0 = common_tables()
                                    + QStringList{"s_organizations", "d_receipt", "t_receipt", "t_discount_time",
                                                  "s_email_report", "df_request", "tf_request", "d_balance_total",
                                                  "s_items", "t_discount_clients", "t_menu_items"};
    static const QStringList set1 = common_tables()
                                    + QStringList{"t_discount_time", "s_email_report", "df_request", "tf_request",
                                                  "s_items", "t_discount_clients", "s_organizations", "d_receipt",
                                                  "t_receipt", "chat", "s_clients", "r_client_sum", "t_menu_items",
                                                  "d_balance_total", "s_pictures"};
    return sync_iteration == 0 ? set0 : set1;
}

QString SyncTableSets::table_sync_state(const QString &mark, const QString &hash_sum)
{
    // The object's members come out in name order, which is the order the back office reads.
    const QJsonObject state{{"dt_edit", mark}, {"hash_sum", hash_sum}};
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}

SyncTableSets::TTableLists SyncTableSets::split_need_download(const QString &reply)
{
    const qsizetype star = reply.indexOf('*');
    if (star < 0)
        return {reply, QString()};
    // "a;b;*c;" gives "a;b;" to download and "c;" to delete.
    return {reply.left(star), reply.mid(star + 1)};
}

bool SyncTableSets::well_formed(const QString &reply)
{
    // The last name of either list may lack its ";", and an empty reply matches too. An HTML error
    // page does not, because "<" is no word character.
    static const QRegularExpression lists(QStringLiteral("^\\s*(\\w+\\s*;\\s*)*\\w*\\s*(\\*\\s*(\\w+\\s*;\\s*)*\\w*\\s*)?$"));
    return lists.match(reply).hasMatch();
}

QStringList SyncTableSets::list_names(const QString &list, bool closed_only)
{
    QStringList names = list.split(';');
    // split() returns at least one part even for an empty text, so there is something to remove.
    // "a;b;c" gives a and b here, but a, b and c without closed_only.
    if (closed_only)
        names.removeLast();
    for (QString &name : names)
        name = name.trimmed();
    return names;
}
