/*
 * Reads the stock remains for the filtered grid and the printed report from one shared FROM
 * clause, and lists the warehouses to choose from.
 */
#include "payment/StockRemainsQueries.h"

#include "core/database/ConnectionStatements.h"
#include "core/point/ExtensionUnit.h"

#include <QStringList>
#include <QVariantList>

namespace {

// Left joins keep a remains row whose item or warehouse is not found; its name is then NULL.
const QString remains_source = QStringLiteral(
    " FROM temp_remains as d LEFT JOIN s_items as i ON i.id=d.item_id"
    " LEFT JOIN s_warehouse as sw ON sw.id=d.warehouseid");

}

QSqlQuery remains_grid_sql(const QSqlDatabase &con, const TRemainsFilter &filter)
{
    const bool formatted = !is_sqlite(con) && format_sale == 1;
    // FORMAT groups thousands with commas, which REPLACE removes: 1234.5 becomes "1,234.50" and
    // then "1234.50". For diff, a quantity of 3 against a minimum of 5 gives -2, and 7 gives 0.
    QString statement = "SELECT i.name as name, "
                        + QString(formatted ? "REPLACE(FORMAT(d.quantity, 2), ',', '')" : "(d.quantity)")
                        + " as count, i.critical_min as critical_min, "
                          "(CASE WHEN (d.quantity-critical_min)>0 THEN 0 ELSE (d.quantity-critical_min) END) as diff, "
                          "um.name as measure_name, i.id as id, sw.name as w_name, sw.id as warehouseid"
                        + remains_source + " LEFT JOIN s_units_of_measurement as um ON um.id=i.measurement";
    // Conditions and values grow together, so the placeholders match the bound values in number
    // and order.
    QStringList conditions;
    QVariantList values;
    if (filter.warehouse_id > 0) {
        conditions << "sw.id=?";
        values << filter.warehouse_id;
    }
    const std::pair<const char *, const QString &> searches[] = {
        {"upper(i.search_item_name)", filter.name}, {"upper(i.articul)", filter.articul},
        {"upper(i.mainShtrih)", filter.bar_code}};
    for (const auto &[column, text] : searches)
        if (!text.isEmpty()) {
            conditions << QString(column) + " like ?";
            // The text is bound, but % and _ typed in it still work as wildcards.
            values << "%" + text.toUpper() + "%";
        }
    if (filter.no_zero)
        conditions << "d.quantity<>0";
    if (!conditions.isEmpty())
        statement += " WHERE " + conditions.join(" and ");
    return run_query(con, statement + " ORDER BY i.name", values);
}

QSqlQuery remains_report_sql(const QSqlDatabase &con, int warehouse_id)
{
    const QString statement =
        "SELECT d.id as id, i.name as name, (d.quantity) as count, sw.name as w_name, sw.id as warehouseid"
        + remains_source;
    // Choosing a warehouse also leaves out rows whose warehouse is not found, as their sw.id is
    // NULL.
    return warehouse_id > 0 ? run_query(con, statement + " WHERE sw.id=?", {warehouse_id}) : run_query(con, statement);
}

QSqlQuery warehouses_sql(const QSqlDatabase &con)
{
    return run_query(con, "SELECT id, name as warehouseN FROM s_warehouse ORDER BY warehouseN");
}
