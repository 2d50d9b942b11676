/*
 * Looks goods up in the back office's catalogue and copies a created one into the local database.
 * Requests go out through posted, whose empty result means that no answer came, which differs from
 * a refusal that did arrive. An answer is cut by answer_lines into lines and by field into parts,
 * and insert_local_item turns such lines into one row of s_items.
 */
#include "orders/GlobalCatalogue.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/database/ConnectionStatements.h"
#include "core/sync/SyncRowWriter.h"
#include "core/sync/SyncStatements.h"
#include "orders/SalesMenuStatements.h"

#include <QSqlRecord>
#include <QVariant>

#include <stdexcept>

int GlobalCatalogue::time_out_ms = 10000;

// The text id~5\nname~Tea, with the backslash and n as two characters, gives the lines "id~5" and
// "name~Tea". Blank lines are dropped.
QStringList GlobalCatalogue::answer_lines(const QString &answer)
{
    QStringList lines;
    for (const QString &line : answer.split(QStringLiteral("\\n")))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// For "id~5" field 2 is "5", while fields 0 and 3 are empty.
QString GlobalCatalogue::field(const QString &text, int n)
{
    const QStringList fields = text.split('~');
    return n >= 1 && n <= fields.size() ? fields[n - 1] : QString();
}

// The price is cut, not rounded: "12.3456" has its point at 2, so five characters stay, "12.34".
// "12.5" stays whole.
QString GlobalCatalogue::shown_price(const QString &price)
{
    const qsizetype point = price.indexOf('.');
    return point < 0 ? price : price.left(point + 3);
}

// The comparison is exact, so an empty answer is no refusal.
bool GlobalCatalogue::is_refusal(const QString &answer)
{
    return field(answer, 1) == QLatin1String("false");
}

namespace {

// A failed request gives the HTTP client's substitute, which is no answer of the script.
std::optional<QString> posted(const QString &script, const QStringList &params)
{
    // Without the HTTP module the result is the same as for a failed request.
    if (!DM_HTTP)
        return std::nullopt;
    bool answered = false;
    const QString answer = DM_HTTP->postQuery(script, params, GlobalCatalogue::time_out_ms, answered);
    return answered ? std::optional<QString>(answer) : std::nullopt;
}

}

std::optional<QString> GlobalCatalogue::find_in_global(const QString &barcode)
{
    return posted(find_script, {"mainShtrih=" + barcode});
}

std::optional<QString> GlobalCatalogue::add_in_back(const QString &barcode, const QString &name, const QString &price)
{
    return posted(add_script, {"mainShtrih=" + barcode, "name=" + name, "price=" + price});
}

void GlobalCatalogue::insert_local_item(const QStringList &lines)
{
    const QSqlDatabase db = SalesMenuStatements::connection();
    const QSqlRecord record = db.record("s_items");
    QStringList columns;
    QVariantList values;
    for (const QString &line : lines) {
        // The table's own record decides which names count, so a field the local s_items lacks is
        // skipped instead of failing the insert.
        const QString column = SyncRowText::local_column(record, field(line, 1));
        // When a column comes twice, its first value wins.
        if (column.isEmpty() || columns.contains(column))
            continue;
        columns << column;
        const QString value = field(line, 2);
        // An empty value is written as NULL, not as an empty string.
        values << (value.isEmpty() ? QVariant() : QVariant(value));
    }
    if (columns.isEmpty())
        throw std::runtime_error("В ответе нет столбцов товара");
    // Names and values were appended in pairs, so the placeholders match the values by position.
    QStringList names;
    for (const QString &column : columns)
        names << SyncStatements::identifier(db, column);
    run_query(db,
              "INSERT INTO " + SyncStatements::identifier(db, "s_items") + " (" + names.join(',') + ") VALUES ("
                  + SalesMenuStatements::placeholders(columns.size()) + ")",
              values);
}
