/*
 * Serves the exchange of tables with the workstation and the control actions that prepare their
 * content. A workstation gets the structure for its database kind, asks need_download which tables
 * differ, fetches the changed rows with get_data_to_local and checks its ids with delete_rows.
 * Edit marks drive this: a table counts as changed when it has rows edited after the mark the
 * workstation sent. The control actions work on the same TBackofficeTables data, so rows put or
 * deleted there take part in the next comparison.
 */
#include "emulators/backoffice/SyncScripts.h"

#include "emulators/backoffice/BackofficeSchema.h"
#include "emulators/backoffice/BackofficeSeed.h"
#include "emulators/backoffice/BackofficeTables.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The dialect of the workstation's database kind; empty for a kind the back office has no scripts for.
QString dialect_of(const QString &base_type)
{
    if (base_type == QLatin1String("sqlite"))
        return QStringLiteral("sqlite");
    if (base_type == QLatin1String("mysql"))
        return QStringLiteral("mysql");
    return QString();
}

// One field of the row text: NULL is empty, a line break is "<enter>" and ";" is "<.,>".
QString field_text(const QVariant &value)
{
    if (value.isNull())
        return QString();
    QString text = value.toString();
    // "\r\n" has to be replaced first, otherwise a Windows line break would become two "<enter>".
    // The replacements are needed because ";" and the line break separate the fields and rows of
    // the answer.
    text.replace("\r\n", "<enter>").replace('\n', "<enter>").replace('\r', "<enter>").replace(';', "<.,>");
    return text;
}

// Parts that are not whole numbers are skipped without an error: "5, x,,7" gives 5 and 7.
QList<qint64> whole_numbers(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &part : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = part.trimmed().toLongLong(&ok);
        if (ok)
            numbers << number;
    }
    return numbers;
}

// A table's state as the workstation describes it: the mark of its last download and the sum of its ids.
struct TTableState
{
    qint64 mark = 0;
    QString hash_sum;
};

// Text that is not a JSON object gives empty members, so hash_sum stays empty and need_download
// skips the comparison of ids for that table.
TTableState table_state(const QString &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    return {TBackofficeTables::mark_of(object.value("dt_edit").toString()), object.value("hash_sum").toString()};
}

TScriptAnswer put_row(TBackofficeTables &tables, const TScriptRequest &request)
{
    const QJsonObject row = QJsonDocument::fromJson(request.field("row").toUtf8()).object();
    tables.put_row(request.field("table"), row.toVariantMap());
    return TScriptAnswer::text("ok");
}

