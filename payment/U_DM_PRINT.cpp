/*
 * Prints order documents, tickets and slips, either through a report template or line by line on
 * the ATOL register. Most print methods hand a callback to run_document(), which holds
 * document_lock while the callback loads, fills and prints the one shared report. The callback
 * returns an outcome, and finish() writes its journal entry and shows its message once the lock is
 * free. Order data comes from the print queries as a header record and a set of lines. A failed
 * optional block is logged and the rest of the document still prints, while kitchen tickets are
 * marked as printed one printer at a time.
 */
#include "payment/U_DM_PRINT.h"

#include "core/base/FormatSettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/U_ORDER_SLOTS.h"
#include "payment/CustomerDisplay.h"
#include "payment/OrderPrintQueries.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportPrinters.h"

#include <QDateTime>

#include <cmath>
#include <functional>
#include <exception>

// The slot lambdas read this pointer when they are called, not when they are registered, so it
// must be set before the first print call.
TDM_PRINT *DM_PRINT = nullptr;
int non_fiscal_payment = 0;

namespace {

const QString bill_failure = QStringLiteral("Печать счета на оплату! ");
const QString prepay_failure = QStringLiteral("Печать чека об предоплате! ");
// The exact status text the ATOL register must give before anything is sent to it; another text is
// logged as the reason and nothing prints.
const QString atol_ok = QStringLiteral("checkFR_OK");
constexpr int atol_line_width = 32;

// QSqlRecord gives an invalid value for a column it doesn't have, so a misspelt name isn't
// reported here. Templates, register lines and journal share this conversion, which keeps one
// value looking the same in all three.
QString text_of(const QSqlRecord &record, const QString &column)
{
    return reportValueText(record.value(column));
}

// Text that isn't a number, empty text included, counts as 0, so the sums built on it are treated
// as absent. The parse expects a dot: "12.5" gives 12.5.
double number_of(const QSqlRecord &record, const QString &column)
{
    return text_of(record, column).toDouble();
}

// SQLite hands a date-time back as its text; the templates print a date-time in one form on both kinds.
QVariant date_time_of(const QSqlRecord &record, const QString &column)
{
    return reportDateTime(record.value(column));
}

// With paper_58 set, "schet" becomes reports/schet_58.fr3, otherwise reports/schet.fr3. A template
// that goes through here therefore needs both files.
QString template_path(const QString &name)
{
    return program_dir + "/reports/" + name + (paper_58 ? "_58.fr3" : ".fr3");
}

// The order's header row; an empty record for an order that has none.
QSqlRecord header_of(int order_id, const QSqlDatabase &con)
{
    // Callers test isEmpty() to recognise a missing order. A row that was found has columns, so it
    // isn't empty even when its values are null.
    QSqlQuery query = order_header_print_sql(order_id, con);
    return query.next() ? query.record() : QSqlRecord();
}

// The journal's list of line groups: "item" X count, one a line.
QString journal_lines(const ReportData &lines)
{
    const int name = lines.column("item_name");
    const int count = lines.column("count");
    QString text;
    for (const QVariantList &row : lines.rows)
        text += "\"" + reportValueText(row[name]) + "\" X " + reportValueText(row[count]) + "\r\n";
    return text;
}

// The title has to end in "№", because the order number is joined to it without a space.
QString journal_head(const QString &title, const QSqlRecord &header)
{
    return title + text_of(header, "id_out") + " - " + workplace_name;
}

// One partial step of a document: its failure goes to the screen log under its text and the document goes on.
template <typename Step> void partial(const QString &failure_text, Step step)
{
    // Variables that the step set before it threw stay in the report, so a block can print partly
    // filled. Steps that depend on each other belong in the same call.
    try {
        step();
    } catch (const std::exception &error) {
        report_error(failure_text, error);
    }
}

// A step whose failure the document goes on without; the failure still leaves its line in the screen log.
template <typename Step> void quietly(Step step)
{
    try {
        step();
    } catch (const std::exception &error) {
        report_error(error);
    }
}

// The ATOL register stands in for the printer: which_fr_use 2 or 3 and the option useFRLikePrinter on.
bool atol_as_printer(const QSqlDatabase &con)
{
    // The option is looked up only when which_fr_use is 2 or 3, so other setups skip that call.
    return (which_fr_use == 2 || which_fr_use == 3) && DM_BASE->get_option("useFRLikePrinter", "0", con) == "1";
}

// "left......right", 32 characters wide unless the two are that long already.
QString dotted_line(const QString &left, const QString &right)
{
    // "2 x 500 = " has 10 characters and "1000" has 4, which leaves 18 dots. For a pair longer
    // than the line, max() keeps the count at 0 and the text runs past 32 characters.
    const int dots = atol_line_width - int(left.size()) - int(right.size());
    return left + QString(std::max(dots, 0), '.') + right;
}

// Drops the sign, so -3 prints as 3; text that isn't a number becomes 0.
QString absolute_text(const QVariant &value)
{
    return reportValueText(std::fabs(reportValueText(value).toDouble()));
}

// A ticket's lines for the ATOL register: each kitchen's name between rules, then "n) item" and its count.
QStringList ticket_body(const ReportData &lines)
{
    const int name = lines.column("item_name");
    const int count = lines.column("count");
    const int division = lines.column("dvs_name");
    QStringList body;
    QString previous;
    // A heading is written whenever the kitchen differs from the row before, so the rows must
    // arrive grouped: A, A, B gives two headings, A, B, A gives three. Item numbers run on across
    // kitchens.
    for (int n = 0; n < lines.rows.size(); ++n) {
        const QVariantList &row = lines.rows[n];
        const QString kitchen = reportValueText(row[division]);
        // The n == 0 test gives the first row its heading even when its kitchen name is empty and
        // so equals the initial previous.
        if (n == 0 || kitchen != previous)
            body << QStringLiteral("--------------") << kitchen << QStringLiteral("--------------");
        previous = kitchen;
        body << QString::number(n + 1) + ") " + reportValueText(row[name]) << "Кол-во: " + reportValueText(row[count]);
    }
    return body;
}

// The journal's list of a ticket's lines: "item" X count; kitchen, one a line.
QString ticket_journal(const ReportData &lines)
{
    const int name = lines.column("item_name");
    const int count = lines.column("count");
    const int division = lines.column("dvs_name");
    QString text;
    for (const QVariantList &row : lines.rows)
        text += "\"" + reportValueText(row[name]) + "\" X " + reportValueText(row[count]) + "; "
                + reportValueText(row[division]) + "\r\n";
    return text;
}

}

