#include "orders/RefusalStore.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "orders/U_WORK_BASE.h"

#include <QSqlQuery>

complex_array_type refused_combo_parts(int line_id, double count)
{
    complex_array_type parts;
    QSqlQuery rows =
        run_query(DM_BASE->dbConnect(),
                  "SELECT itemid,price,printerid,note,measure_id FROM t_order WHERE parentid=? ORDER BY id", {line_id});
    while (rows.next()) {
        complex_array part;
        part.item_id = rows.value(0).toInt();
        part.price = rows.value(1).toDouble();
        part.division_id = rows.value(2).toInt();
        part.note = rows.value(3).toString();
        part.measure_id = rows.value(4).toInt();
        part.count = count;
        parts.append(part);
    }
    return parts;
}

int store_refusal(const order_header_struct &header, const order_table_type &refusal)
{
    try {
        TTransaction transaction(DM_BASE->dbConnect());
        // The order store rolls back and says why when it fails; the guard rolls back a failed check.
        const int id = DM_WORK_BASE->update_to_base(header, refusal, 0, 1, QString());
        if (id == 0 || !DM_WORK_BASE->check_sum(id))
            return 0;
        transaction.commit();
        return id;
    } catch (const std::exception &error) {
        // The database module has shown why the transaction could not begin or end.
        write_screen_log(error_text(error));
        return 0;
    }
}
