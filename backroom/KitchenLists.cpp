/*
 * Reads the kitchen's options, subdivisions, orders and dishes from the database and writes a
 * dish's stage back. The order list and the dish list share one set of conditions, so a dish list
 * asked for with the same filter shows the lines for which its order was listed. Values are bound
 * by position: each function appends them in the order in which the question marks stand in the
 * finished statement. Results are returned as copied records, and database errors pass to the
 * caller.
 */
#include "backroom/KitchenLists.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"

#include <QSqlQuery>

std::function<QDateTime()> kitchen_clock = [] { return QDateTime::currentDateTime(); };

namespace {

// Only the exact text "1" switches an option on; a missing one falls back to "0".
bool option_on(const QString &key)
{
    return DM_BASE->get_option(key, "0", DM_BASE->dbConnect()) == QLatin1String("1");
}

// The conditions both lists share, with their values appended in order.
QString shared_conditions(const TKitchenFilter &filter, QVariantList &values)
{
    // Values are appended for the question marks of this part only, so a caller must already have
    // added those that stand before the WHERE and add later ones afterwards.
    QString where = " WHERE d.changeid = ?";
    values << DM_BASE->get_change_id();
    // Without the stage view, or at stage 0 or -1, the list holds lines not yet started, where
    // NULL counts as 0. In the stage view, status 2 asks for coocked = 2 exactly.
    if (!filter.stage_view || filter.status <= 0) {
        where += " AND (t.coocked = 0 OR t.coocked IS NULL)";
    } else {
        where += " AND t.coocked = ?";
        values << filter.status;
    }
    where += " AND t.printerid <> 0 AND t.quantity > 0 AND t.parentid = 0 AND d.closed = ?";
    // The test is an equality, so show_closed lists closed orders in place of open ones, not in
    // addition. The line tests before it keep out refusal rows (negative quantity) and parts of a
    // combo (parentid not 0).
    values << (filter.show_closed ? 1 : 0);
    if (!filter.divisions.isEmpty()) {
        QStringList marks;
        // One question mark per id: divisions 3 and 7 give "IN (?,?)" with 3 and 7 bound. An empty
        // list adds no condition, as "IN ()" would not be valid in MySQL.
        for (int id : filter.divisions) {
            marks << "?";
            values << id;
        }
        where += " AND sub.id IN (" + marks.join(',') + ")";
    }
    return where;
}

bool given_out(const TKitchenFilter &filter)
{
    // Stage 3 of the stage view is the one list that gets a row limit, in both the order and the
    // dish statement.
    return filter.stage_view && filter.status == 3;
}

QList<QSqlRecord> records(const QString &statement, const QVariantList &values)
{
    // The records are copied out, so they stay usable after the query object is gone.
    QSqlQuery query = run_query(DM_BASE->dbConnect(), statement, values);
    QList<QSqlRecord> rows;
    while (query.next())
        rows << query.record();
    return rows;
}

// The orders' columns per dialect; every column beside the order's id is aggregated, so the statement also runs
// under ONLY_FULL_GROUP_BY.
const char *const orders_sqlite =
    "SELECT d.id AS order_id, MAX(t.coocked) AS coocked,"
    " 'СЧЕТ № ' || MAX(d.idout) || '; Сотр: ' || IFNULL(MAX(e.name), 'Нет') || '; Стол: ' || IFNULL(MAX(o.name), 'Нет')"
    " AS order_idout,"
    " MAX(e.name) AS emp_name, MAX(o.name) AS object_name, MAX(sub.name) AS div_name,"
    " 'Сотрудник: ' || IFNULL(MAX(e.name), 'Нет') AS emp_label, 'Стол: ' || IFNULL(MAX(o.name), 'Нет') AS table_label";
// Must give the same column names as the SQLite text, since the screen reads them by name.
// order_idout differs in content: here it holds the order number alone, on SQLite also the
// employee and the table.
const char *const orders_mysql =
    "SELECT d.id AS order_id, MAX(t.coocked) AS coocked, CONCAT('СЧЕТ № ', MAX(d.idout)) AS order_idout,"
    " MAX(e.name) AS emp_name, MAX(o.name) AS object_name, MAX(sub.name) AS div_name,"
    " CONCAT('Сотрудник: ', IFNULL(MAX(e.name), 'Нет')) AS emp_label,"
    " CONCAT('Стол: ', IFNULL(MAX(o.name), 'Нет')) AS table_label";

// The dishes' columns per dialect. SQLite tells the elapsed time from the workstation's clock as hours:minutes;
// MySQL reckons minutes on the server and writes the quantities as texts.
const char *const dishes_sqlite =
    "SELECT d.id AS order_id, t.id AS tid, t.coocked, d.creationdt AS dt,"
    " CASE WHEN i.complex = 1 THEN i.name || ': ' || ' (' || IFNULL(p.part_names, '') || ')' ELSE i.name END"
    " AS item_name,"
    " i.cook_time AS cook_time_text,"
    " CASE WHEN i.cook_time IS NULL OR i.cook_time = 0 THEN 0 ELSE i.cook_time END AS has_cook_time,"
    " (((strftime('%s', ?) - strftime('%s', t.dt)) % 86400) / 3600) || ':'"
    " || ((((strftime('%s', ?) - strftime('%s', t.dt)) % 86400) % 3600) / 60) AS item_dt,"
    " 0 AS limitTime, 0 AS startTime, t.note AS item_note, sub.name AS div_name,"
    " CASE WHEN r.refused IS NULL THEN NULL ELSE t.quantity END AS quantity, r.refused AS refuse_quantity,"
    " t.quantity + IFNULL(r.refused, 0) AS total_quantity"
    " FROM d_order d LEFT JOIN t_order t ON t.orderid = d.id LEFT JOIN s_items i ON i.id = t.itemid"
    " LEFT JOIN s_subdivision sub ON sub.id = t.printerid"
    " LEFT JOIN (SELECT orderid, ABS(coocked) AS line_id, SUM(quantity) AS refused FROM t_order"
    " WHERE orderid = ? AND quantity < 0 GROUP BY orderid, ABS(coocked)) r ON r.orderid = d.id AND r.line_id = t.id"
    " LEFT JOIN (SELECT pt.parentid, group_concat(pi.name, ',') AS part_names FROM t_order pt"
    " LEFT JOIN s_items pi ON pi.id = pt.itemid WHERE pt.orderid = ? AND pt.parentid <> 0 GROUP BY pt.parentid) p"
    " ON p.parentid = t.id";
// A refusal is a separate row with negative quantity whose coocked, taken as absolute, is the id
// of the refused line. With 3 ordered and 1 refused, quantity is 3, refuse_quantity -1 and
// total_quantity 2; without refusals the first two are NULL and the total is 3. Whole quantities
// lose their decimals: 2 gives "2", 1.5 gives "1.500". limitTime is the minutes left: a cook_time
// of 20 after 23 minutes gives -3, and a NULL cook_time gives NULL. The aliases must match those
// of the SQLite text.
const char *const dishes_mysql =
    "SELECT d.id AS order_id, t.id AS tid, t.coocked, d.creationdt AS dt,"
    " LEFT(CASE WHEN i.complex = 1 THEN CONCAT(i.name, ': ', CHAR(10 USING utf8mb4), ' (', IFNULL(p.part_names, ''),"
    " ')') ELSE i.name END, 65) AS item_name,"
    " i.cook_time AS cook_time_text,"
    " CASE WHEN i.cook_time IS NULL OR i.cook_time = 0 THEN 0 ELSE i.cook_time END AS has_cook_time,"
    " ROUND(TIMESTAMPDIFF(SECOND, t.dt, NOW()) / 60) AS item_dt,"
    " ROUND(i.cook_time - TIMESTAMPDIFF(SECOND, t.dt, NOW()) / 60) AS limitTime,"
    " DATE_FORMAT(t.dt, '%H:%i') AS startTime, t.note AS item_note, sub.name AS div_name,"
    " CASE WHEN r.refused IS NULL THEN NULL WHEN MOD(t.quantity * 100, 100) <> 0"
    " THEN REPLACE(FORMAT(t.quantity, 3), ',', '') ELSE REPLACE(FORMAT(t.quantity, 0), ',', '') END AS quantity,"
    " CASE WHEN r.refused IS NULL THEN NULL WHEN MOD(ABS(r.refused) * 100, 100) <> 0"
    " THEN REPLACE(FORMAT(r.refused, 3), ',', '') ELSE REPLACE(FORMAT(r.refused, 0), ',', '') END"
    " AS refuse_quantity,"
    " CASE WHEN MOD((t.quantity + IFNULL(r.refused, 0)) * 100, 100) <> 0"
    " THEN REPLACE(FORMAT(t.quantity + IFNULL(r.refused, 0), 3), ',', '')"
    " ELSE REPLACE(FORMAT(t.quantity + IFNULL(r.refused, 0), 0), ',', '') END AS total_quantity"
    " FROM d_order d LEFT JOIN t_order t ON t.orderid = d.id LEFT JOIN s_items i ON i.id = t.itemid"
    " LEFT JOIN s_subdivision sub ON sub.id = t.printerid"
    " LEFT JOIN (SELECT orderid, ABS(coocked) AS line_id, SUM(quantity) AS refused FROM t_order"
    " WHERE orderid = ? AND quantity < 0 GROUP BY orderid, ABS(coocked)) r ON r.orderid = d.id AND r.line_id = t.id"
    " LEFT JOIN (SELECT pt.parentid, GROUP_CONCAT(pi.name SEPARATOR ',') AS part_names FROM t_order pt"
    " LEFT JOIN s_items pi ON pi.id = pt.itemid WHERE pt.orderid = ? AND pt.parentid <> 0 GROUP BY pt.parentid) p"
    " ON p.parentid = t.id";

}