// list_prn takes the installed printers at construction, and kitchen_printer() searches that list
// instead of asking the system again.
TDM_PRINT::TDM_PRINT(QObject *parent) : QObject(parent), list_prn(ReportPrinters::installed()) {}

// Bills use "pre", receipts "final", and "sub" is the fallback for kitchen tickets. An unknown
// role or an empty setting ends at the system's default printer.
QString TDM_PRINT::get_printer_by_role(const QString &role) const
{
    QString printer;
    if (role == "pre")
        printer = default_printer;
    else if (role == "final")
        printer = default_printer_final;
    else if (role == "sub")
        printer = default_printer_sub;
    return printer.isEmpty() ? ReportPrinters::defaultPrinter() : printer;
}

// Runs after document_lock is released. An empty text means there is nothing to do for that part:
// slips, for example, carry no journal text and so leave no entry.
void TDM_PRINT::finish(const TDocumentOutcome &outcome)
{
    if (!outcome.journal.isEmpty())
        write_journal(outcome.journal, outcome.journal_type);
    if (!outcome.message.isEmpty())
        show_message(outcome.message);
}

// failure_text decides who handles an error. With a text, the error becomes a message on screen
// and the call returns false; with an empty one, the exception goes on to the caller and finish()
// is skipped. log_failure matters only in the first case.
bool TDM_PRINT::run_document(const std::function<TDocumentOutcome()> &fill_and_print, const QString &failure_text,
                             bool log_failure)
{
    TDocumentOutcome outcome;
    {
        // The inner block ends the lock before finish(), so a message waiting on the screen
        // doesn't hold back another document that needs the shared report.
        QMutexLocker locked(&document_lock);
        try {
            outcome = fill_and_print();
        } catch (const std::exception &error) {
            // Rethrowing leaves the block, which also releases the lock. outcome was not assigned,
            // so nothing of the failed document reaches the journal.
            if (failure_text.isEmpty())
                throw;
            outcome.message = failure_text + error_text(error);
            if (log_failure)
                write_screen_log(outcome.message);
        }
    }
    finish(outcome);
    return outcome.printed;
}

// Passes an empty failure text so that run_document() rethrows, then logs the error here. The
// caller sees false and the user sees no message, which suits a slip that must not disturb the
// operation behind it.
bool TDM_PRINT::run_document_quietly(const std::function<TDocumentOutcome()> &fill_and_print)
{
    try {
        return run_document(fill_and_print, QString());
    } catch (const std::exception &error) {
        report_error(error);
        return false;
    }
}

// The last argument is ignored. In interface 4 with not_print_precheck_ff the bill is refused
// before the lock is taken or any data is read, and the result is the same false as for a failed
// print.
bool TDM_PRINT::print_order(int order_id, const QSqlDatabase &con, bool)
{
    if (current_interface == 4 && not_print_precheck_ff)
        return false;
    if (atol_as_printer(con))
        return run_document([&] { return print_on_atol(order_id, con, "pre"); }, bill_failure);
    return run_document([&] { return fill_and_print_bill(order_id, con); }, bill_failure);
}

