/*
 * Runs the goods browser of the editor: it fills the grid by group or search, offers to create
 * what was not found, and turns the chosen item into a receipt line. Everything goes through
 * sqlItems, whose result tells the caller whether a line was already added. itemClick works on the
 * current grid row, so the grid must be filled and repainted before it is called.
 */
#include "backroom/U_FM_DELIVERY.h"

#include "backroom/ItemBrowserGrid.h"
#include "backroom/NewGoodsItem.h"
#include "backroom/U_FM_ADD_ITEM.h"
#include "backroom/U_FM_CREATE_ITEM.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

QString caption(int entry)
{
    return dictionary_caption(4, entry, QString());
}

}

ItemBrowser::TSearchType TFM_DELIVERY::search_type() const
{
    // checkedId() is -1 when nothing is checked; qMax turns that into type 0.
    return ItemBrowser::TSearchType(qMax(0, searchTypes->checkedId()));
}

int TFM_DELIVERY::price_type() const
{
    // With no price type in the list, the invalid data converts to 0.
    return priceTypeList->currentData().toInt();
}

TFM_DELIVERY::TFound TFM_DELIVERY::sqlItems(int parentid, const QString &where)
{
    QStandardItemModel &items = *gridItems->items();
    // The grid stays disabled while the query and the dialogs run, so a tap cannot start a second
    // filling. A return added before the end would leave it disabled.
    gridItems->setEnabled(false);
    TFound found = TFound::Nothing;
    try {
        if (ItemBrowser::fill(items, parentid, search_type(), where, price_type())) {
            found = TFound::Rows;
        } else if (!where.isEmpty() && show_message(caption(58), "dlg")) {
            // Nothing found for a search: the item may be new to the point.
            const ItemBrowser::TSearchType type = search_type();
            // The search text prefills the field it was typed for; a search by any other type
            // opens the dialog with both fields empty.
            const int id = create_goods_item(type == ItemBrowser::ByName ? where : QString(),
                                             type == ItemBrowser::ByBarcode ? where : QString());
            if (id > 0 && ItemBrowser::fill_item(items, id, price_type())) {
                found = TFound::Created;
                gridItems->repaintGrid();
                if (cb_addinDoc->isChecked()) {
                    itemClick();
                    found = TFound::Added;
                }
            }
        }
    } catch (const std::exception &error) {
        show_message(caption(52) + " " + error_text(error));
    }
    gridItems->setEnabled(true);
    return found;
}

void TFM_DELIVERY::repaintGrid()
{
    gridItems->repaintGrid();
}

void TFM_DELIVERY::search_and_repaint()
{
    sqlItems(0, edtSearch->text());
    repaintGrid();
}

void TFM_DELIVERY::itemClick()
{
    // Groups are only for browsing and never become lines.
    if (gridItems->currentRow() < 0 || gridItems->current("isgroup").toInt() == 1)
        return;
    try {
        // Line id 0 marks a new line, and the quantity starts out empty.
        const std::optional<QVariant> total = edit_receipt_line(
            0, current_receipt_id, gridItems->current("itemid").toInt(), gridItems->current("price").toString(),
            DM_DELIVERY->unit_of(gridItems->current("measurement").toString()), QString());
        if (total)
            show_total(*total);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TFM_DELIVERY::gridItemsClick()
{
    if (gridItems->currentRow() < 0)
        return;
    if (gridItems->current("isgroup").toInt() == 1) {
        // The id of the tapped group becomes the parent of the next level, and the empty text
        // makes this a listing rather than a search, so an empty group does not offer to create an
        // item.
        sqlItems(gridItems->current("id").toInt(), QString());
        repaintGrid();
    } else {
        itemClick();
    }
}

void TFM_DELIVERY::edtSearchEnter()
{
    const TFound found = sqlItems(0, edtSearch->text());
    repaintGrid();
    // Other kinds of search stop at showing the rows and keep the text, leaving the choice to the
    // user.
    if (search_type() != ItemBrowser::ByBarcode)
        return;
    // A scan becomes one line at once: the item found, or the one created unless that was already added.
    edtSearch->clear();
    if (found == TFound::Rows || found == TFound::Created)
        itemClick();
}

void TFM_DELIVERY::btnCreateItemClick()
{
    const int id = create_goods_item(QString(), QString());
    if (id <= 0)
        return;
    // The field is about to hold the item's name, so the search type is switched to match it.
    searchTypes->button(ItemBrowser::ByName)->setChecked(true);
    QStandardItemModel &items = *gridItems->items();
    try {
        edtSearch->setText(NewGoodsItem::item_name(id));
        // A row written just now may not be searchable by name yet; then the browser shows it alone.
        if (!ItemBrowser::fill(items, 0, ItemBrowser::ByName, edtSearch->text(), price_type())
            && !ItemBrowser::fill_item(items, id, price_type()))
            return;
    } catch (const std::exception &error) {
        show_message(caption(52) + " " + error_text(error));
        return;
    }
    repaintGrid();
    if (!cb_addinDoc->isChecked())
        return;
    // The new item's own row, not another whose name holds its name.
    for (int row = 0; row < items.rowCount(); ++row)
        if (ItemBrowser::value(items, row, "itemid").toInt() == id) {
            // itemClick takes the current row, so the new item has to be selected first.
            gridItems->selectRow(row);
            itemClick();
            return;
        }
}
