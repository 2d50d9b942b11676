// Loading a saved or deferred order into the order records.
#include "orders/U_SALES.h"

#include "core/point/ExtensionUnit.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"

#include <QDateTime>
#include <QSqlQuery>

// Reads one stored order into the structures the order screen works on: the header into
// order_header_struct, the positions into order_table_type. The two loaders do not depend on each
// other; they share the temp argument, which picks the tables and, when not empty, marks the
// positions as deferred. The header loader settles the discount rules as it reads and can hand
// ready-made texts to the hook declared here. Exceptions from the main queries reach the caller,
// while a failed read of the note is shown and the load goes on.
std::function<void(const order_header_labels &)> order_header_labels_hook;

namespace {

QDateTime stored_date_time(const QVariant &value)
{
    // SQLite has no date type and can give the column back as text, where another driver delivers
    // a real date and time. Text in neither of the two forms tried gives an invalid QDateTime, not
    // an exception.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    return iso.isValid() ? iso : QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
}

// Adds " (text) " to a line's name when there is a text.
QString with_bracket(const QString &name, const QVariant &text)
{
    // A null value turns into an empty text, so the name comes back unchanged. Otherwise "Tea" and
    // "hot" give "Tea (hot) " with a closing space, and nested calls leave two spaces between
    // brackets.
    const QString shown = text.toString();
    return shown.isEmpty() ? name : name + " (" + shown + ") ";
}

}

bool load_order_header(int order_id, order_header_struct &header, const QString &temp, bool show)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    const QString table = order_header_table(temp);
    // Columns are read by position below, so a column added or moved here shifts the numbers used
    // after it. The LEFT JOINs keep an order that has no client, table or discount; the absent
    // columns are null and read as 0.
    QSqlQuery row = run_query(
        db,
        "SELECT c.id,c.name,d.idout,d.printed,d.changeid,d.idautomated_point,d.parentid,d.wpid,d.closed,"
        "d.discountpercent,d.discountsum,d.servicepercent,d.servicesum,d.guestcount,d.totalsum,rcs.summa,"
        "d.sumfromclient,d.creationdt,o.name,o.id,e.name,e.id,tp.name,tp.id,d.discountid,ds.usePositionDiscount,"
        "ds.useCumulativeDiscount,COALESCE(ds.useSumDiscount,0),COALESCE(ds.sumForCumulativeDiscount,0),"
        "ds.sumvalue,ds.usecertificates,cert.id,cert.sum,d.t_certificate_id FROM " + table + " d"
        " LEFT JOIN s_discount ds ON ds.id=d.discountid LEFT JOIN s_clients c ON c.id=d.clientid"
        " LEFT JOIN s_objects o ON o.id=d.objectid LEFT JOIN s_employee e ON e.id=d.employeeid"
        " LEFT JOIN s_types_of_payment tp ON tp.id=d.paymentid LEFT JOIN s_certificates cert ON cert.id=ds.certificateid"
        " LEFT JOIN r_client_sum rcs ON rcs.clientid=d.clientid WHERE d.id=?",
        {order_id});
    // Nothing has been written to header yet, so an unknown order leaves the caller's structure as
    // it was.
    if (!row.next())
        return false;
    const auto number = [&row](int column) { return row.value(column).toInt(); };
    const auto amount = [&row](int column) { return row.value(column).toDouble(); };
    header.id = order_id;
    header.change_id = number(4);
    header.employee_id = number(21);
    header.payment_id = number(23);
    header.discount_id = number(24);
    header.idap = number(5);
    header.wpid = number(7);
    header.client_id = number(0);
    header.object_id = number(19);
    header.guest_count = number(13);
    header.printed = number(3);
    header.closed = number(8);
    header.service_percent = number(11);
    header.discount_percent = number(9);
    // A cumulative card gives its percents only once the client's purchases reach its threshold.
    if (number(26) == 1) {
        // The tests run in order and the last one that applies decides. With a threshold of 1000,
        // an order total of 1200 sets the card's percents, yet a client sum of 300 then puts both
        // back to 0; with a client sum of 1500 they stay. A client without a sum counts as 0.
        const double threshold = amount(28);
        if (threshold <= 0) {
            header.service_percent = 0;
            header.discount_percent = 0;
        }
        if (amount(14) >= threshold) {
            header.service_percent = number(11);
            header.discount_percent = number(9);
        }
        if (amount(15) < threshold) {
            header.service_percent = 0;
            header.discount_percent = 0;
        }
    }
    header.service_sum = amount(12);
    header.discount_sum = amount(10);
    header.total_sum = amount(14);
    header.sum_from_client = amount(16);
    header.use_position_discount = number(25);
    header.use_sum_discount = number(27);
    header.sum_value = amount(29);
    header.use_certificates = number(30);
    header.certificate_id = number(31);
    header.certificate_sum = amount(32);
    header.t_certificate_id = number(33);
    header.payTypes.clear();
    try {
        header.note = first_text(db, "SELECT note FROM " + table + " WHERE id=?", {order_id});
    } catch (const std::exception &error) {
        show_message("Ошибка при загрузке примечания к чеку! " + error_text(error));
    }
    // The parent's id gets a line of its own after the note: "urgent" and parent 17 give "urgent",
    // a line break and "17". With an empty note the result is just "17".
    const int parent_id = number(6);
    if (parent_id != 0)
        header.note += (header.note.isEmpty() ? QString() : QStringLiteral("\r\n")) + QString::number(parent_id);
    // A card's certificate is spent as a fixed-sum discount.
    if (header.use_certificates == 1 && header.t_certificate_id > 0) {
        // This replaces the card's own sum and flag, so it must stay after their assignments
        // above. A card sum of 300 with a certificate of 500 ends as sum_value 500.
        header.sum_value = header.certificate_sum;
        header.use_sum_discount = 1;
    }
    if (show && order_header_labels_hook) {
        order_header_labels labels;
        labels.order_info =
            "Счет №" + row.value(2).toString() + " от " + date_time_to_str(stored_date_time(row.value(17)));
        labels.employee = row.value(20).toString();
        labels.client = row.value(1).toString();
        labels.table = row.value(18).isNull() ? QStringLiteral("Нет") : row.value(18).toString();
        labels.discount = QString::number(number(9)) + "%";
        labels.service = QString::number(number(11)) + "%";
        labels.guest_count = QString::number(number(13));
        labels.total = format_number(amount_text(amount(14)));
        order_header_labels_hook(labels);
    }
    return true;
}