// Unlike print_order(), the failure text is empty, so an exception reaches the caller, who has to
// handle it. point_inf appears only on the template receipt; the ATOL branch doesn't receive it.
bool TDM_PRINT::print_ord_pay(int order_id, const QSqlDatabase &con, const QString &point_inf, bool)
{
    if (atol_as_printer(con))
        return run_document([&] { return print_on_atol(order_id, con, "post"); }, QString());
    return run_document([&] { return fill_and_print_receipt(order_id, con, point_inf); }, QString());
}

bool TDM_PRINT::printPrepay(int order_id, const QSqlDatabase &con)
{
    return run_document([&] { return fill_and_print_prepay(order_id, con); }, prepay_failure);
}

// Bypasses run_document(): errors go straight to the caller and no message is shown. It still
// takes document_lock first and the register's lock second, the same order as the other ATOL
// paths, which keeps the two from blocking each other.
bool TDM_PRINT::print_order_on_ATOL(int order_id, const QSqlDatabase &con, bool, const QString &type_)
{
    QMutexLocker locked(&document_lock);
    return print_on_atol(order_id, con, type_).printed;
}

// Common to the bill, the receipt and the prepayment slip, so the three templates must use the
// same variable and memo names. The report has to be loaded before this call.
void TDM_PRINT::fill_order_head(const QSqlRecord &header)
{
    report.setVariable("restname", text_of(header, "rest_name"));
    report.setVariable("numschet", text_of(header, "id_out"));
    report.setVariable("dtdate", date_time_of(header, "dt_open"));
    report.setVariable("waiter", text_of(header, "employee_name"));
    report.setVariable("client", text_of(header, "client_name"));
    const QString table = text_of(header, "table_name");
    // An order without a table hides both memos instead of printing a label with nothing beside
    // it.
    if (table.isEmpty()) {
        report.hide("memo19");
        report.hide("memo27");
    } else
        report.setVariable("table", table);
    if (print_guest_count == 1)
        partial("Произошла ошибка при печати количества гостей! ", [&] {
            report.show("memo36");
            report.show("memo37");
            // The count is rounded to a whole number, so a stored 2.0 prints as "2".
            report.setVariable("guest_count", QString::number(std::lround(number_of(header, "guest_count"))));
        });
}

// clear_label differs by template: memo1 on the bill, memo28 on the receipt. The sum before
// service and discount is printed only when one of them changes it. With 1000 and no extras just
// the total appears; with 100 of service the paper shows 1000, the service and then 1100.
void TDM_PRINT::fill_sums(const QSqlRecord &header, const QString &clear_label)
{
    const double service = number_of(header, "service_sum");
    const double discount = number_of(header, "discount_sum");
    if (service == 0 && discount == 0) {
        report.hide(clear_label);
        report.hide("memo7");
    } else
        report.setVariable("clearsum", format_number(text_of(header, "clear_sum")));
    if (service != 0) {
        report.setVariable("servicesum", format_number(text_of(header, "service_sum")));
        report.setVariable("servicepercent", text_of(header, "service_percent") + "%");
    } else {
        report.hide("memo8");
        report.hide("memo9");
    }
    if (discount <= 0) {
        report.hide("memo10");
        report.hide("memo11");
    } else {
        report.setVariable("discountsum", format_number(text_of(header, "discount_sum")));
        quietly([&] {
            const double percent = number_of(header, "discount_percent");
            // A discount can have a sum but no percent: 50 with percent 0 prints the sum and a
            // blank in place of "0%".
            report.setVariable("discountpercent",
                               percent > 0 ? " " + text_of(header, "discount_percent") + "%" : QStringLiteral(" "));
        });
    }
    report.setVariable("totalsum", format_number(text_of(header, "total_sum")));
}

// Call this after fill_sums(), because it overwrites the percents set there. Lines with 10, 10 and
// 5 percent have no common value, so the variable becomes a blank; with 10 on every line the
// header's percent stays. The rows are returned so that the journal lists the same lines that were
// printed.
ReportData TDM_PRINT::attach_order_lines(int order_id, const QSqlDatabase &con)
{
    QSqlQuery query = order_lines_print_sql(order_id, con);
    const ReportData lines = ReportData::fromQuery(query);
    report.setDataSet("f_data_set", lines);
    for (const QString &percent : {QStringLiteral("disc_p"), QStringLiteral("serv_p")}) {
        const int column = lines.column(percent);
        // rows.first() is reached only inside the loop over the rows, so an order without lines
        // doesn't touch it.
        for (const QVariantList &row : lines.rows)
            if (reportValueText(row[column]) != reportValueText(lines.rows.first()[column])) {
                report.setVariable(percent == "disc_p" ? "discountpercent" : "servicepercent", " ");
                break;
            }
    }
    return lines;
}

// For documents whose printer follows from their role. Kitchen tickets call prepare_and_print_on()
// directly, since their printer comes from the kitchen's own settings.
void TDM_PRINT::prepare_and_print(const QString &role, const QString &copy_ending, const QString &document_name)
{
    prepare_and_print_on(get_printer_by_role(role), copy_ending, document_name);
}

