/*
 * Answers the cash, deposit and material reports as lines of semicolon-separated fields. The three
 * public functions differ only in the request field that serves as key, the demo's key and the
 * function that builds the demo rows; report_answer chooses between rows set in the store and
 * those demo rows. The cash and deposit rows combine fixed figures with what the store has
 * received during the run, while the material rows are constant.
 */
#include "emulators/backoffice/ReportScripts.h"

#include "emulators/backoffice/BackofficeSeed.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

// The demo's first cash desk and the balances of its articles at the start of the shift, with what moved before
// the till's own documents.
constexpr int demo_cash_id = 7;
// The closing balance is not kept here, since demo_cash_lines computes it from these three amounts
// and the received documents.
struct TArticle
{
    int id;
    const char *name;
    double start, in, out;
};
const TArticle demo_articles[] = {{1, "Закуп товара", 50000, 20000, 15000}, {2, "Хозяйственные расходы", 8000, 0, 0}};

TScriptAnswer lines_answer(const QStringList &lines)
{
    return TScriptAnswer::text(lines.isEmpty() ? QStringLiteral("empty") : lines.join('\n'));
}

// Fifteen significant digits keep large sums in plain notation: 1234567 stays "1234567", where the
// default six digits would give "1.23457e+06".
QString number(double value)
{
    return QString::number(value, 'g', 15);
}

// A table name cannot be bound as a value, so it is joined into the statement; the callers pass
// fixed names. An unknown id gives an empty name.
QString name_of(TBackofficeStore &store, const QString &table, int id)
{
    QSqlQuery query(store.database());
    query.prepare("SELECT name FROM " + table + " WHERE id = ?");
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QStringList demo_cash_lines(TBackofficeStore &store)
{
    // Sums per article number, income first and expense second.
    QMap<int, std::pair<double, double>> moved;
    for (const TStoredDocument &document : store.documents()) {
        if (document.kind != QLatin1String("add") && document.kind != QLatin1String("take"))
            continue;
        const QJsonObject value = QJsonDocument::fromJson(document.content.toUtf8()).object();
        if (value.value("cash_id").toString().toInt() != demo_cash_id)
            continue;
        // The index operator creates a pair of zeros for a new article, and the reference lets the
        // next statement add to the stored pair.
        auto &[in, out] = moved[value.value("type_inout").toString().toInt()];
        (document.kind == QLatin1String("add") ? in : out) += value.value("amount").toString().toDouble();
    }
    QStringList lines;
    // An article without documents gets zeros from value(). With one "add" of 1000 for article 1
    // the income is 20000 + 1000 = 21000, the expense stays 15000 and the end is 50000 + 21000 -
    // 15000 = 56000. Documents of an article outside demo_articles produce no line.
    for (const TArticle &article : demo_articles) {
        const double in = article.in + moved.value(article.id).first;
        const double out = article.out + moved.value(article.id).second;
        lines << QStringList{QString::number(demo_cash_id), "Касса 1", QString::number(article.id), article.name,
                             number(article.start), number(in), number(out), number(article.start + in - out)}
                     .join(';');
    }
    return lines;
}

QStringList demo_deposit_lines(TBackofficeStore &store)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The fixed payments carry today's date, so they fall on the current day whenever the emulator
    // runs. Their channel is 0, that of the top-ups below is 1.
    QStringList lines = {"3;Иванова Анна;Айгерим Администратор;5000;0;" + today + " 09:00:00",
                         "3;Иванова Анна;Айгерим Администратор;2500;0;" + today + " 10:30:00"};
    for (const TTopUp &top_up : store.top_ups())
        if (top_up.point_id == BackofficeSeed::point_id)
            lines << QStringList{QString::number(top_up.client_id), name_of(store, "s_clients", top_up.client_id),
                                 name_of(store, "s_employee", top_up.employee_id), number(top_up.amount), "1",
                                 top_up.at.toString("yyyy-MM-dd HH:mm:ss")}
                         .join(';');
    return lines;
}

// Croissants and samsa bought and sold, tea only used up (no income).
const QStringList demo_material_lines = {
    "21;1;Основной склад;1;Закуп товара;1;шт;10;250;2500;34;250;8500;30;250;7500;6;250;1500",
    "22;1;Основной склад;1;Закуп товара;1;шт;5;180;900;17;180;3060;20;180;3600;8;180;1440",
    "11;1;Основной склад;2;Хозяйственные расходы;1;шт;40;60;2400;32;60;1920;;;;8;60;480"};

// The test's lines for the key, else the demo's for its own key, else none.
TScriptAnswer report_answer(TBackofficeStore &store, const TScriptRequest &request, const char *key_field,
                            int demo_key, const std::function<QStringList()> &demo)
{
    const QString key = request.field(key_field);
    // Rows set for the key win even when the list is empty; the answer is then an empty text and
    // not the word "empty".
    if (const std::optional<QStringList> set = store.report_rows(request.path, key))
        return TScriptAnswer::text(set->join('\n'));
    // demo is passed as a function so that its rows are built only when the key fits. A key that
    // is no number reads as 0.
    return lines_answer(key.toInt() == demo_key ? demo() : QStringList());
}

}

TScriptAnswer get_cash_report_data(TBackofficeStore &store, const TScriptRequest &request)
{
    return report_answer(store, request, "cash_id", demo_cash_id, [&store] { return demo_cash_lines(store); });
}

TScriptAnswer get_dep_report_data(TBackofficeStore &store, const TScriptRequest &request)
{
    return report_answer(store, request, "idautomated_point", BackofficeSeed::point_id,
                         [&store] { return demo_deposit_lines(store); });
}

TScriptAnswer get_material_report_data(TBackofficeStore &store, const TScriptRequest &request)
{
    return report_answer(store, request, "warehouseid", 1, [] { return demo_material_lines; });
}