void load_order_table(int order_id, const QString &temp, order_table_type &table)
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    const QString lines = order_line_table(temp);
    // Other columns than the merged sums come from the group's first row, so the statement holds under
    // ONLY_FULL_GROUP_BY too.
    const QString remains = warehouseid != 0 ? QStringLiteral("(SELECT r.quantity FROM temp_remains r WHERE "
                                                              "r.item_id=f.itemid AND r.warehouseid=? ORDER BY r.id "
                                                              "LIMIT 1)")
                                             : QStringLiteral("0");
    // Values go in the order of the placeholders: the warehouse stands in the select list and
    // comes first, then the order id for the parents, the grouped lines and the child names.
    // Without a warehouse the stock is a literal 0, so there is no placeholder to fill.
    QVariantList values;
    if (warehouseid != 0)
        values << warehouseid;
    values << order_id << order_id << order_id;
    // Equal top-level lines are merged: two teas at 100 with quantities 1 and 2 and discounts 10
    // and 20 have the same discount per unit, so they become one line of 3 with sum 300 and the
    // lower id. tc.id is null for a line without children and the line's own id otherwise, which
    // keeps lines with children apart. Children give only their names, gathered in t3.
    QSqlQuery rows = run_query(
        db,
        "SELECT g.pos_id,i.name,t3.name,sm.name,i.id,g.count,f.price,g.sum,g.service_sum,g.discount_sum,"
        "f.discountsum,f.servicesum,f.sum,f.printerid,g.sale_sum,f.note,i.weight,f.measure_id,i.complex,"
        "COALESCE(f.coocked,0),COALESCE(i.isservice,0)," + remains + " FROM"
        " (SELECT MIN(t.id) AS pos_id,SUM(t.quantity) AS count,SUM(t.quantity*t.price) AS sum,"
        "SUM(t.servicesum) AS service_sum,SUM(t.discountsum) AS discount_sum,SUM(t.salesum) AS sale_sum"
        " FROM " + lines + " t LEFT JOIN s_items ti ON ti.id=t.itemid"
        " LEFT JOIN (SELECT DISTINCT parentid AS id FROM " + lines + " WHERE orderid=? AND parentid<>0) tc"
        " ON tc.id=t.id WHERE t.orderid=? AND t.parentid=0"
        " GROUP BY ti.name,ti.id,t.price,t.note,t.measure_id,tc.id,ABS(ROUND(t.discountsum/t.quantity,4)),"
        "ABS(ROUND(t.servicesum/t.quantity,4))) g"
        " JOIN " + lines + " f ON f.id=g.pos_id LEFT JOIN s_items i ON i.id=f.itemid"
        " LEFT JOIN s_units_of_measurement sm ON sm.id=f.measure_id"
        " LEFT JOIN (SELECT p.parentid AS id,GROUP_CONCAT(pi.name) AS name FROM " + lines + " p"
        " LEFT JOIN s_items pi ON pi.id=p.itemid WHERE p.orderid=? AND p.parentid<>0 GROUP BY p.parentid) t3"
        " ON t3.id=f.id ORDER BY g.pos_id",
        values);
    const bool deferred = !temp.isEmpty();
    // Cleared after the query, so that an exception from it leaves the caller's old lines in
    // place.
    table.clear();
    while (rows.next()) {
        order_table_struct line;
        line.pos_id = rows.value(0).toInt();
        line.item_id = rows.value(4).toInt();
        const QString name = rows.value(1).toString();
        line.item_name = with_bracket(with_bracket(with_bracket(name, rows.value(2)), rows.value(15)), rows.value(3));
        line.prot_item_name = name;
        line.count = rows.value(5).toDouble();
        line.price = rows.value(6).toDouble();
        line.division_id = rows.value(13).toInt();
        line.sum = rows.value(7).toDouble();
        line.service_sum = round_to_cents(rows.value(8).toDouble());
        line.discount_sum = round_to_cents(rows.value(9).toDouble());
        line.sale_sum = round_to_cents(rows.value(14).toDouble());
        read_back_percents(line, rows.value(10), rows.value(11), rows.value(12));
        line.note = rows.value(15).toString();
        line.weight = rows.value(16).toInt();
        line.measure_id = rows.value(17).toInt();
        line.complex = rows.value(18).toInt();
        line.coocked = rows.value(19).toInt();
        line.isservice = rows.value(20).toInt();
        line.remain_count = rows.value(21).toDouble();
        // apply_price_type_to_lines skips lines with status 1, so the lines of a deferred order
        // can still be repriced while those of a saved one keep their price.
        line.status = deferred ? 0 : 1;
        line.temp = deferred ? 1 : 0;
        line.temp_status = deferred ? 1 : -1;
        table.append(line);
    }
}