// file stays empty for a real printer. For a printer that writes files, copy_ending is used when
// save_loc_check is 1 and the document has one, so a bill gets "_PrePay.pdf"; otherwise the ending
// is derived from the printer and the template.
void TDM_PRINT::prepare_and_print_on(const QString &printer, const QString &copy_ending,
                                     const QString &document_name)
{
    const PreparedReport prepared = report.prepare();
    QString file;
    if (ReportPrinters::isFilePrinter(printer))
        file = ReportPrinters::checkFilePath(get_documents_folder(),
                                             save_loc_check == 1 && !copy_ending.isEmpty()
                                                 ? copy_ending
                                                 : ReportPrinters::documentEnding(printer, report.file()));
    ReportPrinters::print(prepared, printer, file, document_name);
}

// The optional blocks are separate partial() calls, so a failure in the note, for instance, still
// leaves the sums on paper. Errors in loading, the head, the lines or printing itself stop the
// bill and reach run_document().
TDM_PRINT::TDocumentOutcome TDM_PRINT::fill_and_print_bill(int order_id, const QSqlDatabase &con)
{
    report.load(template_path("schet"));
    const QSqlRecord header = header_of(order_id, con);
    // No such order: the default outcome means not printed, with no message and no journal entry.
    if (header.isEmpty())
        return {};
    fill_order_head(header);
    partial("Произошла ошибка при печати сервисных сумм! ", [&] {
        fill_sums(header, "memo1");
        report.setVariable("infrow", text_of(header, "info_string"));
    });
    partial("Произошла ошибка при печати примечания! ",
            [&] { report.setVariable("note", text_of(header, "note")); });
    partial("Произошла ошибка при печати доп информации о клиенте! ", [&] {
        // Hidden first and shown again only once the text is complete, so a failure in between
        // leaves no empty or half-built client block.
        report.hide("memo20");
        QString client_inf;
        if (preorder_client_inf) {
            const QStringList parts = {text_of(header, "adr"), text_of(header, "tel"), text_of(header, "client_info")};
            if (!parts[0].isEmpty())
                client_inf += "Адрес: " + parts[0] + "\r\n";
            if (!parts[1].isEmpty())
                client_inf += "Телефон: " + parts[1] + "\r\n";
            if (!parts[2].isEmpty())
                client_inf += "Доп. инф.: " + parts[2];
        }
        if (preorder_client_sum) {
            QSqlQuery sum = run_query(con, "SELECT SUM(summa) FROM r_client_sum WHERE clientid=? AND idap=?",
                                      {header.value("client_id"), point_id});
            const double accumulated = sum.next() ? sum.value(0).toDouble() : 0;
            if (accumulated != 0)
                client_inf += "\r\nСумма накоплений клиента: " + format_number(reportValueText(accumulated));
        }
        if (!client_inf.isEmpty()) {
            report.show("memo20");
            report.setVariable("client_inf", client_inf);
        }
    });
    // Must stay after the sums block, since it may blank the percents that fill_sums() has set.
    const ReportData lines = attach_order_lines(order_id, con);
    prepare_and_print("pre", "_PrePay.pdf", "Счет №" + text_of(header, "id_out"));
    // Built only after printing returned, so a bill that threw on the way leaves no journal entry.
    return {true, QString(),
            journal_head("Печать счета на оплату №", header) + "\r\nСодержимое:\r\n" + journal_lines(lines),
            jt_print_bill};
}

