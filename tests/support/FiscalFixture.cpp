/*
 * Prepares orders and takes them through payment and fiscal registration against simulated
 * registers. The constructor sets the global print module, register choice and drivers, and the
 * destructor puts them back to an idle state, so two fixtures must not live at once. order() saves
 * an order and remembers its lines, pay() pays and registers it, and refund() builds the reverse
 * of the remembered lines.
 */
#include "FiscalFixture.h"

#include "core/base/RegistrySettings.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_PRINT.h"
#include "platform/DeviceDrivers.h"

#include <QSqlQuery>

namespace {

// Called at both ends of the fixture's life, so neither settings nor register contents pass from
// one test to the next.
void new_registers()
{
    DeviceDrivers::clearSettings();
    DeviceDrivers::clearRegister(DeviceDrivers::drvFR);
    DeviceDrivers::clearRegister(DeviceDrivers::fprnM45);
    DeviceDrivers::clearFprnM45Journal();
    DeviceDrivers::setRegisterClock(nullptr);
}

}

FiscalFixture::FiscalFixture(PrintFixture &print, int fr_kind) : print(print)
{
    new_registers();
    set_registry_value("atol_mode_password", "30");
    DM_PRINT = new TDM_PRINT;
    use_FR = 1;
    which_fr_use = fr_kind;
    non_fiscal_payment = 0;
    drv_fr = DeviceDrivers::createDrvFR();
    drv_atol = DeviceDrivers::createFprnM45();
}

FiscalFixture::~FiscalFixture()
{
    // The drivers are released before the print module and before the simulated registers are
    // cleared.
    drv_fr.reset();
    drv_atol.reset();
    delete DM_PRINT;
    DM_PRINT = nullptr;
    use_FR = 0;
    which_fr_use = -1;
    non_fiscal_payment = 0;
    set_registry_value("atol_mode_password", QString());
    new_registers();
}

int FiscalFixture::order(order_header_struct &header, Pay pay, int discount_percent, int service_percent, double tea)
{
    header = OrderFixture::header(discount_percent, service_percent);
    // With the default tea and no percents the total is 2 x 400 + 150 = 950, so 1000 in cash
    // exceeds it.
    lastLines = {OrderFixture::line(OrderFixture::soup, 2, 400), OrderFixture::line(501, 1, tea)};
    const int id = print.save(header, lastLines);
    switch (pay) {
    case Pay::cash:
        header.payment_id = OrderFixture::cash_type;
        header.sum_from_client = 1000;
        break;
    case Pay::card:
        header.payment_id = OrderFixture::card_type;
        header.sum_from_client = header.total_sum;
        break;
    case Pay::mixed:
        header.payment_id = 0;
        header.sum_from_client = header.total_sum;
        // The last part takes the remainder: a total of 950 gives 300 + 500 + 150. The total
        // therefore has to exceed 800 for it to be positive.
        header.payTypes = {{OrderFixture::cash_type, 300, 300},
                           {OrderFixture::card_type, 500, 500},
                           {OrderFixture::other_type, header.total_sum - 800, 0}};
        break;
    case Pay::other:
        header.payment_id = OrderFixture::other_type;
        header.sum_from_client = header.total_sum;
        break;
    }
    return id;
}

int FiscalFixture::refund(order_header_struct &header)
{
    // Works on a copy, so the remembered lines stay positive: soup 2 becomes -2 here. An order()
    // call must come first, otherwise there are no lines to return.
    order_table_type lines = lastLines;
    for (order_table_struct &line : lines) {
        line.count = -line.count;
        line.pos_id = 0;
    }
    header = OrderFixture::header();
    const int id = print.save(header, lines);
    header.payment_id = OrderFixture::cash_type;
    header.sum_from_client = header.total_sum;
    return id;
}

// The payment is written before the check is registered, so any answer but "ok" rolls it back and
// the order stays unpaid.
QString FiscalFixture::pay(const order_header_struct &header, const QString &operation)
{
    if (!DM_BASE->start_transaction())
        return QStringLiteral("pay failed");
    if (!DM_WORK_BASE->pay_order(header, 1)) {
        DM_BASE->rollback_transaction();
        return QStringLiteral("pay failed");
    }
    QString result;
    DM_PRINT->print_fiscal_check(header.id, operation, result);
    if (result != "ok" || !DM_BASE->commit_transaction())
        DM_BASE->rollback_transaction();
    return result;
}

bool FiscalFixture::paid(int order_id)
{
    QSqlQuery query = run_query(DM_BASE->dbConnect(), "SELECT closed FROM d_order WHERE id=?", {order_id});
    // An order that is not found counts as unpaid.
    return query.next() && query.value(0).toInt() == 1;
}

bool FiscalFixture::refuse_fiscal_numbers(TestDatabase &database)
{
    // The table goes first because the view takes over its name. The view offers one constant row
    // and has no table beneath it to insert into.
    return database.exec("DROP TABLE d_ofd_numbers")
           && database.exec("CREATE VIEW d_ofd_numbers AS SELECT 0 AS id, 0 AS order_id, '' AS ofd_number, "
                            "'' AS cash_type");
}

QStringList FiscalFixture::fiscal_numbers()
{
    QStringList rows;
    // Sorting by id makes the list comparable with a fixed expectation.
    QSqlQuery query =
        run_query(DM_BASE->dbConnect(), "SELECT order_id, ofd_number, cash_type FROM d_ofd_numbers ORDER BY id");
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()}.join('|');
    return rows;
}

// Keeps the order in which the seam recorded the messages.
QStringList shown_texts(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        texts << shown.text;
    return texts;
}
