#pragma once

#include <QString>

// A delivered item missing from the local catalogue, created in the back office from a name, a barcode and a price
// and written into the local s_items at once.
namespace NewGoodsItem {

struct TOutcome
{
    enum Kind { Created, NameExists, BarcodeExists, Refused, NotWritten, Failed };
    Kind kind = Failed;
    QString message;   // the text to show
    int item_id = 0;   // the new item, for Created
};

// Refuses a name contained in any item's name or article and a barcode an item has (an empty one is not tested);
// otherwise asks the back office and inserts the row it answers.
TOutcome save(const QString &name, const QString &barcode, const QString &price);

// The largest item id of the local catalogue: the item just written.
int last_item_id();
// The name of an item of the local catalogue, empty when there is none.
QString item_name(int item_id);

}