// Follows the bill's sequence and adds payment, loyalty, points, tax and online fiscal data. Most
// additions are guarded on their own, so a failing one is logged while the receipt still prints.
TDM_PRINT::TDocumentOutcome TDM_PRINT::fill_and_print_receipt(int order_id, const QSqlDatabase &con,
                                                              const QString &point_inf)
{
    report.load(template_path("fiscschet"));
    const QSqlRecord header = header_of(order_id, con);
    if (header.isEmpty())
        return {};
    fill_order_head(header);
    const QString pay_name = text_of(header, "pay_name");
    report.setVariable("typepay", pay_name);
    // A payment name of 20 characters keeps the template's size; from 21 on Memo26 is changed.
    if (pay_name.size() > 20)
        report.setSize("Memo26", 4);
    partial("Произошла ошибка при печати системы лояльности! ", [&] {
        // A plugin name of "0" counts as no plugin, just like an empty one.
        if (loyalty_plg && !loyalty_plugin_name.isEmpty() && loyalty_plugin_name != "0") {
            report.show("MemoLoyalty");
            report.setVariable("loyalty", loyalty_plugin_name);
        } else
            report.hide("MemoLoyalty");
    });
    partial("Произошла ошибка при печати списанных баллов ", [&] {
        if (!point_inf.isEmpty()) {
            report.show("memo42");
            report.show("memo43");
            report.setVariable("point_inf", point_inf);
        }
    });
    partial("Произошла ошибка при печати суммы! ", [&] {
        fill_sums(header, "memo28");
        report.setVariable("sumfromclient", format_number(text_of(header, "sum_from_client")));
        report.setVariable("cash", format_number(text_of(header, "cash")));
    });
    if (print_tax == 1)
        partial("Произошла ошибка при печати НДС! ", [&] {
            report.show("memo22");
            report.show("memo29");
            // The tax is already inside the total, so it is extracted and not added: at 12 percent
            // a total of 1120 gives 1120 / 112 * 12 = 120. The result is printed as a whole
            // number.
            const double tax = number_of(header, "total_sum") / (tax_percent + 100) * tax_percent;
            report.setVariable("tax", QString::number(std::nearbyint(tax), 'f', 0));
            report.setVariable("tax_percent", QString::number(tax_percent));
        });
    report.setVariable("infrow", text_of(header, "info_string"));
    quietly([&] { report.setVariable("note", text_of(header, "note")); });
    // The same column feeds the readable text and the bar image, so the two can't differ.
    quietly([&] {
        report.setVariable("barcode", text_of(header, "barcode"));
        report.setBarcodeData("barcode1", text_of(header, "barcode"));
    });
    partial("Ошибка при попытке напечатать информаци об ОФД Web Kassa!\r\n", [&] {
        // Only the memo's visibility depends on the register settings; the variables below are
        // filled in both cases.
        if (use_FR == 1 && which_fr_use == 99)
            report.show("memoOFD");
        else
            report.hide("memoOFD");
        report.setVariable("ofd_number", text_of(header, "ofd_number"));
        // Pairs of template variable and option name. A new field needs an entry here and the same
        // variable in the template.
        const QList<std::pair<QString, QString>> options = {{"ofd_dt", "web_kassa_last_time"},
                                                             {"ink", "web_kassa_ink"},
                                                             {"rnk", "web_kassa_rnk"},
                                                             {"znk", "web_kassa_factory_number"},
                                                             {"bin", "web_kassa_bin"}};
        for (const auto &[variable, option] : options)
            report.setVariable(variable, DM_BASE->get_option(option, QString(), con));
    });
    const ReportData lines = attach_order_lines(order_id, con);
    prepare_and_print("final", "_Pay.pdf", "Чек №" + text_of(header, "id_out"));
    return {true, QString(),
            journal_head("Печать счета об оплате №", header) + "\r\nСодержимое:\r\n" + journal_lines(lines),
            jt_print_receipt};
}

// One template serves both paper widths, so template_path() isn't used. No lines or sums block is
// filled, and the journal entry has the bill's type. Nothing here is wrapped in partial(), so any
// error reaches the user under prepay_failure.
TDM_PRINT::TDocumentOutcome TDM_PRINT::fill_and_print_prepay(int order_id, const QSqlDatabase &con)
{
    report.load(program_dir + "/reports/prePay.fr3");
    const QSqlRecord header = header_of(order_id, con);
    if (header.isEmpty())
        return {};
    fill_order_head(header);
    report.setVariable("typepay", text_of(header, "pay_name"));
    report.setVariable("sumfromclient", text_of(header, "sum_from_client"));
    report.setVariable("infrow", text_of(header, "info_string"));
    prepare_and_print("final", QString(), "Предоплата №" + text_of(header, "id_out"));
    return {true, QString(), journal_head("Печать чека об предоплате №", header), jt_print_bill};
}

