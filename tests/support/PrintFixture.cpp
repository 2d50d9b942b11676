/*
 * Prepares an order database for printing tests, saves and pays orders on it, and reads the
 * printed PDFs back as text. It works on top of an OrderFixture that is already prepared and
 * shares its database. The print settings are process-wide globals, so they are reset both when
 * the fixture is created and when it is destroyed; a test changes them in between. The usual path
 * is prepare, save, pay, then printing and printed_documents.
 */
#include "PrintFixture.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/base/kumbrexLogs.h"
#include "orders/U_WORK_BASE.h"

#include <QDir>
#include <QProcess>

namespace {

// A setting that a test changes must be listed here, or its value carries over into the tests that
// follow.
void reset_print_settings()
{
    round_sale = 0;
    format_sale = 0;
    which_fr_use = -1;
    use_FR = 0;
    loyalty_plg = false;
    loyalty_plugin_name = "0";
    not_print_null_pos = 0;
    print_note_in_order = false;
    not_print_combo_staff = false;
    not_print_precheck_ff = false;
    print_guest_count = 0;
    preorder_client_inf = false;
    preorder_client_sum = false;
    print_tax = 0;
    tax_percent = 0;
    save_loc_check = 1;
    paper_58 = false;
    default_printer = "PDF";
    default_printer_final = "PDF";
    default_printer_sub.clear();
}

}

PrintFixture::PrintFixture(OrderFixture &orders, TestDatabase &database) : orders(orders), database(database)
{
    reset_print_settings();
}

PrintFixture::~PrintFixture()
{
    reset_print_settings();
}

// Needs OrderFixture::prepare first: the UPDATE changes the point row inserted there, and without
// that row it would still succeed while changing nothing.
bool PrintFixture::prepare()
{
    // Under ONLY_FULL_GROUP_BY, as a strictly set server runs.
    if (database.kind() == "mysql" && !database.exec("SET SESSION sql_mode=CONCAT(@@sql_mode,',ONLY_FULL_GROUP_BY')")) {
        failure = database.lastError();
        return false;
    }
    if (!database.applySchema({"s_subdivision", "s_printers", "d_ofd_numbers"})
        || !database.exec("INSERT INTO s_subdivision (id,name,printerid) VALUES (1,'Кухня',0)")
        || !database.exec("UPDATE s_automated_point SET nameForPrint=?, infostring=? WHERE id=?",
                          {"Кафе \"У моря\"", "Спасибо за визит!", OrderFixture::point})) {
        failure = database.lastError();
        return false;
    }
    return true;
}

int PrintFixture::save(order_header_struct &header, order_table_type &lines)
{
    // The assignment inside the condition remembers an opened shift, so later saves reuse it;
    // after a failure the next save tries again.
    if (!shiftOpen && !(shiftOpen = orders.open_shift())) {
        failure = "no shift";
        return 0;
    }
    // Lines without a subdivision go to number 1, the kitchen row that prepare inserts. The
    // caller's lines are changed, while a subdivision set by the test is kept.
    for (order_table_struct &line : lines)
        if (line.division_id == 0)
            line.division_id = 1;
    const int id = orders.save(header, lines);
    if (id == 0)
        failure = orders.error();
    return id;
}

// The order must already be saved, with its id in the header as save leaves it.
bool PrintFixture::pay(const order_header_struct &header, int mode)
{
    if (!DM_BASE->start_transaction())
        return false;
    if (!DM_WORK_BASE->pay_order(header, mode)) {
        DM_BASE->rollback_transaction();
        return false;
    }
    return DM_BASE->commit_transaction();
}

QString PrintFixture::check_folder()
{
    return get_documents_folder() + "/Kumbrex_Check";
}

// Converts every PDF found in the folder, including any left by earlier prints. When pdftotext
// cannot start, the file still gets an entry, with an empty text.
QMap<QString, QString> PrintFixture::printed_documents()
{
    QMap<QString, QString> texts;
    for (const QString &file : QDir(check_folder()).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
        QProcess tool;
        // The final "-" sends the text to standard output, where it is read below.
        tool.start("pdftotext", {"-layout", check_folder() + "/" + file, "-"});
        tool.waitForFinished(30000);
        texts[file] = QString::fromUtf8(tool.readAllStandardOutput());
    }
    return texts;
}
