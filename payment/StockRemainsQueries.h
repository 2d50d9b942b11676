#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The stock remains the synchronisation keeps in temp_remains, as the remains window and its report read them.

// The filters of the remains grid: each text is searched anywhere in its field, upper-cased; empty for none.
struct TRemainsFilter
{
    int warehouse_id = 0;   // above 0: that warehouse only
    QString name;
    QString articul;
    QString bar_code;
    bool no_zero = false;   // leave out the rows without stock
};

// The grid's columns in the order shown: name, count, critical_min, diff (0 while the stock is above the minimum, else
// the shortfall), measure_name; then id, w_name, warehouseid. count is a text with two decimals on MySQL with
// format_sale 1. Ordered by name; failures raise ESqlFailure.
QSqlQuery remains_grid_sql(const QSqlDatabase &con, const TRemainsFilter &filter);
// The printed report's rows (id, name, count, w_name, warehouseid) of the warehouse, every warehouse for 0.
QSqlQuery remains_report_sql(const QSqlDatabase &con, int warehouse_id);
// The warehouses by name: id, warehouseN.
QSqlQuery warehouses_sql(const QSqlDatabase &con);