// Prints the order as plain text lines, without a template. type_ "post" makes it a receipt by
// adding the payment lines; other values give the bill. The outcome has no journal text, so this
// path leaves no journal entry.
TDM_PRINT::TDocumentOutcome TDM_PRINT::print_on_atol(int order_id, const QSqlDatabase &con, const QString &type_)
{
    // Held until the cut, so that lines of another document using the same register can't land in
    // the middle of this one.
    QMutexLocker held(&DeviceDrivers::registerLock(DeviceDrivers::fprnM45));
    // The status is checked before drv_atol is dereferenced and before the order is read; a
    // register that isn't ready costs one log line and returns not printed.
    const QString status = getFR_ATOLstatus(drv_atol.get());
    if (status != atol_ok) {
        write_screen_log(status);
        return {};
    }
    const QSqlRecord header = header_of(order_id, con);
    if (header.isEmpty())
        return {};
    IFprnM45 &atol = *drv_atol;
    atol.setDeviceEnabled(true);
    // The driver prints whatever its caption holds, so each line needs both calls in this order.
    const auto print = [&atol](const QString &line) {
        atol.setCaption(line);
        atol.PrintString();
    };
    const QString rule = QStringLiteral("--------------");
    for (const QString &line : {text_of(header, "rest_name"), rule, "Счет №: " + text_of(header, "id_out"), rule,
                                "Дата: " + reportValueText(date_time_of(header, "dt_open")),
                                QStringLiteral("Сотрудник: "),
                                " " + text_of(header, "employee_name"), QStringLiteral("Клиент: "),
                                " " + text_of(header, "client_name"), rule, QStringLiteral("Товар"),
                                QStringLiteral("Цена*Кол-во=Сумма"), rule})
        print(line);
    QSqlQuery lines = order_lines_print_sql(order_id, con);
    // The try sits inside the loop, so an item that fails is logged and the next one still prints.
    // n grows all the same, which keeps the later numbers in step with the order.
    for (int n = 1; lines.next(); ++n)
        try {
            const QSqlRecord row = lines.record();
            print(QString::number(n) + ") " + text_of(row, "item_name"));
            // A count of 2, a price of 500 and a sum of 1000 print as "2 x 500 = ", 18 dots and
            // "1000". Count and sum lose their sign, the price doesn't.
            print(dotted_line(absolute_text(row.value("count")) + " x " + text_of(row, "price") + " = ",
                              absolute_text(row.value("summa"))));
        } catch (const std::exception &error) {
            report_error("FR LIGHT SHTRIH: печать товара ", error);
        }
    QStringList tail = {rule, "ВСЕГО: " + format_number(text_of(header, "clear_sum"))};
    // Here the percent decides whether service and discount appear, whereas fill_sums() goes by
    // their sums. The sum before them is printed in any case.
    if (number_of(header, "service_percent") > 0)
        tail << "Обслуживание: " + text_of(header, "service_percent") + "%:"
                    + format_number(text_of(header, "service_sum"));
    if (number_of(header, "discount_percent") > 0)
        tail << "Скидка: " + text_of(header, "discount_percent") + "%:"
                    + format_number(text_of(header, "discount_sum"));
    tail << "ИТОГ: " + format_number(text_of(header, "total_sum"));
    // The header column "cash" is printed as the change given back, next to the sum received from
    // the client.
    if (type_ == "post")
        tail << "СУММА ОТ КЛИЕНТА: " + format_number(text_of(header, "sum_from_client"))
             << "СДАЧА: " + format_number(text_of(header, "cash"));
    // The three empty strings print as blank lines, leaving space between the last text and the
    // cut.
    tail << rule << text_of(header, "info_string") << rule << "Сформировано Kumbrex" << QString() << QString()
         << QString();
    for (const QString &line : tail)
        print(line);
    atol.FullCut();
    TDocumentOutcome printed;
    printed.printed = true;
    return printed;
}

// Shared by the small slips. It takes no lock itself, so it has to run inside a run_document()
// callback. template_file is a complete path, which lets the caller choose between template_path()
// and a fixed file.
TDM_PRINT::TDocumentOutcome TDM_PRINT::print_slip(const QString &template_file,
                                                  const QList<std::pair<QString, QVariant>> &variables,
                                                  const QString &role, const QString &document_name,
                                                  const ReportData &lines)
{
    report.load(template_file);
    for (const auto &[name, value] : variables)
        report.setVariable(name, value);
    report.setDataSet("f_data_set", lines);
    prepare_and_print(role, QString(), document_name);
    TDocumentOutcome printed;
    printed.printed = true;
    return printed;
}

// Only "add" gives a deposit slip; any other type_ prints as a withdrawal.
bool TDM_PRINT::print_cash_operation(const QString &type_, const QString &org, const QString &client,
                                     const QString &value, const QString &employee, const QString &comment,
                                     const QString &number, const QString &type_in_out)
{
    const QString type = type_ == "add" ? QStringLiteral("Поступление") : QStringLiteral("Изъятие");
    // The till operation stands without its slip.
    return run_document_quietly([&] {
        return print_slip(program_dir + "/reports/cash_in_out.fr3",
                          {{"type", type}, {"org", org}, {"type_in_out", type_in_out}, {"number", number},
                           {"employee", employee}, {"client", client}, {"value", value}, {"comment", comment},
                           {"dt", date_time_to_str(QDateTime::currentDateTime())}},
                          "final", type + " №" + number);
    });
}

// A client or employee that isn't found leaves its name empty and the slip still prints. The final
// true sends a failure to the screen log as well as to the user.
bool TDM_PRINT::print_depositadd(const QString &Aemployee_id, const QString &Aclient_id, const QString &Avalue,
                                 const QSqlDatabase &con)
{
    return run_document([&] {
        QSqlQuery client = run_query(con, "SELECT name FROM s_clients WHERE id=?", {Aclient_id});
        const QString client_name = client.next() ? client.value(0).toString() : QString();
        QSqlQuery employee = run_query(con, "SELECT name FROM s_employee WHERE id=?", {Aemployee_id});
        const QString employee_name = employee.next() ? employee.value(0).toString() : QString();
        return print_slip(template_path("depositAdd"),
                          {{"fio", client_name}, {"employ", employee_name}, {"depos", Avalue},
                           {"dtime", date_time_to_str(QDateTime::currentDateTime())}, {"wpoint", point_name},
                           {"wuser", workplace_name}},
                          "pre", "Пополнение депозита");
    }, QStringLiteral("Ошибка печати чека пополнения депозита! "), true);
}

