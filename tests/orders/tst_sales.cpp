#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_SALES.h"

#include <QApplication>
#include <QMap>
#include <QtTest>

#include <utility>

// The amounts expected of the calculator come from totals_cases.py beside this file, which computes them from the
// rules with Python's 64-bit floats; rerun it after changing a case.

namespace {

struct header_in
{
    int service_percent = 0, discount_percent = 0, old_service = 0, old_discount = 0;
    bool fixed_sum = false;
    double sum_value = 0;
    bool position_discount = false;
};

struct row_in
{
    double count, price;
    int item_id = 0, service_percent = 0, discount_percent = 0;
    double stale_sum = 0;                  // the sum the line carries into the pass
    int new_service = 0, new_discount = 0;   // a part's own flags
};

struct row_out
{
    double sum, discount_sum, service_sum, sale_sum;
    int discount_percent, service_percent, new_discount, new_service;
};

struct part_case
{
    row_in in;
    row_out out;
};

struct line_case
{
    row_in in;
    row_out out;
    QVector<part_case> parts;
};

struct totals_case
{
    const char *name;
    header_in header;
    QVector<line_case> lines;
    double service_sum, discount_sum, total_sum;
};

row_out plain(double sum, double discount, double service, double sale)
{
    return {sum, discount, service, sale, 0, 0, 0, 0};
}

const header_in no_discount{};

header_in fixed(double sum_value, int service_percent = 0)
{
    header_in header;
    header.fixed_sum = true;
    header.sum_value = sum_value;
    header.service_percent = service_percent;
    return header;
}

header_in percents(int service, int discount, int old_service, int old_discount, bool position = false)
{
    return {service, discount, old_service, old_discount, false, 0, position};
}

const QVector<totals_case> cases = {
    {"cent ties, one only in 64 bits, and two that differ from round_to_cents", no_discount,
     {{{1, 0.125}, plain(0.12, 0, 0, 0.12)},
      {{1, 0.375}, plain(0.38, 0, 0, 0.38)},
      {{1, 1.115}, plain(1.12, 0, 0, 1.12)},
      {{1, 8.345}, plain(8.35, 0, 0, 8.35)},
      {{1, 4.015}, plain(4.01, 0, 0, 4.01)},
      {{-1, 2.675}, plain(-2.68, 0, 0, -2.68)}},
     0, 0, 11.299999999999999},
    {"percent amounts rounded on the double product", percents(5, 10, 0, 0),
     {{{1, 83.45}, {83.45, 8.35, 4.17, 79.27000000000001, 10, 5, 0, 0}},
      {{3, 40.15}, {120.45, 12.04, 6.02, 114.42999999999999, 10, 5, 0, 0}},
      {{0.5, 0.25}, {0.12, 0.01, 0.01, 0.12, 10, 5, 0, 0}}},
     10.2, 20.400000000000002, 193.82},
    {"fixed 100 over 20, 20, 60", fixed(100),
     {{{1, 20}, plain(20, 20, 0, 0)}, {{1, 20}, plain(20, 20, 0, 0)}, {{1, 60}, plain(60, 60, 0, 0)}},
     0, 100, 0},
    {"remainder above the last line's sum", fixed(100),
     {{{1, 33.33}, plain(33.33, 33, 0, 0.3299999999999983)},
      {{1, 33.33}, plain(33.33, 33, 0, 0.3299999999999983)},
      {{1, 33.34}, plain(33.34, 34, 0, -0.6599999999999966)}},
     0, 100, 0},
    {"fixed 50 over 80 and 20 with service", fixed(50, 10),
     {{{1, 80}, plain(80, 40, 8, 48)}, {{1, 20}, plain(20, 10, 2, 12)}},
     10, 50, 60},
    {"order below the fixed sum", fixed(20),
     {{{1, 12.60}, plain(12.6, 12, 0, 0.5999999999999996)}, {{1, 3}, plain(3, 3, 0, 0)}},
     0, 15, 0.5999999999999996},
    // 2001 / 3001.5 is 0.6666 truncated: 1000.5 x 0.6666 stays below 667 (a rounded 0.6667 would reach it).
    {"truncated coefficient", fixed(2001),
     {{{1, 1000.5}, plain(1000.5, 666, 0, 334.5)},
      {{1, 1000.5}, plain(1000.5, 666, 0, 334.5)},
      {{1, 1000.5}, plain(1000.5, 669, 0, 331.5)}},
     0, 2001, 1000.5},
    {"whole units near a unit and below zero", fixed(50),
     {{{1, 25.92}, plain(25.92, 13, 0, 12.920000000000002)},
      {{1, 25.88}, plain(25.88, 12, 0, 13.879999999999999)},
      {{-1, 25.92}, plain(-25.92, -13, 0, -12.920000000000002)},
      {{-1, 25.88}, plain(-25.88, -12, 0, -13.879999999999999)},
      {{1, 100}, plain(100, 50, 0, 50)}},
     0, 50, 50},
    {"own percents kept on a new order", percents(5, 10, 0, 0),
     {{{1, 100, 0, 7, 15}, {100, 15, 7, 92, 15, 7, 1, 1}}, {{1, 100}, {100, 10, 5, 95, 10, 5, 0, 0}}},
     12, 25, 187},
    {"own percent equal to the old one follows the header", percents(5, 10, 7, 15),
     {{{1, 100, 0, 7, 15}, {100, 10, 5, 95, 10, 5, 0, 0}}},
     5, 10, 95},
    {"after a client change every line follows the header", percents(5, 10, -1, -1),
     {{{1, 100, 0, 7, 15}, {100, 10, 5, 95, 10, 5, 0, 0}}},
     5, 10, 95},
    {"a manual line percent stays", percents(5, 10, -2, -2),
     {{{1, 100, 0, 7, 15}, {100, 15, 7, 92, 15, 7, 1, 1}}},
     7, 15, 92},
    {"per-item rows on lines and parts", percents(5, 10, 5, 10, true),
     {{{1, 45.5, 11}, {45.5, 9.1, 1.36, 37.76, 20, 3, 0, 0}},
      {{2, 12.35, 12}, {24.7, 2.47, 1.24, 23.47, 10, 5, 0, 0}},
      {{1, 80, 11, 0, -5}, {80, 4, 2.4, 78.4, -5, 3, 1, 0}},
      {{1, 30, 11},
       {30, 6, 0.9, 24.9, 20, 3, 0, 0},
       {{{1, 18.75, 99, 0, -5, 0, 0, 1}, {18.75, -0.94, 0.56, 20.25, -5, 3, 0, 0}},
        {{2, 5.625, 98}, {11.25, 2.25, 0.34, 9.34, 20, 3, 0, 0}}}}},
     5.9, 21.57, 164.53},
    {"parts share the fixed sum among themselves", fixed(10),
     {{{1, 15, 21},
       plain(15, 3, 0, 12),
       {{{1, 6}, plain(6, 4, 0, 2)},
        {{3, 1.005}, plain(3.0149999999999997, 2, 0, 1.0149999999999997)},
        {{2, 2.25}, plain(4.5, 4, 0, 0.5)}}},
      {{1, 25}, plain(25, 7, 0, 18)}},
     0, 10, 30},
    {"a scanned line under a fixed sum", fixed(10), {{{3, 10, 0, 0, 0, 0}, plain(30, 10, 0, 20)}}, 0, 10, 20},
    {"sums of this pass after a changed quantity", fixed(10),
     {{{3, 10, 0, 0, 0, 0}, plain(30, 2, 0, 28)},
      {{5, 10, 0, 0, 0, 10}, plain(50, 3, 0, 47)},
      {{1, 50, 0, 0, 0, 50}, plain(50, 5, 0, 45)}},
     0, 10, 120},
    {"empty order", percents(5, 10, 0, 0), {}, 0, 0, 0},
};

template <typename Row>
void fill(Row &row, const row_in &in)
{
    row.count = in.count;
    row.price = in.price;
    row.item_id = in.item_id;
    row.service_percent = in.service_percent;
    row.discount_percent = in.discount_percent;
    row.sum = in.stale_sum;
    row.new_service = in.new_service;
    row.new_discount = in.new_discount;
}

QString exact(double x)
{
    return QString::number(x, 'g', 17);
}

#define COMPARE_EXACT(actual, expected, what)                                                                     \
    QVERIFY2((actual) == (expected),                                                                             \
             qPrintable(QString("%1: %2, expected %3").arg(what, exact(actual), exact(expected))))

template <typename Row>
void compare_row(const Row &row, const row_out &out, const QString &what)
{
    COMPARE_EXACT(row.sum, out.sum, what + " sum");
    COMPARE_EXACT(row.discount_sum, out.discount_sum, what + " discount_sum");
    COMPARE_EXACT(row.service_sum, out.service_sum, what + " service_sum");
    COMPARE_EXACT(row.sale_sum, out.sale_sum, what + " sale_sum");
    QCOMPARE(row.discount_percent, out.discount_percent);
    QCOMPARE(row.service_percent, out.service_percent);
    QCOMPARE(row.new_discount, out.new_discount);
    QCOMPARE(row.new_service, out.new_service);
}

order_header_struct make_header(const header_in &in)
{
    order_header_struct header;
    header.service_percent = in.service_percent;
    header.discount_percent = in.discount_percent;
    header.old_service = in.old_service;
    header.old_discount = in.old_discount;
    header.use_sum_discount = in.fixed_sum ? 1 : 0;
    header.sum_value = in.sum_value;
    header.use_position_discount = in.position_discount ? 1 : 0;
    // Stale totals, so that every total is seen written.
    header.service_sum = header.discount_sum = header.total_sum = 999;
    return header;
}

// The per-item percents of the discount card: item 11 has a row.
struct lookup_table
{
    QMap<int, std::pair<int, int>> rows{{11, {3, 20}}};
    QList<int> asked;

