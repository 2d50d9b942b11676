#pragma once

#include "backroom/ItemBrowser.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QStandardItemModel;

// The data side of the packing workplace and the label printing screen: the goods browser of the point (its menu
// when it has one), the weight label's barcode and print, shelf labels, and the stock count by scanned barcodes.
namespace Packing {

// The menu price of the item "i" at its first position of a menu (bound as the one value), NULL outside it.
inline const QString menu_price_sql =
    QStringLiteral("(SELECT tmi.price FROM t_menu_items AS tmi WHERE tmi.menuid = ? AND tmi.itemid = i.id ORDER BY "
                   "tmi.id LIMIT 1)");

// The goods browser: the goods-receipt browser on a point without a menu, else the point's menu positions with the
// same columns, search kinds and answers (false and the model untouched when nothing is found). Raises on a
// database error.
bool fill_browser(QStandardItemModel &model, int parentid, ItemBrowser::TSearchType type, const QString &text,
                  int price_type);

// The price types: a first row of id 0 with that name, then s_prices_types.
QList<QPair<int, QString>> price_types(const QString &first_name);

// The weight label's EAN-13 code: prefix, the item code in five digits, grams (weighed) or the count in five
// digits, the check digit. A code or quantity that does not fit, or a quantity that is no number above 0, leaves
// the code empty and says why in error (a quantity that is no number above 0 answers no_quantity).
struct TLabelCode
{
    QString code;
    QString error;
    bool no_quantity = false;
};
TLabelCode weight_label_code(const QString &prefix, const QString &idout, const QString &quantity, bool weighed);

// Prints the weight label from reports/sticker_weight.fr3 on the printer; answers the error of the barcode object
// when the template has none (the label is printed all the same). Raises when the template or the print fails.
QString print_weight_label(const QString &item_name, const QString &price, const QString &weight, double sum,
                           const QString &code, const QString &printer);

// One row of the shelf-label list.
struct TShelfLabel
{
    QString itemid;
    QString name;
    QString quantity;
    QString barcode;
};
// DM_PRINT.print_sticker's signature: b_id, kind, printer, label type, copies, price type.
using TStickerPrinter =
    std::function<bool(int b_id, const QString &type_, const QString &printer, int rg_type, int count, int price_id)>;
// The kind ("items", "shtrih") and id of a barcode; an empty kind when neither table knows it.
QPair<QString, int> sticker_source(const QString &barcode);
// Prints each row with a barcode and a count above 0; answers the messages of the rows that failed or were skipped.
QStringList print_shelf_labels(const QList<TShelfLabel> &rows, const QString &printer, int rg_type, int price_id,
                               const TStickerPrinter &print);

// The label printing screen's price types: "Карточка товара" (id 0) and the point's selling price type.
QList<QPair<int, QString>> sale_price_types();

// An item of the label printing list.
struct TStickerItem
{
    int id = 0;
    QString name;
    QString descr;
    double price = 0;
};
constexpr int sticker_item_limit = 50;
// The items, each once, by name: with a price type (id above 0) only those priced by it, at that price; else at the
// point's menu price (its own price on a point without a menu). A search text is part of the name or of a main or
// extra barcode. Raises on a database error.
QList<TStickerItem> sticker_items(int price_type, const QString &search);

// A barcode of an item: "items" with the s_items id for the main one, "shtrih" with the s_shtrih id for an extra one.
struct TStickerBarcode
{
    QString barcode;
    QString table_type;
    int b_id = 0;
};
QList<TStickerBarcode> sticker_barcodes(int item_id);

// The shown row of the stock count.
struct TCountRow
{
    QString id;        // the r_items_quantity row
    QString item_id;   // empty for a code of no item
    QString name;
    int quantity = 0;
    QString barcode;
    bool shown = false;
};
// Counts one scan of the code: one row per known item (per code for a code of no item). Raises on a database error.
TCountRow count_scan(const QString &barcode);
// Adds the step to the shown row's count unless that would take it below 0; answers the row read anew.
TCountRow change_count(const TCountRow &row, int step);

}
