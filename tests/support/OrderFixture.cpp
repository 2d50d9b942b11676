/*
 * Fills an opened test database with reference rows, sets the session globals to match them, and
 * builds, saves and counts orders on it. prepare comes first, because it creates the tables the
 * other steps use; open_shift then starts a shift and save stores an order under it. The static
 * builders return plain structs and touch no database, so a test can alter them before save. The
 * constants of the class tie the parts together: the inserted rows, the session globals and the
 * order headers use the same ids.
 */
#include "OrderFixture.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_WORK_BASE.h"

const QStringList OrderFixture::tables = {
    "s_automated_point", "s_employee", "s_clients", "s_discount", "s_certificates", "r_client_sum", "s_objects",
    "s_types_of_payment", "s_units_of_measurement", "s_items", "r_prices_types", "temp_remains", "d_changes",
    "d_order", "t_order", "d_order_temp", "t_order_temp", "t_order_price_type", "z_manage_msg"};

OrderFixture::OrderFixture(TestDatabase &database) : database(database)
{
    if (!DM_WORK_BASE) {
        DM_WORK_BASE = new TDM_WORK_BASE;
        ownsStore = true;
    }
}

// The globals outlive the fixture, so they are cleared here and do not leak into the next test. In
// ORDER_FIXTURE_OPEN the fixture is declared after the database and so is destroyed first, while
// DM_BASE still exists.
OrderFixture::~OrderFixture()
{
    // A store that existed before the fixture belongs to someone else and stays.
    if (ownsStore) {
        delete DM_WORK_BASE;
        DM_WORK_BASE = nullptr;
    }
    current_emp_id = 0;
    current_emp_name.clear();
    current_interface = 0;
    warn_about_remains = 0;
    warehouseid = 0;
}

bool OrderFixture::prepare()
{
    // Each statement has its values bound in order. The item ids are literals in the SQL and must
    // agree with the constants soup (500) and combo (510); 502 is the one service and 510 the one
    // complex item.
    const QList<std::pair<QString, QVariantList>> rows = {
        {"INSERT INTO s_automated_point (id,name,cashid,slipid,warehouseid) VALUES (?,?,?,?,?)",
         {point, "Кафе у моря", cash_type, card_type, warehouse}},
        {"INSERT INTO s_employee (id,name) VALUES (?,?)", {employee, "Иванова"}},
        {"INSERT INTO s_types_of_payment (id,name) VALUES (?,?),(?,?),(?,?)",
         {cash_type, "Наличные", card_type, "Карта", other_type, "Сертификат"}},
        {"INSERT INTO s_items (id,name,complex,isservice,weight) VALUES (500,'Суп',0,0,0),(501,'Чай',0,0,0),"
         "(502,'Стрижка',0,1,0),(503,'Хлеб',0,0,0),(510,'Обед',1,0,0),(511,'Салат',0,0,0),(512,'Компот',0,0,0)",
         {}},
    };
    if (!database.applySchema(tables)) {
        failure = database.lastError();
        return false;
    }
    // The start-up check again, now that the order tables exist: it adds the workstation's own columns to them.
    if (!DM_BASE->checkConfigTable(database.kind() == "mysql" ? database.databaseName() : QString(),
                                   database.kind())) {
        failure = "checkConfigTable failed";
        return false;
    }
    // Stops at the first failing insert; rows already inserted stay, as no transaction surrounds
    // them.
    for (const auto &[statement, values] : rows)
        if (!database.exec(statement, values)) {
            failure = database.lastError();
            return false;
        }
    // The session is set only after every database step has succeeded, with the same ids as the
    // rows above.
    point_id = point;
    workplace_id = workplace;
    current_emp_id = employee;
    current_emp_name = "Иванова";
    current_interface = 1;
    warehouseid = warehouse;
    return true;
}

bool OrderFixture::open_shift()
{
    DM_WORK_BASE->open_change();
    // Status 0 means that a shift is open; the result rests on this query, not on open_change
    // itself.
    return DM_BASE->get_change_status() == 0;
}

order_table_struct OrderFixture::line(int item_id, double count, double price, const QString &name)
{
    order_table_struct line;
    line.item_id = item_id;
    line.count = count;
    line.price = price;
    // Without a name, item 500 becomes "Товар 500".
    line.item_name = name.isEmpty() ? "Товар " + QString::number(item_id) : name;
    line.prot_item_name = line.item_name;
    return line;
}

order_table_struct OrderFixture::combo_line(double count, double price)
{
    order_table_struct combo = line(OrderFixture::combo, count, price, "Обед");
    combo.complex = 1;
    // Each part takes the combo's count and half its price, so the two parts add up to it: 2
    // combos at 200 give two parts of count 2 at 100.
    for (int item : {511, 512}) {
        complex_array part;
        part.item_id = item;
        part.count = count;
        part.price = price / 2;
        combo.complex_array.append(part);
    }
    return combo;
}

order_header_struct OrderFixture::header(int discount_percent, int service_percent)
{
    order_header_struct header;
    header.employee_id = employee;
    header.idap = point;
    header.wpid = workplace;
    header.guest_count = 1;
    header.discount_percent = discount_percent;
    header.service_percent = service_percent;
    return header;
}

int OrderFixture::save(order_header_struct &header, order_table_type &lines, const QString &deferred)
{
    recalc_order(header, lines, false);
    if (!DM_BASE->start_transaction()) {
        failure = "no transaction";
        return 0;
    }
    const int id = DM_WORK_BASE->save_to_base(header, lines, deferred);
    // A deferred order skips the sum check. A zero id, a failed check or a failed commit all lead
    // to the rollback, so no half-saved order remains.
    if (id == 0 || (deferred.isEmpty() && !DM_WORK_BASE->check_sum(id)) || !DM_BASE->commit_transaction()) {
        DM_BASE->rollback_transaction();
        failure = "the order was not saved";
        return 0;
    }
    // Set only after the commit, so that the caller can pass the same header on to a payment.
    header.id = id;
    return id;
}

// Reads the journal connection, not the main one; a failed query gives an empty list, just as no
// entries do.
QStringList OrderFixture::journal(int type)
{
    QStringList texts;
    QSqlQuery query(DM_BASE->dbLogs());
    query.prepare("SELECT front_descr FROM z_logs WHERE type=? ORDER BY id");
    query.addBindValue(type);
    if (query.exec())
        while (query.next())
            texts << query.value(0).toString();
    return texts;
}

int OrderFixture::count(const QString &table, const QString &condition, const QVariantList &values)
{
    // Table and condition go into the SQL as they are, only the values are bound. A failed
    // statement gives an invalid QVariant and therefore 0, the same as no match.
    return database.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition, values).toInt();
}
