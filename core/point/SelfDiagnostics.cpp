/*
 * Times sample work on the database and the network and turns the elapsed milliseconds into a
 * rating. The two tests only measure; the limits sit in the two rating functions, which take plain
 * numbers and touch no connection.
 */
#include "core/point/SelfDiagnostics.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace {

// The placeholders stand for point, menu and parent item, in that order, and test_database_speed
// must pass its values the same way.
const char *const menu_root_statement =
    "SELECT mi.id, mi.name, mi.isgroup, IF(sl.id IS NULL, 0, 1) as in_stop, c.sum as certificate_sum, "
    "IFNULL(mi.price, i.price) as price "
    "FROM t_menu_items mi "
    "LEFT JOIN s_items i ON i.id = mi.itemid "
    "LEFT JOIN d_stop_list sl ON sl.menu_item_id = mi.id AND sl.apid = ? "
    "LEFT JOIN s_certificates c ON c.itemid = mi.itemid "
    "WHERE mi.menuid = ? AND mi.parentid = ? AND IFNULL(mi.mark_deleted, 0) = 0 "
    "ORDER BY mi.isgroup DESC, mi.name";

const char *const order_list_statement =
    "SELECT d.id, d.creationdt, d.closed, d.printed, d.totalsum, p.name as pay_name, o.name as object_name, "
    "e.name as employee_name, c.name as client_name "
    "FROM d_order d "
    "LEFT JOIN s_types_of_payment p ON p.id = d.paymentid "
    "LEFT JOIN s_objects o ON o.id = d.objectid "
    "LEFT JOIN s_employee e ON e.id = d.employeeid "
    "LEFT JOIN s_clients c ON c.id = d.clientid "
    "ORDER BY d.id DESC";

void read_whole(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), statement, values);
    // The empty loop steps through each row, so the measured time includes fetching them and not
    // just running the statement.
    while (query.next()) {
    }
}

}

int database_speed_rating(qint64 elapsed_ms)
{
    // The limits are inclusive: 50 ms rates 2, 51 ms and 1000 ms rate 1, 1001 ms rates 0.
    return elapsed_ms <= 50 ? 2 : elapsed_ms <= 1000 ? 1 : 0;
}

int internet_speed_rating(bool answered_ok, qint64 elapsed_ms)
{
    if (!answered_ok)
        return 0;
    return elapsed_ms <= 5000 ? 2 : elapsed_ms <= 15000 ? 1 : 0;
}

int test_database_speed()
{
    QElapsedTimer clock;
    clock.start();
    // One clock covers both passes, so the limits apply to the sum of four reads.
    for (int pass = 0; pass < 2; ++pass) {
        read_whole(menu_root_statement, {point_id, point_menu_id, menu_root_id});
        read_whole(order_list_statement, {});
    }
    return database_speed_rating(clock.elapsed());
}

int test_internet_speed()
{
    QElapsedTimer clock;
    clock.start();
    // A failed sign-in rates 0 at once; a successful one counts towards the measured time.
    if (!DM_HTTP->auth(DM_BASE->dbConnect()))
        return 0;
    const QString answer = DM_HTTP->postQuery("/front/php_local/get_test.php", {}, 10000);
    // Only the first line of the answer is compared, after trimming, so "ok" followed by a
    // carriage return and further lines still passes.
    return internet_speed_rating(answer.section('\n', 0, 0).trimmed() == QLatin1String("ok"), clock.elapsed());
}
