#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class QStandardItemModel;

// The goods browser of the backroom screens over s_items: one group level, or the items a search finds in all
// groups. Its rows live in a model whose header names the columns (id, parentid, isgroup, itemid, name, barcode,
// price, weight, isservice, idout, measurement), so the order store can put a price type's prices in.
namespace ItemBrowser {

enum TSearchType { ByName = 0, ByBarcode = 1, ByPlu = 2, ByCode = 3 };

constexpr int search_limit = 60;

// An empty model with the browser's columns.
void prepare(QStandardItemModel &model);
// Lays the found rows into the model under ".." and the path down to parentid, with the prices of the chosen type
// over them; nothing found leaves the model untouched. path_last is the last column of those two kinds of rows.
bool show_found(QStandardItemModel &model, int parentid, const QList<QVariantList> &found_rows, int price_type,
                const QVariant &path_last);

// Fills the model for a group (".." and the path rows first unless it is the top level) or for a search text;
// answers false and leaves the model as it was when nothing is found. Raises on a database error.
bool fill(QStandardItemModel &model, int parentid, TSearchType type, const QString &text, int price_type);
// Fills the model with the one item of that id; false when there is none.
bool fill_item(QStandardItemModel &model, int item_id, int price_type);

// Whether a usable item has a name or article containing the text (kind ByName) or the barcode as its main or an
// extra one (kind ByBarcode); false for an empty text.
bool item_exists(TSearchType kind, const QString &text);

// The value of a column of a row.
QVariant value(const QStandardItemModel &model, int row, const QString &column);

}