    item_discount_lookup lookup()
    {
        return [this](int item_id, int &service_percent, int &discount_percent, const order_header_struct &) {
            asked << item_id;
            if (!rows.contains(item_id))
                return false;
            service_percent = rows[item_id].first;
            discount_percent = rows[item_id].second;
            return true;
        };
    }
};

}

class TestSales : public QObject
{
    Q_OBJECT

private slots:
    void recalc_table_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void recalc_table()
    {
        QFETCH(int, index);
        const totals_case &test = cases[index];
        order_header_struct header = make_header(test.header);
        order_table_type table;
        for (const line_case &line_in : test.lines) {
            order_table_struct line;
            fill(line, line_in.in);
            for (const part_case &part_in : line_in.parts) {
                complex_array part;
                fill(part, part_in.in);
                line.complex_array.append(part);
            }
            table.append(line);
        }
        lookup_table items;
        recalc_order(header, table, false, items.lookup());

        for (int i = 0; i < table.size(); ++i) {
            compare_row(table[i], test.lines[i].out, QString("line %1").arg(i));
            for (int j = 0; j < table[i].complex_array.size(); ++j)
                compare_row(table[i].complex_array[j], test.lines[i].parts[j].out, QString("part %1.%2").arg(i).arg(j));
        }
        QVERIFY2(qAbs(header.service_sum - test.service_sum) < 1e-9, qPrintable(exact(header.service_sum)));
        QVERIFY2(qAbs(header.discount_sum - test.discount_sum) < 1e-9, qPrintable(exact(header.discount_sum)));
        QVERIFY2(qAbs(header.total_sum - test.total_sum) < 1e-9, qPrintable(exact(header.total_sum)));
        if (test.header.position_discount) {
            // A part asks for its line's item, never its own.
            QVERIFY(!items.asked.contains(99) && !items.asked.contains(98));
            QCOMPARE(items.asked.count(11), 5);
        } else {
            QVERIFY(items.asked.isEmpty());
        }
    }