// Prints from its two arguments alone, with no order read from the database. Asum goes out as
// passed, so the caller does the formatting.
bool TDM_PRINT::print_qrcode(const QString &Aqrcode, const QString &Asum)
{
    return run_document([&] {
        report.load(template_path("qrPay"));
        report.setVariable("all_sum", Asum);
        report.setBarcodeData("Barcode2D1", Aqrcode);
        prepare_and_print("pre", QString(), "QR код на оплату");
        TDocumentOutcome outcome;
        outcome.printed = true;
        return outcome;
    }, QStringLiteral("Ошибка печати QR кода (счета на оплату)! "), true);
}

// "sub" prints tickets for ordered items, any other type_ prints refusals. The failure text can be
// empty because fill_and_print_tickets() turns its own exceptions into an outcome message.
bool TDM_PRINT::print_sub_ord(int order_id, const QSqlDatabase &con, const QString &type_)
{
    return run_document([&] { return fill_and_print_tickets(order_id, con, type_ == "sub"); }, QString());
}

// Tries the stored name, then its last part, then the "sub" role, and logs each miss. A match
// ignores case and returns the name as the system spells it, not as the settings do.
QString TDM_PRINT::kitchen_printer(const QString &sysname) const
{
    const auto installed = [this](const QString &name) {
        for (const QString &printer : list_prn)
            if (printer.compare(name, Qt::CaseInsensitive) == 0)
                return printer;
        return QString();
    };
    QString printer = sysname;
    if (installed(printer).isEmpty()) {
        write_screen_log("Принтер: \"" + sysname + "\" не найден в системе!");
        // Cuts a network path down to the printer's name: "\\HOST\Kitchen" becomes "Kitchen".
        // Without a backslash lastIndexOf() gives -1, so mid(0) keeps the whole name.
        printer = sysname.mid(sysname.lastIndexOf('\\') + 1);
        write_screen_log("Попытка найти принтер:\"" + printer + "\" системе!");
    }
    const QString found = installed(printer);
    if (!found.isEmpty())
        return found;
    write_screen_log("Использовался принтер по умолчанию! Не найден \"" + printer + "\" в системе!");
    return get_printer_by_role("sub");
}

