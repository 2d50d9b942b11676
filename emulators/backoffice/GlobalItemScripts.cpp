/*
 * Looks goods up by barcode in the bo_global_item catalogue, creates new goods in s_items and
 * fills the catalogue at first use. Answers are lines of fields parted by "~", and a refusal
 * starts with "false~". Queries and the seeding inserts run through one helper, while new goods go
 * through put_row to get their edit mark.
 */
#include "emulators/backoffice/GlobalItemScripts.h"

#include "emulators/backoffice/BackofficeTables.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace {

// Two characters, a backslash and an n, not a line break.
const QString line_separator = QStringLiteral("\\n");

// A value inside a line: its separators would split it.
QString field_text(const QVariant &value)
{
    // Null becomes an empty field, and "A~B" becomes "A-B", so the number of fields and lines
    // stays right.
    return value.isNull() ? QString() : value.toString().replace('~', '-').replace("\\n", " ").replace('\n', ' ');
}

// Binds the values in order and runs the statement, inserts included. A failed statement yields no
// rows, so callers see it as an empty result.
QSqlQuery select(const TBackofficeStore &store, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(store.database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query;
}

}

TScriptAnswer find_in_global(TBackofficeStore &store, const TScriptRequest &request)
{
    QSqlQuery rows = select(store, "SELECT name, price FROM bo_global_item WHERE barcode = ? ORDER BY id",
                            {request.field("mainShtrih")});
    QStringList lines;
    // One barcode may have several entries; each gives its own line, in id order.
    while (rows.next())
        lines << field_text(rows.value(0)) + "~" + field_text(rows.value(1));
    if (lines.isEmpty())
        return TScriptAnswer::text("false~Товар с таким штрихкодом не найден в глобальном каталоге");
    return TScriptAnswer::text(lines.join(line_separator));
}

TScriptAnswer add_in_back(TBackofficeStore &store, const TScriptRequest &request)
{
    const QString barcode = request.field("mainShtrih");
    const QString name = request.field("name").trimmed();
    bool number = false;
    const double price = request.field("price").toDouble(&number);
    // A price of 0 is allowed; a negative or unreadable one is not.
    if (barcode.isEmpty() || name.isEmpty() || !number || price < 0)
        return TScriptAnswer::text("false~Укажите название и цену товара");
    // Rows marked deleted count too, since the query does not look at mark_deleted.
    if (select(store, "SELECT 1 FROM s_items WHERE mainShtrih = ?", {barcode}).next())
        return TScriptAnswer::text("false~Товар с таким штрихкодом уже есть в управленческой части");
    QSqlQuery last = select(store, "SELECT COALESCE(MAX(id), 0) FROM s_items", {});
    const qint64 id = last.next() ? last.value(0).toLongLong() + 1 : 1;
    TBackofficeTables tables(store.database());
    try {
        tables.put_row("s_items", {{"id", id}, {"parentid", 0}, {"isgroup", 0}, {"name", name}, {"price", price},
                                   {"i_printer", 0}, {"weight", 0}, {"complex", 0}, {"isservice", 0},
                                   {"i_useInMenu", 1}, {"mark_deleted", 0}, {"mainShtrih", barcode},
                                   {"measurement", "шт"}});
    } catch (const std::exception &error) {
        // put_row reports failure by throwing; caught here, it becomes an ordinary refusal with
        // the reason.
        return TScriptAnswer::text("false~" + QString::fromUtf8(error.what()));
    }
    // The row is read back rather than built from the request, so the answer has every sent
    // column, including those not set above. The SELECT uses the same list, so value i belongs to
    // columns[i].
    const QStringList columns = tables.sent_columns("s_items");
    QSqlQuery row = select(store, "SELECT \"" + columns.join("\",\"") + "\" FROM s_items WHERE id = ?", {id});
    if (!row.next())
        return TScriptAnswer::text("false~Товар не создан");
    QStringList lines;
    for (int i = 0; i < columns.size(); ++i)
        lines << columns[i] + "~" + field_text(row.value(i));
    return TScriptAnswer::text(lines.join(line_separator));
}

void seed_global_catalogue(TBackofficeStore &store)
{
    // A single row is enough to skip the seeding, so repeated calls add nothing.
    if (select(store, "SELECT 1 FROM bo_global_item", {}).next())
        return;
    // The first two share a barcode, so looking it up answers two lines.
    const QList<QVariantList> goods = {{1, "4607001234567", "Сок яблочный 1 л", "1499.999"},
                                       {2, "4607001234567", "Сок яблочный 1 л, эконом", "1500"},
                                       {3, "4607009876543", "Вода минеральная 0,5 л", "250"}};
    for (const QVariantList &item : goods)
        select(store, "INSERT INTO bo_global_item (id, barcode, name, price) VALUES (?, ?, ?, ?)", item);
}