    void total_label_data()
    {
        QTest::addColumn<int>("interface");
        QTest::addColumn<bool>("show_total");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("shown");
        for (int shown_on : {3, 4, 6, 11})
            QTest::addRow("interface %d", shown_on) << shown_on << true << false << true;
        QTest::newRow("interface 5") << 5 << true << false << false;
        QTest::newRow("interface 5, empty order") << 5 << true << true << true;
        QTest::newRow("interface 2") << 2 << true << true << false;
        QTest::newRow("not asked") << 4 << false << false << false;
    }

    // The label shows the order screen's own header total, which may not be the order just calculated.
    void total_label()
    {
        QFETCH(int, interface);
        QFETCH(bool, show_total);
        QFETCH(bool, empty);
        QFETCH(bool, shown);
        int refreshed = 0;
        order_total_label_hook = [&refreshed] { ++refreshed; };
        current_interface = interface;
        order_header_struct header;
        order_table_type table;
        if (!empty) {
            order_table_struct line;
            line.count = 1;
            line.price = 10;
            table.append(line);
        }
        recalc_order(header, table, show_total);
        order_total_label_hook = nullptr;
        current_interface = 0;
        QCOMPARE(refreshed, shown ? 1 : 0);
        QCOMPARE(header.total_sum, empty ? 0.0 : 10.0);
    }

    void order_note_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("note");
        QTest::newRow("Добавить") << true << "Без лука, к 19:00";
        QTest::newRow("Отмена") << false << "Стол у окна";
    }

    void order_note()
    {
        QFETCH(bool, add);
        QFETCH(QString, note);
        TPromptSeam seam;
        TPromptAnswer typed = TPromptAnswer::typed("Без лука, к 19:00");
        typed.accepted = add;
        seam.queue(typed);
        order_header_struct header;
        header.note = "Стол у окна";
        QCOMPARE(edit_order_note(header), add);
        QCOMPARE(header.note, note);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].caption, QString("Комментарий к счету"));
        QCOMPARE(seam.shown[0].text, QString("Стол у окна"));
    }
};

KUMBREX_TEST_MAIN(TestSales)
#include "tst_sales.moc"
