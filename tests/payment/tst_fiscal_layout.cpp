/*
 * Checks the text functions that build fiscal check lines, with no register or database involved.
 * Two tables of rows feed wrapped_text and two_sided_line, whose results are compared character
 * for character. The last test goes through the functions that build the header, item, percentage
 * and receipt lines, where the same 32-character cut and the same dot filler show up again inside
 * longer results.
 */
#include "TestEnvironment.h"

#include "payment/FiscalCheckLayout.h"

#include <QApplication>
#include <QtTest>

using namespace FiscalCheckLayout;

// The check lines the fiscal registers share: wrapping at 32 characters and the two-sided lines of each register.
class TestFiscalLayout : public QObject
{
    Q_OBJECT

private slots:
    void wrapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("70 characters") << QString(70, 'a') << QList<int>{32, 32, 6};
        QTest::newRow("exactly 32") << QString(32, 'b') << QList<int>{32};
        QTest::newRow("33") << QString(33, 'c') << QList<int>{32, 1};
        // Empty text gives no piece at all, not one empty piece, so it adds no blank line to a
        // check.
        QTest::newRow("empty") << QString() << QList<int>{};
    }
    void wrapped()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lengths);
        const QStringList pieces = wrapped_text(text);
        QList<int> got;
        for (const QString &piece : pieces)
            got << int(piece.size());
        QCOMPARE(got, lengths);
        // The lengths alone would not notice a character lost or swapped at a cut; joined with
        // nothing between them, the pieces must give back the text.
        QCOMPARE(pieces.join(QString()), text);
    }

    void two_sided_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("dots");
        QTest::addColumn<QString>("line");
        // 7 characters on the left and 3 on the right leave 22 of the 32 for dots.
        QTest::newRow("Shtrih service") << "1 x 100" << "100" << shtrih_dots << "1 x 100" + QString(22, '.') + "100";
        // The gap here would be 30, but the filler stops at 27, so the line ends up 29 characters
        // long.
        QTest::newRow("Shtrih short parts: 27 dots at most")
            << "1" << "2" << shtrih_dots << "1" + QString(27, '.') + "2";
        QTest::newRow("ATOL: 12 dots at most") << "2 x 400" << "800" << atol_dots << "2 x 400" + QString(12, '.') + "800";
        // The gap of 32 - 20 - 5 = 7 is under the cap of 12, so the line is filled to its full
        // width.
        QTest::newRow("ATOL fills up to 32") << QString(20, 'l') << "12345" << atol_dots
                                             << QString(20, 'l') + "......." + "12345";
        QTest::newRow("exactly 32: no filler") << QString(29, 'l') << "100" << shtrih_dots << QString(29, 'l') + "100";
        // 30 + 4 = 34 characters: neither side is cut and no dot is put between them, so the line
        // may be longer than 32.
        QTest::newRow("parts over 32 stay whole") << QString(30, 'l') << "1000" << shtrih_dots
                                                  << QString(30, 'l') + "1000";
    }
    void two_sided()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, dots);
        QFETCH(QString, line);
        QCOMPARE(two_sided_line(left, right, dots), line);
    }

    // The head with and without the staff rows, an item of a long name, the service lines, the receipt.
    void lines()
    {
        THeader head;
        head.id_out = "12";
        head.dt_open = "01.02.2026 10:00:00";
        head.info_string = "Спасибо!";
        const QStringList plain = {"СФОРМИРОВАНО KUMBREX", "Чек №12 01.02.2026 10:00:00", "Спасибо!"};
        QCOMPARE(header_lines(head), plain);
        head.staff = true;
        head.employee_name = "Иванова";
        head.client_name = "Петров";
        // The staff rows come after the plain ones, each label and its value on separate lines,
        // the value led by a space.
        QCOMPARE(header_lines(head), plain + QStringList({"Сотрудник: ", " Иванова", "Клиент: ", " Петров"}));

        const QString name(40, 'x');
        // The number "3) " counts towards the 32 characters, so the first line takes 29 of the 40
        // letters and the second the other 11.
        QCOMPARE(item_lines(3, name, "2", "400", "800", shtrih_dots),
                 QStringList({"3) " + name.left(29), name.mid(29), "2 x 400" + QString(22, '.') + "800"}));
        QCOMPARE(percent_lines("Обслуживание, ", "10", "100", shtrih_dots),
                 QStringList({"Обслуживание, 10%", "1 x 100" + QString(22, '.') + "100"}));

        TReceiptSums sums = {"1000", true, "10", "100", false, "0", "0", "1100"};
        TReceipt receipt = non_fiscal_receipt("01.02.2026 10:00:00", sums, true);
        QCOMPARE(receipt.head, QStringList({"Дата: 01.02.2026 10:00:00", "--------------", "Товар",
                                            "Цена*Кол-во=Сумма", "--------------"}));
        QCOMPARE(receipt.sums, QStringList({"", "ВСЕГО: 1000", "Обслуживание: 10%:100"}));
        QCOMPARE(receipt.total_line, QString("ИТОГ: 1100"));
        sums.service = false;
        sums.discount = true;
        sums.discount_percent = "5";
        sums.discount_sum = "50";
        receipt = non_fiscal_receipt("x", sums, false);
        // With false as the last argument the sums start without the empty line that the call with
        // true put first.
        QCOMPARE(receipt.sums, QStringList({"ВСЕГО: 1000", "Скидка: 5%:50"}));
    }
};

KUMBREX_TEST_MAIN(TestFiscalLayout)
#include "tst_fiscal_layout.moc"
