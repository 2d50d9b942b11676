/*
 * Saves and pays small orders, runs the print queries on them and compares single result cells, or
 * row counts, with expected text. columns_data supplies the table of cases; for each row, columns
 * has make_order build the named order, then apply_settings sets the print globals, then one query
 * is read into ReportData and checked against the text for the current database kind. Those
 * globals are shared by every case, so cleanup puts them back after each row. missing_rows checks
 * the opposite side: orders for which the queries must give nothing.
 */
#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "payment/OrderPrintQueries.h"
#include "platform/report/ReportData.h"

#include <QApplication>
#include <QSqlRecord>
#include <QtTest>

namespace {

// "round_sale=1,not_print_null_pos=1": the print settings of one case.
void apply_settings(const QString &settings)
{
    // Empty parts are skipped, so the "" of many cases sets nothing and leaves the values cleanup
    // put back.
    for (const QString &setting : settings.split(',', Qt::SkipEmptyParts)) {
        // "round_sale=1" gives the name "round_sale" and the value 1; text after "=" that is no
        // number would read as 0.
        const QString name = setting.section('=', 0, 0);
        const int value = setting.section('=', 1).toInt();
        if (name == "round_sale")
            round_sale = value;
        else if (name == "format_sale")
            format_sale = value;
        else if (name == "not_print_null_pos")
            not_print_null_pos = value;
        else if (name == "print_note_in_order")
            print_note_in_order = value;
        else if (name == "not_print_combo_staff")
            not_print_combo_staff = value;
        else
            QFAIL(qPrintable("unknown setting " + name));
    }
}

// Takes the line by value and returns the changed copy, so it can wrap a fixture line directly
// inside the braces of an order.
order_table_struct noted(order_table_struct line, const QString &note)
{
    line.note = note;
    return line;
}

}

// The print queries on both kinds, MariaDB under ONLY_FULL_GROUP_BY: money columns by round_sale and format_sale,
// line groups, item names with notes and parts, pay types and the names of a split payment.
class TestPrintQueries : public QObject
{
    Q_OBJECT

    // Saves and pays the order the case names; its id.
    static int make_order(PrintFixture &print, const QString &order)
    {
        // The 10 is what the lines query must return as disc_p for this order.
        order_header_struct header = OrderFixture::header(order == "discounted" ? 10 : 0);
        // The name picks lines that make one effect visible: 1500.5 has a half to round, "refused"
        // takes its soup back with a count of -1 so the two cancel out, and "combo" puts a note on
        // a combo and on a plain line. "cash", "card", "other" and "split" share the last branch
        // and differ in payment.
        order_table_type lines;
        if (order == "discounted")
            lines = {OrderFixture::line(OrderFixture::soup, 2, 100)};
        else if (order == "half")
            lines = {OrderFixture::line(OrderFixture::soup, 1, 1500.5)};
        else if (order == "whole")
            lines = {OrderFixture::line(OrderFixture::soup, 1, 1500)};
        else if (order == "refused")
            lines = {OrderFixture::line(OrderFixture::soup, 1, 100), OrderFixture::line(OrderFixture::soup, -1, 100),
                     OrderFixture::line(501, 1, 50)};
        else if (order == "combo")
            lines = {noted(OrderFixture::combo_line(1, 300), "без лука"),
                     noted(OrderFixture::line(OrderFixture::soup, 1, 100), "горячий")};
        else
            lines = {OrderFixture::line(OrderFixture::soup, 2, 100)};
        // Saving comes before paying: the payment needs a stored order, and total_sum is read from
        // the header after this call.
        const int id = print.save(header, lines);
        // 0 stands for failure here and in the final return; the caller tests for an id above 0
        // and reports print.error().
        if (id == 0)
            return 0;
        // Exact money except for "discounted": 2 x 100 less 10% is 180, and 250 handed over gives
        // the 70 expected as cash back.
        header.sum_from_client = order == "discounted" ? 250 : header.total_sum;
        // A split order lists its parts in payTypes and leaves payment_id as the fixture made it;
        // the other orders set payment_id alone. The 50.5 shows that the pay name keeps one
        // decimal.
        if (order == "split")
            header.payTypes = {{OrderFixture::cash_type, 150, 150}, {OrderFixture::card_type, 50.5, 50.5}};
        else
            header.payment_id = order == "card"    ? OrderFixture::card_type
                                : order == "other" ? OrderFixture::other_type
                                                   : OrderFixture::cash_type;
        return PrintFixture::pay(header, 1) ? id : 0;
    }

private slots:
    // Runs after every data row, failed ones included.
    void cleanup()
    {
        // The settings are globals and would leak into the next row: after "round_sale=1" a case
        // with empty settings would get rounded sums.
        round_sale = format_sale = not_print_null_pos = 0;
        print_note_in_order = not_print_combo_staff = false;
    }

