#include "payment/U_DM_PRINT.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_SALES.h"
#include "platform/report/ReportTemplate.h"

#include <cmath>
#include <exception>
#include <optional>

// The print module's request document, item labels and session barcode tickets.

namespace {

QString report_file(const QString &name)
{
    return program_dir + "/reports/" + name + ".fr3";
}

// The template of a label type: 0 the plain label, 1 with description and old price, 2 the small one.
QString sticker_template(int rg_type)
{
    switch (rg_type) {
    case 0:
        return report_file("sticker");
    case 1:
        return report_file("sticker_desc_price");
    case 2:
        return report_file("sticker_small");
    default:
        throw ReportError("Неизвестный тип этикетки: " + QString::number(rg_type));
    }
}

// What a label shows of an item.
struct TLabel
{
    QString barcode;
    QString item_name;
    double price = 0;
    QString descr;
    QString articul;
    double old_price = 0;

    ReportData data() const
    {
        ReportData data;
        data.columns = {"barcode", "item_name", "price", "descr", "articul_", "old_price"};
        data.rows << QVariantList{barcode, item_name, price, descr, articul, old_price};
        return data;
    }
};

// The label of an s_items id (type_ "items", its main barcode) or of an s_shtrih id (its barcode); none for an
// unknown id. The price is the item's price of the type in force now, else its menu price (the first position) or,
// at a point without a menu, its own price.
std::optional<TLabel> read_label(int b_id, const QString &type_, int price_id)
{
    const QString columns = QStringLiteral("i.id, i.name, i.price, i.description, i.articul");
    QSqlQuery row = type_ == "items"
                        ? run_query(DM_BASE->dbConnect(),
                                    "SELECT " + columns + ", i.mainShtrih FROM s_items i WHERE i.id = ?", {b_id})
                        : run_query(DM_BASE->dbConnect(),
                                    "SELECT " + columns
                                        + ", sh.shtrih FROM s_shtrih sh JOIN s_items i ON i.id = sh.itemid "
                                          "WHERE sh.id = ?",
                                    {b_id});
    if (!row.next())
        return std::nullopt;
    const int item_id = row.value(0).toInt();
    double base_price = row.value(2).toDouble();
    if (!use_items_as_menu) {
        order_table_struct line;
        get_menu_item(item_id, line);
        base_price = line.price;
    }
    TLabel label;
    label.item_name = row.value(1).toString();
    label.price = get_price_of_type(item_id, price_id, base_price);
    label.descr = row.value(3).toString();
    label.articul = row.value(4).toString();
    label.barcode = row.value(5).toString();
    label.old_price = get_price_of_type(item_id, old_price_id, 0);
    return label;
}

}

bool TDM_PRINT::print_doc_request(const QString &req_num, const QString &client_name, const doc_request_table &mem,
                                  const order_header_struct &header)
{
    // The back office holds the request already: the caller tells the user the paper failed and goes on.
    return run_document([&] {
        ReportData lines;
        lines.columns = {"item_name", "count", "price", "summa"};
        for (const doc_request_line &line : mem)
            lines.rows << QVariantList{line.item_name, line.count, line.price, line.summa};
        return print_slip(report_file("doc_request"),
                          {{"numschet", req_num}, {"client", client_name}, {"waiter", current_emp_name},
                           {"clearsum", reportValueText(header.total_sum)}},
                          "final", "Заявка №" + req_num, lines);
    }, QString());
}

bool TDM_PRINT::print_sticker(int b_id, const QString &type_, const QString &printer_name, int rg_type,
                              int page_count, int price_id)
{
    return run_document([&] {
        const std::optional<TLabel> label = read_label(b_id, type_, price_id);
        if (!label)
            return TDocumentOutcome();
        report.load(sticker_template(rg_type));
        report.setDataSet("f_data_set", label->data());
        report.setVariable("item_name", label->item_name);
        report.setVariable("price", label->price);
        if (rg_type != 2) {
            report.setVariable("articul", label->articul);
            report.setVariable("descr", label->descr);
        }
        if (rg_type == 1)
            report.setVariable("old_price", std::trunc(label->old_price) != 0
                                                ? "Старая цена:" + reportValueText(label->old_price)
                                                : QString());
        try {
            report.setBarcodeData("barcode", label->barcode);
        } catch (const std::exception &error) {
            // The label goes out with its texts.
            report_error(error);
        }
        if (page_count > 0)
            report.setPageCopies("Page1", page_count);
        prepare_and_print_on(printer_name, QString(), "Этикетка " + label->item_name);
        TDocumentOutcome printed;
        printed.printed = true;
        return printed;
    }, QString());
}

bool TDM_PRINT::print_tarif_barcode(int orderid)
{
    return run_document([&] {
        QSqlQuery order = run_query(DM_BASE->dbConnect(), "SELECT idout, note, barcode FROM d_order WHERE id = ?",
                                    {orderid});
        if (!order.next())
            return TDocumentOutcome();
        report.load(report_file("tarif_barcode"));
        report.setVariable("orderid", order.value(0).toString());
        report.setVariable("note", order.value(1).toString());
        TDocumentOutcome outcome;
        try {
            report.setBarcodeData("BarCode", order.value(2).toString());
        } catch (const std::exception &error) {
            outcome.message = "Ошибка при печати штрихкода сессии! " + error_text(error);
        }
        prepare_and_print("final", QString(), "Сессия №" + order.value(0).toString());
        outcome.printed = true;
        return outcome;
    }, QString());
}
