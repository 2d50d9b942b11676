/*
 * Creates an item in steps that stop at the first failure: the local name and barcode checks, the
 * back office request, then the local insert. Each exit returns its own kind with a message, and
 * standard exceptions are turned into outcomes too, so callers look at the kind.
 */
#include "backroom/NewGoodsItem.h"

#include "backroom/ItemBrowser.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "orders/GlobalCatalogue.h"

#include <QSqlQuery>

namespace {

QString entry(int number)
{
    return dictionary_caption(13, number, QString());
}

}

int NewGoodsItem::last_item_id()
{
    QSqlQuery last = run_query(DM_BASE->dbConnect(), "SELECT MAX(id) FROM s_items");
    // MAX over an empty table still yields one row, holding NULL, which toInt reads as 0.
    return last.next() ? last.value(0).toInt() : 0;
}

QString NewGoodsItem::item_name(int item_id)
{
    QSqlQuery name = run_query(DM_BASE->dbConnect(), "SELECT name FROM s_items WHERE id=?", {item_id});
    return name.next() ? name.value(0).toString() : QString();
}

NewGoodsItem::TOutcome NewGoodsItem::save(const QString &name, const QString &barcode, const QString &price)
{
    try {
        if (ItemBrowser::item_exists(ItemBrowser::ByName, name))
            return {TOutcome::NameExists, entry(17)};
        if (ItemBrowser::item_exists(ItemBrowser::ByBarcode, barcode))
            return {TOutcome::BarcodeExists, entry(15)};
        const std::optional<QString> answer = GlobalCatalogue::add_in_back(barcode, name, price);
        if (answer && GlobalCatalogue::is_refusal(*answer))
            return {TOutcome::Refused, GlobalCatalogue::field(*answer, 2)};
        // The inner try keeps a missing answer or a failed local insert apart from earlier errors:
        // these end as NotWritten and are logged, while an exception from the checks or the
        // request reaches the outer catch and ends as Failed.
        try {
            if (!answer)
                throw std::runtime_error("no answer");
            GlobalCatalogue::insert_local_item(GlobalCatalogue::answer_lines(*answer));
        } catch (const std::exception &error) {
            write_screen_log(entry(11) + " " + error_text(error));
            return {TOutcome::NotWritten, entry(11)};
        }
        return {TOutcome::Created, entry(10), last_item_id()};
    } catch (const std::exception &error) {
        return {TOutcome::Failed, entry(12) + " " + error_text(error)};
    }
}