// Goes printer by printer: read the lines, print the ticket, mark its lines. The mark comes after
// printing, so a ticket that fails isn't lost. The result is true once at least one ticket was
// both printed and marked.
TDM_PRINT::TDocumentOutcome TDM_PRINT::fill_and_print_tickets(int order_id, const QSqlDatabase &con, bool kitchen)
{
    // Declared outside the try, so if a later printer throws, the tickets that already went out
    // still count as printed and the message is added to that outcome.
    TDocumentOutcome outcome;
    try {
        report.load(template_path(kitchen ? "subschet" : "unsubschet"));
        QSqlQuery header_query = kitchen_header_print_sql(order_id, con);
        if (!header_query.next())
            return {};
        const QSqlRecord header = header_query.record();
        // No statement may stay open over the marks below: on SQLite an open read pins its snapshot, and a write by
        // another connection meanwhile makes the mark fail at once instead of waiting.
        header_query.finish();
        const QString id_out = text_of(header, "id_out");
        const QVariant item_dt = date_time_of(header, "item_dt");
        // The ATOL form of the ticket's head, built from the same header record as the template
        // variables below.
        const QStringList head = {(kitchen ? "Подказакник для №: " : "Отказник для №: ") + id_out,
                                  "Дата: " + reportValueText(item_dt), QStringLiteral("Сотрудник: "),
                                  " " + text_of(header, "employee_name"), "Стол: " + text_of(header, "table_name")};
        report.setVariable("numschet", id_out);
        report.setVariable("dtdate", item_dt);
        // The waiter field is reused for the client, so its label has to change along with it. The
        // ATOL head keeps the employee.
        if (sub_order_emp_client) {
            report.setText("memo16", QStringLiteral("Клиент:"));
            report.setVariable("waiter", text_of(header, "client_name"));
        } else
            report.setVariable("waiter", text_of(header, "employee_name"));
        report.setVariable("table", text_of(header, "table_name"));
        if (print_guest_count == 1)
            partial("Произошла ошибка при печати количества гостей! ", [&] {
                report.show("memo36");
                report.show("memo37");
                report.setVariable("guest_count", text_of(header, "guest_count"));
            });
        // Read once before the loop, so all tickets of one call go out the same way.
        const bool on_atol = atol_as_printer(con);
        ReportData last;
        QSqlQuery printers_query = kitchen_printers_print_sql(order_id, con);
        const ReportData printers = ReportData::fromQuery(printers_query);
        for (const QVariantList &kitchen_printer_row : printers.rows) {
            const int printer_id = kitchen_printer_row.value(0).toInt();
            QSqlQuery lines_query = kitchen ? kitchen_lines_print_sql(order_id, printer_id, con)
                                            : refusal_lines_print_sql(order_id, printer_id, con);
            const ReportData lines = ReportData::fromQuery(lines_query);
            // A printer of this order may have no lines of the requested kind; it gets no empty
            // ticket.
            if (lines.rows.isEmpty())
                continue;
            report.setDataSet("f_data_set", lines);
            const QString printer = kitchen_printer(kitchen_printer_row.value(1).toString());
            // A ticket that did not go out leaves its lines for the next call, or the kitchen never gets them.
            if (on_atol) {
                report.prepare();
                if (!print_sub_ord_on_ATOL(head, ticket_body(lines)))
                    continue;
            } else
                prepare_and_print_on(printer, QString(), "Подзаказник №" + id_out);
            // If marking fails, the ticket is already on paper but its lines stay unmarked. The
            // user is told, the ticket isn't counted as printed, and the loop goes on to the next
            // printer.
            try {
                // The sign of the quantity separates the two kinds: a line of 2 is marked by a
                // kitchen ticket, a line of -1 by a refusal. The subselect limits the mark to
                // kitchens of this printer, so other printers' lines keep waiting for their own
                // ticket.
                run_query(con,
                          "UPDATE t_order SET printed=1 WHERE orderid=? AND "
                              "printerid IN (SELECT id FROM s_subdivision WHERE printerid=?) AND "
                              + QString(kitchen ? "quantity>0" : "quantity<0"),
                              {order_id, printer_id});
            } catch (const std::exception &error) {
                outcome.message = "Не получилось установить флаг \"распечатан\" у товаров при печати подзаказника! "
                                  "\r\n" + error_text(error);
                write_screen_log(error_text(error));
                continue;
            }
            outcome.printed = true;
            last = lines;
        }
        // With no ticket marked the journal text stays empty, and finish() then writes no entry.
        if (!last.rows.isEmpty())
            outcome.journal = "Печать подзаказника счета №" + id_out + "\r\nСодержимое: \r\n" + ticket_journal(last);
        outcome.journal_type = jt_print_ticket;
    } catch (const std::exception &error) {
        outcome.message = "Произошла ошибка при печати подзаказника\\отказника, предупредите повара! " + error_text(error);
        write_screen_log(outcome.message);
    }
    return outcome;
}

// Returning false makes the caller leave the lines unmarked for another attempt. The register's
// lock is taken per ticket, so other work on the register can come between two tickets but not
// inside one.
bool TDM_PRINT::print_sub_ord_on_ATOL(const QStringList &head, const QStringList &body)
{
    QMutexLocker held(&DeviceDrivers::registerLock(DeviceDrivers::fprnM45));
    const QString status = getFR_ATOLstatus(drv_atol.get());
    if (status != atol_ok) {
        write_screen_log(status);
        return false;
    }
    IFprnM45 &atol = *drv_atol;
    atol.setDeviceEnabled(true);
    for (const QStringList &part : {head, body, QStringList{"--------------", "Сформировано Kumbrex", "", "", ""}})
        for (const QString &line : part) {
            atol.setCaption(line);
            atol.PrintString();
        }
    atol.FullCut();
    return true;
}

// Connects the order code's slots to this module. The lambdas forward to DM_PRINT and capture
// nothing, so they stay valid for the whole run. The print_note flag is passed on, though the
// print methods ignore it.
void register_print_slots()
{
    show_on_display_slot = show_on_display;
    getFR_PORTstatus_slot = [] { return DM_PRINT->getFR_PORTstatus(); };
    // print_fiscal_check() reports through an output argument; the slot turns that into its return
    // value.
    print_fiscal_check_slot = [](int order_id, const QString &operation) {
        QString result;
        DM_PRINT->print_fiscal_check(order_id, operation, result);
        return result;
    };
    print_order_slot = [](int order_id, const QSqlDatabase &con, bool print_note) {
        return DM_PRINT->print_order(order_id, con, print_note);
    };
    print_ord_pay_slot = [](int order_id, const QSqlDatabase &con, const QString &point_inf, bool print_note) {
        return DM_PRINT->print_ord_pay(order_id, con, point_inf, print_note);
    };
    printPrepay_slot = [](int order_id, const QSqlDatabase &con) { return DM_PRINT->printPrepay(order_id, con); };
    print_sub_ord_slot = [](int order_id, const QSqlDatabase &con, const QString &type_) {
        return DM_PRINT->print_sub_ord(order_id, con, type_);
    };
    print_doc_request_slot = [](const QString &req_num, const QString &client_name, const doc_request_table &lines,
                                const order_header_struct &header) {
        DM_PRINT->print_doc_request(req_num, client_name, lines, header);
    };
}