    void columns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("query");    // header, lines or kitchen
        // Counted from 0; the "#rows" cases do not use it.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");   // "#rows": how many rows
        // Two expected texts, because the same number can come back differently: a price of 1500
        // reads "1500" from SQLite and "1500.00" from MariaDB.
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("mysql");
        // The fields stand in the order of the initialisers below, so a new field has to be added
        // to both.
        struct Case
        {
            const char *name, *settings, *order, *query;
            int row;
            const char *column, *sqlite, *mysql;
        };
        // The "refused" order has soup +1, soup -1 and one tea: the soup nets to zero and still
        // gives a row by default, hence 2 rows, and 1 with not_print_null_pos. The pay type texts
        // are 0 for cash, 1 for card and -1 for the other type.
        const Case cases[] = {
            {"clear sum", "", "discounted", "header", 0, "clear_sum", "200", "200"},
            {"clear sum, two decimals", "format_sale=1", "discounted", "header", 0, "clear_sum", "200", "200.00"},
            {"cash back", "", "discounted", "header", 0, "cash", "70", "70"},
            {"discount percent of a line", "", "discounted", "lines", 0, "disc_p", "10", "10"},
            {"half rounded up", "round_sale=1", "half", "header", 0, "total_sum", "1501", "1501"},
            {"line sum half rounded up", "round_sale=1", "half", "lines", 0, "summa", "1501", "1501"},
            {"total with two decimals", "format_sale=1", "whole", "header", 0, "total_sum", "1500", "1500.00"},
            {"price", "", "whole", "lines", 0, "price", "1500", "1500.00"},
            {"count", "", "whole", "lines", 0, "count", "1", "1.000"},
            {"count rounded", "round_sale=1", "whole", "lines", 0, "count", "1", "1"},
            {"refused line kept", "", "refused", "lines", 0, "#rows", "2", "2"},
            {"refused line left out", "not_print_null_pos=1", "refused", "lines", 0, "#rows", "1", "1"},
            {"refused line left out, the rest", "not_print_null_pos=1", "refused", "lines", 0, "item_name", "Чай",
             "Чай"},
            {"combo parts", "", "combo", "lines", 0, "item_name", "Обед (Салат,Компот)", "Обед (Салат,Компот)"},
            {"combo with note", "print_note_in_order=1", "combo", "lines", 0, "item_name",
             "Обед - без лука (Салат,Компот)", "Обед - без лука (Салат,Компот)"},
            {"combo parts left out", "print_note_in_order=1,not_print_combo_staff=1", "combo", "lines", 0,
             "item_name", "Обед - без лука", "Обед - без лука"},
            {"line with note", "print_note_in_order=1", "combo", "lines", 1, "item_name", "Суп - горячий",
             "Суп - горячий"},
            {"cash type", "", "cash", "header", 0, "type_pay", "0", "0"},
            {"card type", "", "card", "header", 0, "type_pay", "1", "1"},
            {"other type", "", "other", "header", 0, "type_pay", "-1", "-1"},
            {"single pay name", "", "card", "header", 0, "pay_name", "Карта", "Карта"},
            {"split pay name", "", "split", "header", 0, "pay_name", " Наличные(150.0), Карта(50.5)",
             " Наличные(150.0), Карта(50.5)"},
            {"point texts", "", "cash", "header", 0, "rest_name", "Кафе \"У моря\"", "Кафе \"У моря\""},
            {"kitchen header of unprinted lines", "", "cash", "kitchen", 0, "#rows", "1", "1"},
        };
        // Every case runs once per kind. The values must be streamed in the order of the addColumn
        // calls, starting after "kind", which newRow has already filled.
        for (const QString &kind : TestDatabase::kinds())
            for (const Case &c : cases)
                TestDatabase::newRow(kind, c.name) << QString(c.settings) << QString(c.order) << QString(c.query)
                                                   << c.row << QString(c.column) << QString(c.sqlite)
                                                   << QString(c.mysql);
    }
    void columns()
    {
        QFETCH(QString, settings);
        QFETCH(QString, order);
        QFETCH(QString, query);
        QFETCH(int, row);
        QFETCH(QString, column);
        // Also provides kind, print and database, which are used below without a declaration of
        // their own.
        PRINT_FIXTURE_OPEN();
        const int id = make_order(print, order);
        QVERIFY2(id > 0, qPrintable(print.error()));
        // Applied after the order is saved and paid, so a setting such as round_sale acts on the
        // query and not on the stored sums.
        apply_settings(settings);
        // Whatever is neither "header" nor "lines" runs the kitchen query, a misspelt name in the
        // table too.
        QSqlQuery result = query == "header"  ? order_header_print_sql(id, database.db())
                           : query == "lines" ? order_lines_print_sql(id, database.db())
                                              : kitchen_header_print_sql(id, database.db());
        const ReportData data = ReportData::fromQuery(result);
        QFETCH(QString, sqlite);
        QFETCH(QString, mysql);
        const QString wanted = kind == "mysql" ? mysql : sqlite;
        // "#rows" is no column of the result, so the count is compared and the test returns before
        // the lookups by row and column.
        if (column == "#rows") {
            QCOMPARE(QString::number(data.rows.size()), wanted);
            return;
        }
        // Both checks guard the indexing below, and their messages show the row count or the
        // column names that did come back.
        QVERIFY2(row < data.rows.size(), qPrintable(QString::number(data.rows.size()) + " rows"));
        QVERIFY2(data.column(column) >= 0, qPrintable(data.columns.join(",")));
        QCOMPARE(reportValueText(data.rows[row][data.column(column)]), wanted);
    }

    // An order without a header row has no rows; a kitchen header has none once every line is printed.
    void missing_rows_data() { TestDatabase::addKinds(); }
    void missing_rows()
    {
        PRINT_FIXTURE_OPEN();
        // Any order with unprinted lines would do; the "kitchen" case above shows that such an
        // order has one kitchen header row.
        const int id = make_order(print, "cash");
        QVERIFY(id > 0);
        // id + 1 lies one past the order just saved, so no order has it.
        QVERIFY(!order_header_print_sql(id + 1, database.db()).next());
        QVERIFY(!order_lines_print_sql(id + 1, database.db()).next());
        // Marks all lines of the order at once; a single line left at printed=0 would keep the
        // kitchen header.
        QVERIFY(database.exec("UPDATE t_order SET printed=1 WHERE orderid=?", {id}));
        QVERIFY(!kitchen_header_print_sql(id, database.db()).next());
    }
};

KUMBREX_TEST_MAIN(TestPrintQueries)
#include "tst_print_queries.moc"
