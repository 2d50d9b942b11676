/*
 * Checks the number helpers used for sums and quantities: rounding to cents, rounding up, the
 * remainder and the text form of a number, and also the removal of quotes. Most checks are tables
 * of edge cases, with doubles compared as exact text. format_number also depends on three globals,
 * which its test sets for each row and cleanup() puts back.
 */
#include "TestEnvironment.h"

#include "core/point/ExtensionUnit.h"
#include "core/base/SessionState.h"

#include <QApplication>
#include <QtTest>

#include <cmath>

namespace {

// Doubles compared by their exact text, so that a value off in the last bit or a -0 shows.
QString exact(double x)
{
    // Seventeen significant digits tell any two different doubles apart, while QCOMPARE on doubles
    // allows a small difference and takes -0 for 0.
    return QString::number(x, 'g', 17);
}

}

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each row, also a failed one, so the settings of one row cannot change the result
    // of the next.
    void cleanup()
    {
        round_sale = 0;
        format_sale = 0;
        base_type.clear();
    }

    void roundToCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("tie down to even") << 0.125 << 0.12;
        QTest::newRow("tie up to even") << 0.135 << 0.14;
        // The nearest double to 2.675 lies slightly below it, yet it counts as a tie between 2.67
        // and 2.68 and goes to the even cent, 2.68.
        QTest::newRow("tie stored below") << 2.675 << 2.68;
        // Halfway between 1.00 and 1.01, so the even last digit wins and the result is 1.00, not
        // 1.01.
        QTest::newRow("tie to even zero") << 1.005 << 1.00;
        QTest::newRow("tie to even two") << 1.015 << 1.02;
        QTest::newRow("negative tie") << -2.675 << -2.68;
        QTest::newRow("negative tie down") << -0.125 << -0.12;
        QTest::newRow("above the tie") << 0.12500001 << 0.13;
        QTest::newRow("below the tie") << 0.12499999 << 0.12;
        QTest::newRow("binary sum") << 0.1 + 0.2 << 0.3;
        QTest::newRow("carry into units") << 9.995 << 10.0;
        QTest::newRow("million with cents") << 1000000.255 << 1000000.26;
        // The sign must go too: a result of -0 would show as "-0" in the exact text and fail.
        QTest::newRow("tiny negative is zero") << -0.001 << 0.0;
        QTest::newRow("huge") << 1e20 << 1e20;
    }
    void roundToCents()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(exact(round_to_cents(value)), exact(expected));
    }

    void roundToCentsKeepsWholeCents()
    {
        // A value already in whole cents must come back bit for bit. The step of 7 goes from
        // -1000.00 to just under 1000.00 and reaches every last digit.
        for (int cents = -100000; cents <= 100000; cents += 7) {
            const double value = cents / 100.0;
            QCOMPARE(exact(round_to_cents(value)), exact(value));
        }
        // NaN is not equal even to itself, so it is tested with isnan.
        QVERIFY(std::isnan(round_to_cents(NAN)));
        QCOMPARE(round_to_cents(INFINITY), INFINITY);
    }

    void roundUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole") << 2.0 << 2.0;
        QTest::newRow("a cent above") << 2.01 << 3.0;
        // The value is taken to cents before it is rounded up: this one becomes 30.00 and stays
        // 30, while 2.01 keeps its cent and becomes 3.
        QTest::newRow("binary noise") << 30.000000000000004 << 30.0;
        QTest::newRow("below a cent") << 0.004 << 0.0;
        // A tie between 0.00 and 0.01 goes to the even 0.00, so nothing is left to round up.
        QTest::newRow("tie to even cent") << 0.005 << 0.0;
        QTest::newRow("order total") << 99.2 << 100.0;
        QTest::newRow("negative") << -1.5 << -1.0;
        QTest::newRow("negative to zero") << -0.3 << 0.0;
    }
    void roundUp()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(exact(round_up(value)), exact(expected));
    }

    void floatMod_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("expected");
        QTest::newRow("fraction") << 7.5 << 2.0 << 1.5;
        // The remainder takes the sign of x: -7.5 is -3 times 2 with -1.5 left over.
        QTest::newRow("negative keeps sign") << -7.5 << 2.0 << -1.5;
        QTest::newRow("even") << 10.0 << 2.5 << 0.0;
        QTest::newRow("smaller") << 1.25 << 4.0 << 1.25;
    }
    void floatMod()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, expected);
        QCOMPARE(exact(float_mod(x, y)), exact(expected));
    }

    void floatModByZeroIsNaN()
    {
        QVERIFY(std::isnan(float_mod(7, 0)));
    }

    void formatNumber_data()
    {
        QTest::addColumn<int>("roundSale");
        QTest::addColumn<int>("formatSale");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // With format_sale on and a mysql base, a whole number loses its decimals and other
        // numbers get two: 12.0 gives 12, and 12.5 gives 12.50.
        QTest::newRow("mysql whole") << 0 << 1 << "mysql" << "12.0" << "12";
        QTest::newRow("mysql half") << 0 << 1 << "mysql" << "12.5" << "12.50";
        QTest::newRow("mysql negative") << 0 << 1 << "mysql" << "-12.5" << "-12.50";
        QTest::newRow("mysql negative whole") << 0 << 1 << "mysql" << "-12" << "-12";
        QTest::newRow("mysql million keeps cents") << 0 << 1 << "mysql" << "1000000.25" << "1000000.25";
        QTest::newRow("mysql no exponent") << 0 << 1 << "mysql" << "123456789012.75" << "123456789012.75";
        // This is beyond the range of a 64-bit integer, so the digits cannot be made by way of
        // one.
        QTest::newRow("mysql huge") << 0 << 1 << "mysql" << "1e21" << "1000000000000000000000";
        QTest::newRow("mysql cents tie to even") << 0 << 1 << "mysql" << "12.345" << "12.34";
        // Whether a number is whole is decided after rounding to cents, so this gives "30" and not
        // "30.00".
        QTest::newRow("mysql noise is whole") << 0 << 1 << "mysql" << "30.000000000000004" << "30";
        QTest::newRow("mysql below a cent") << 0 << 1 << "mysql" << "-0.004" << "0";
        QTest::newRow("mysql blanks") << 0 << 1 << "mysql" << " 7.1 " << "7.10";
        QTest::newRow("sqlite unchanged") << 0 << 1 << "sqlite" << "12.5" << "12.5";
        // When neither rounding nor formatting applies, the text is returned as it came, even if
        // it is not a number.
        QTest::newRow("sqlite text unchanged") << 0 << 1 << "sqlite" << "abc" << "abc";
        QTest::newRow("mysql without format") << 0 << 0 << "mysql" << "12.5" << "12.5";
        // Ties go to the even whole number: 12.5 gives 12 and 13.5 gives 14, while 2.51 is past
        // the tie and gives 3.
        QTest::newRow("round half to even down") << 1 << 0 << "sqlite" << "12.5" << "12";
        QTest::newRow("round half to even up") << 1 << 0 << "sqlite" << "13.5" << "14";
        QTest::newRow("round negative half") << 1 << 0 << "sqlite" << "-2.5" << "-2";
        QTest::newRow("round above half") << 1 << 0 << "sqlite" << "2.51" << "3";
        QTest::newRow("round to zero") << 1 << 0 << "sqlite" << "-0.4" << "0";
        // Rounding comes first: 12.5 becomes 12, which is whole, so no decimals are added. The
        // other order would give 12.50.
        QTest::newRow("round before format") << 1 << 1 << "mysql" << "12.5" << "12";
        QTest::newRow("round huge") << 1 << 0 << "sqlite" << "123456789012.5" << "123456789012";
        // Text that cannot be read as a finite number gives an empty string once either setting
        // applies; a decimal comma, a thousands separator and "inf" count as unreadable.
        QTest::newRow("not a number") << 0 << 1 << "mysql" << "abc" << "";
        QTest::newRow("empty") << 0 << 1 << "mysql" << "" << "";
        QTest::newRow("comma") << 1 << 0 << "sqlite" << "12,5" << "";
        QTest::newRow("thousands separator") << 0 << 1 << "mysql" << "1,000.5" << "";
        QTest::newRow("infinity") << 0 << 1 << "mysql" << "inf" << "";
    }
    void formatNumber()
    {
        QFETCH(int, roundSale);
        QFETCH(int, formatSale);
        QFETCH(QString, base);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        round_sale = roundSale;
        format_sale = formatSale;
        base_type = base;
        QCOMPARE(format_number(text), expected);
    }

    void stripQuotes()
    {
        QCOMPARE(strip_quotes("Кафе \"Ромашка\" у 'Ивана'"), QString("Кафе Ромашка у Ивана"));
        // A text of nothing but quotes ends up empty. QString compares a null string and an empty
        // one as equal, so either passes.
        QCOMPARE(strip_quotes("\"'"), QString());
    }
};

KUMBREX_TEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