TKitchenOptions read_kitchen_options()
{
    TKitchenOptions options;
    options.show_closed = option_on("showClosedOrdersInCook");
    options.stage_view = option_on("statusInCook");
    options.personal_divs = option_on("personalDivs");
    // The fallback is an empty text, so an option that was never stored also counts as neither "0"
    // nor "1"; it is written as "1" and auto_update comes out true.
    const QString update = DM_BASE->get_option("updateListCook", QString(), DM_BASE->dbConnect());
    if (update != QLatin1String("0") && update != QLatin1String("1"))
        DM_BASE->set_option("updateListCook", "1", DM_BASE->dbConnect());
    options.auto_update = update != QLatin1String("0");
    options.colour_check = option_on("colorCheck");
    return options;
}

QList<TKitchenDivision> kitchen_divisions(bool personal)
{
    QList<TKitchenDivision> divisions;
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT id,name as div_name FROM s_subdivision ORDER BY name");
    while (query.next()) {
        TKitchenDivision division{query.value(0).toInt(), query.value(1).toString(), false};
        // The setting holds the id itself, not a flag: subdivision 7 is selected when
        // "cook_division_7" contains "7". With personal set, employee 42 uses "cook_division_7_42"
        // instead.
        QString key = "cook_division_" + QString::number(division.id);
        if (personal)
            key += "_" + QString::number(current_emp_id);
        division.selected = get_registry_value(key, "0") == QString::number(division.id);
        divisions << division;
    }
    return divisions;
}