// The row of the table with that id, its sent columns as a JSON object; "missing" when there is none.
TScriptAnswer get_row(TBackofficeTables &tables, const TScriptRequest &request)
{
    const QString table = request.field("table");
    const QStringList columns = tables.sent_columns(table);
    const qsizetype id_column = columns.indexOf("id");
    // Mark 0 asks for the rows from the beginning, and the one with the id is picked out here. A
    // table without a column "id" has index -1 and ends as "missing".
    for (const QVariantList &row : tables.rows_since(table, 0)) {
        if (id_column < 0 || row.value(id_column).toLongLong() != request.field("id").toLongLong())
            continue;
        QJsonObject object;
        // Columns and values are paired by position, and the loop ends with the sent columns, so a
        // value beyond them does not enter the object.
        for (qsizetype i = 0; i < columns.size(); ++i)
            object.insert(columns[i], QJsonValue::fromVariant(row.value(i)));
        return TScriptAnswer::text(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    return TScriptAnswer::text("missing");
}

TScriptAnswer delete_row(TBackofficeTables &tables, const TScriptRequest &request)
{
    return TScriptAnswer::text(tables.delete_row(request.field("table"), request.field("id").toLongLong()) ? "ok"
                                                                                                         : "missing");
}

// A large point: goods, clients and the menu entries of the goods, after the demo chain's own rows.
TScriptAnswer seed_large(TBackofficeTables &tables, const TScriptRequest &request)
{
    // The goods, the clients and the menu entries each count up from this id in their own table.
    constexpr qint64 first_id = 100001;
    const int items = request.field("items").toInt();
    const int clients = request.field("clients").toInt();
    const int menu = request.field("menu").toInt();
    // With menu_groups the menu entries are dealt out over that many groups of the menu's top level.
    const int groups = std::max(request.field("menu_groups").toInt(), 0);
    QList<QVariantList> rows;
    // The values stand in the order of the column list given to put_rows below and have to be
    // changed together with it. Names contain ";" and descriptions a line break, the characters
    // field_text replaces. Prices run from 100 to 999 and start again after 900 goods.
    for (int i = 0; i < items; ++i) {
        const qint64 id = first_id + i;
        rows << QVariantList{id, 0, 0, QString("Товар № %1; \"оптовый\"").arg(i + 1), QString("A-%1").arg(i + 1),
                             QString("Описание товара %1\nвторая строка").arg(i + 1), 100.0 + i % 900, 1, i % 7 == 0,
                             0, 0, 1, 0, QString::number(4600000000000 + id), id, id, "шт", 1.0, 0};
    }
    // Group ids follow those of the goods: with 10 items the first group is 100011. Groups carry
    // isgroup 1 and no barcode or article.
    for (int g = 0; g < groups; ++g)
        rows << QVariantList{first_id + items + g, 0, 1, QString("Группа № %1").arg(g + 1), QVariant(), QVariant(),
                             0.0, 0, 0, 0, 0, 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), 0.0, 0};
    tables.put_rows("s_items",
                    {"id", "parentid", "isgroup", "name", "articul", "description", "price", "i_printer", "weight",
                     "complex", "isservice", "i_useInMenu", "mark_deleted", "mainShtrih", "plu", "idout",
                     "measurement", "critical_min", "cook_time"},
                    rows);
    // The list is reused for a table with other columns, so the goods must be gone before clients
    // are added.
    rows.clear();
    for (int i = 0; i < clients; ++i) {
        const qint64 id = first_id + i;
        rows << QVariantList{id, 0, 0, QString("Клиентова Мария %1").arg(i + 1), QString::number(2700000000000 + id),
                             "1990-05-17 00:00:00", QVariant(), 0, QString("Постоянный клиент; карта %1").arg(id),
                             QString("client%1@example.kz").arg(i + 1), id,
                             QString("+7 701 %1").arg(1000000 + i), QString("г. Алматы, ул. Абая, %1").arg(i % 300 + 1)};
    }
    tables.put_rows("s_clients",
                    {"id", "parentid", "isgroup", "name", "shtrih", "birthday", "photo", "mark_deleted", "info",
                     "email", "idout", "phone", "address"},
                    rows);
    rows.clear();
    // A group's entry takes an id after the menu entries and points to the group row in s_items,
    // whose id is computed the same way as above.
    for (int g = 0; g < groups; ++g)
        rows << QVariantList{first_id + menu + g, BackofficeSeed::menu_id, first_id + items + g, 0, 1,
                             QString("Группа № %1").arg(g + 1), 0.0, 0, 0};
    for (int i = 0; i < menu; ++i) {
        const qint64 id = first_id + i;
        // Entries are dealt out in turn: with 3 groups, entries 0, 3 and 6 share the first one.
        // Without groups the parent is 0, the top level.
        const qint64 parent = groups > 0 ? first_id + menu + i % groups : 0;
        // When the menu is longer than the goods, it starts over: 5 entries on 2 items use 100001,
        // 100002, 100001, 100002, 100001. The lower limit of 1 prevents a division by zero when no
        // items are asked for.
        rows << QVariantList{id, BackofficeSeed::menu_id, first_id + i % std::max(items, 1), parent, 0,
                             QString("Товар № %1").arg(i % std::max(items, 1) + 1), 120.0 + i % 500, 1, 0};
    }
    tables.put_rows("t_menu_items",
                    {"id", "menuid", "itemid", "parentid", "isgroup", "name", "price", "printer", "mark_deleted"},
                    rows);
    return TScriptAnswer::text("ok");
}

}

TScriptAnswer actual_base_struct(TBackofficeStore &, const TScriptRequest &request)
{
    const QString dialect = dialect_of(request.field("base_type"));
    // The dialect is checked before the schema is asked, so an unsupported database kind gets
    // "empty" whatever its version.
    if (dialect.isEmpty())
        return TScriptAnswer::text("empty");
    return TScriptAnswer::text(BackofficeSchema::structure_reply(dialect, request.field("version")));
}

