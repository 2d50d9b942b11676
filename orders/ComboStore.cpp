/*
 * Loads a combo item in two steps: groups_of gives its groups, and each group's id passed to
 * choices_of gives the items to choose from. Both run one query ordered by id and round prices on
 * reading. An unknown id gives an empty list.
 */
#include "orders/ComboStore.h"

#include "core/database/ConnectionStatements.h"
#include "orders/SalesMenuStatements.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

// For example 2.5 becomes 2, 3.5 becomes 4 and 2.6 becomes 3.
double ComboStore::whole_price(double price)
{
    // The default rounding mode takes a half to the even neighbour.
    return std::nearbyint(price);
}

// The group's price is rounded before anyone adds it to a part's: 10.5 and 10.5 make 10 + 10 = 20,
// not 21.
QVector<ComboStore::combo_group> ComboStore::groups_of(int item_id)
{
    QSqlQuery rows = run_query(SalesMenuStatements::connection(),
                               "SELECT id, name, price, mincount, maxcount, defaultitem FROM s_combo_groups WHERE "
                               "itemid = ? ORDER BY id",
                               {item_id});
    QVector<combo_group> groups;
    while (rows.next())
        groups.append({rows.value(0).toInt(), rows.value(1).toString(),
                       whole_price(SalesMenuStatements::price_value(rows.value(2), "s_combo_groups.price")),
                       rows.value(3).toInt(), rows.value(4).toInt(), rows.value(5).toInt()});
    return groups;
}

// The inner join leaves out a choice whose item is no longer in s_items.
QVector<ComboStore::combo_choice> ComboStore::choices_of(int group_id)
{
    QSqlQuery rows = run_query(SalesMenuStatements::connection(),
                               "SELECT c.id, c.itemid, i.name, c.price, c.printer, c.idcombogroup FROM s_combo_items c "
                               "JOIN s_items i ON i.id = c.itemid WHERE c.idcombogroup = ? ORDER BY c.id",
                               {group_id});
    QVector<combo_choice> choices;
    while (rows.next())
        choices.append({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toString(),
                        whole_price(SalesMenuStatements::price_value(rows.value(3), "s_combo_items.price")),
                        rows.value(4).toInt(), rows.value(5).toInt()});
    return choices;
}