QList<QSqlRecord> kitchen_orders(const TKitchenFilter &filter)
{
    QVariantList values;
    const bool sqlite = is_sqlite(DM_BASE->dbConnect());
    // The SELECT and the joins contain no question marks, so the values from shared_conditions()
    // are the whole list.
    QString statement = QString::fromUtf8(sqlite ? orders_sqlite : orders_mysql)
                        + " FROM d_order d LEFT JOIN t_order t ON t.orderid = d.id"
                          " LEFT JOIN s_employee e ON e.id = d.employeeid LEFT JOIN s_objects o ON o.id = d.objectid"
                          " LEFT JOIN s_subdivision sub ON sub.id = t.printerid"
                        + shared_conditions(filter, values) + " GROUP BY d.id ORDER BY d.id DESC";
    // Applied after ORDER BY d.id DESC, so the 150 orders with the highest ids remain.
    if (given_out(filter))
        statement += " LIMIT 150";
    return records(statement, values);
}

QList<QSqlRecord> kitchen_dishes(const TKitchenFilter &filter, int order_id)
{
    QVariantList values;
    const bool sqlite = is_sqlite(DM_BASE->dbConnect());
    // The SQLite SELECT has two question marks for the current time, one for the hours and one for
    // the minutes; MySQL uses NOW() and must not get them. 3900 seconds after the line's time the
    // text is "1:5", as the minutes are not padded, and whole days are dropped.
    if (sqlite) {
        const QString now = sql_datetime_dash(kitchen_clock());
        values << now << now;
    }
    // Once for the refusals and once for the combo parts; both subqueries stand before the WHERE,
    // so these go in ahead of the shared values.
    values << order_id << order_id;
    // One row per line already: the refusals and the combo parts come grouped per line.
    QString statement = QString::fromUtf8(sqlite ? dishes_sqlite : dishes_mysql) + shared_conditions(filter, values)
                        + " AND d.id = ? ORDER BY t.id DESC";
    // Added after shared_conditions() has run, because "d.id = ?" is the last question mark of the
    // statement.
    values << order_id;
    if (given_out(filter))
        statement += " LIMIT 50";
    return records(statement, values);
}

// The check and the write are a single statement, so no other workstation can slip in between
// them. NULL counts as stage 0, and a line already at or past the stage is left alone without an
// error. Pass only the ids of ordinary lines: on refusal rows coocked points to another line and
// is not a stage.
void advance_dish_stage(int line_id, int stage)
{
    // A line another kitchen moved on meanwhile keeps its later stage.
    run_query(DM_BASE->dbConnect(), "UPDATE t_order SET coocked = ? WHERE id = ? AND COALESCE(coocked, 0) < ?",
              {stage, line_id, stage});
}