TScriptAnswer base_changes(TBackofficeStore &, const TScriptRequest &request)
{
    const QString dialect = dialect_of(request.field("base_type"));
    if (dialect.isEmpty())
        return TScriptAnswer::text("empty");
    return TScriptAnswer::text(BackofficeSchema::changes_reply(dialect, request.field("version")));
}

// The tables with rows edited after the workstation's mark, then "*", then the tables whose ids do not add up to
// what the back office held at that mark (some of their rows were deleted here); each name followed by ";".
TScriptAnswer need_download(TBackofficeStore &store, const TScriptRequest &request)
{
    TBackofficeTables tables(store.database());
    QString downloads;
    QString deletions;
    // The workstation sends one field per table, named after it; fields that name no known table
    // are skipped.
    for (const auto &[table, value] : request.fields) {
        if (!tables.has_table(table))
            continue;
        const TTableState state = table_state(value);
        // The two tests are independent, so a table can appear on both sides of the "*".
        if (tables.has_changes_since(table, state.mark))
            downloads += table + ';';
        // A table sent without a sum is not compared. If the workstation holds ids 1 to 4 it sends
        // 10; with id 4 deleted here the sum is 6, so the table is named after the "*".
        if (!state.hash_sum.isEmpty() && state.hash_sum.toLongLong() != tables.id_sum_at(table, state.mark))
            deletions += table + ';';
    }
    return TScriptAnswer::text(downloads + '*' + deletions);
}

TScriptAnswer get_data_to_local(TBackofficeStore &store, const TScriptRequest &request)
{
    TBackofficeTables tables(store.database());
    const QString table = request.field("type");
    // An unknown table and a table without newer rows get the same answer, "empty".
    if (!tables.has_table(table))
        return TScriptAnswer::text("empty");
    const QList<QVariantList> rows = tables.rows_since(table, TBackofficeTables::mark_of(request.field("syncDt")));
    if (rows.isEmpty())
        return TScriptAnswer::text("empty");
    // The first line names the columns. dt_edit is added to the sent columns as the last name, and
    // the rows below are written in the order rows_since returns their values.
    QString text = tables.sent_columns(table).join(';') + ";dt_edit\n";
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += ';';
            text += field_text(row[i]);
        }
        text += '\n';
    }
    return TScriptAnswer::text(text);
}

// The ids of the list that the table no longer holds, joined by ","; "error" for a table it does not know.
TScriptAnswer delete_rows(TBackofficeStore &store, const TScriptRequest &request)
{
    TBackofficeTables tables(store.database());
    const QString table = request.field("table");
    if (!tables.has_table(table))
        return TScriptAnswer::text("error");
    QStringList missing;
    // Entries of the list that are not numbers were dropped by whole_numbers. When the table still
    // holds all the ids, the answer is an empty text.
    for (qint64 id : tables.missing_ids(table, whole_numbers(request.field("index_array"))))
        missing << QString::number(id);
    return TScriptAnswer::text(missing.join(','));
}

std::optional<TScriptAnswer> table_control_action(TBackofficeStore &store, const TScriptRequest &request)
{
    using Action = TScriptAnswer (*)(TBackofficeTables &, const TScriptRequest &);
    // These handlers share one signature and work on the tables alone. reset_tables is handled
    // apart because seeding needs the whole store.
    static const QList<QPair<QString, Action>> actions = {
        {"put_row", put_row}, {"get_row", get_row}, {"delete_row", delete_row}, {"seed_large", seed_large}};
    const QString action = request.field("action");
    if (action == QLatin1String("reset_tables")) {
        // Clearing comes first, so the seed fills emptied tables and nothing from an earlier run
        // is left among its rows.
        TBackofficeTables(store.database()).clear();
        BackofficeSeed::seed(store);
        return TScriptAnswer::text("ok");
    }
    for (const auto &[name, handler] : actions) {
        if (name != action)
            continue;
        TBackofficeTables tables(store.database());
        // A standard exception thrown while a handler runs becomes an answer with status 400 and
        // its message. The reset above runs outside this block, so its exceptions reach the
        // caller.
        try {
            return handler(tables, request);
        } catch (const std::exception &error) {
            return TScriptAnswer::text(QString::fromUtf8(error.what()), 400);
        }
    }
    // No value means that the action is none of these, which differs from an action that ran and
    // failed.
    return std::nullopt;
}
