/*
 * Checks what a report adds up and where it goes besides a printer. One band over a fixed set of
 * payments is filled with and without groups, and its line numbers, sums and bold rows are
 * compared. The same report is then exported as a picture, shown in the preview window and caught
 * by a recorder. The expected total of 1050.3 recurs in these tests, so a change to the payments
 * or the band reaches nearly all of them.
 */
#include "ReportTestSupport.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Pay types with a group column: two cash rows, one of them a return, and a card row.
ReportData payments()
{
    // The last amount is NULL: it prints as an empty text, still takes a line number and counts as
    // 0 in a sum.
    ReportData data;
    data.columns = {"grp", "name", "summa"};
    data.rows = {{"Касса", "Наличные", 1000.1}, {"Касса", "Наличные (Возврат)", -250.0}, {"Банк", "Карта", 300.2},
                 {"Банк", "Карта", QVariant()}};
    return data;
}

// The %1 takes further attributes of the band, such as a group, or nothing. A data row places
// three texts in the order number, name, amount, and the footer adds one; the expected lists below
// follow that order.
const QString paymentBand = QStringLiteral(
    "<band data=\"f_data_set_payment\" %1>"
    "<row negative=\"summa\"><memo name=\"n\" width=\"5\">[#]</memo><memo name=\"pay\" width=\"40\">"
    "[f_data_set_payment.name]</memo><memo>[f_data_set_payment.summa]</memo></row>"
    "<footer><row><memo>Итого: [SUM(f_data_set_payment.summa)]</memo></row></footer></band>");

}

// Line numbers, column sums, rows styled by their sign, the picture export, the preview window and the recorder.
class TestSummaries : public QObject
{
    Q_OBJECT
private slots:
    void lines_and_sums_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");
        // 1000.1 - 250 + 300.2 + 0 = 1050.3. The NULL amount keeps its place in the list as an
        // empty string.
        QTest::newRow("one run: numbers from 1, the sum of every row, NULL as 0")
            << paymentBand.arg("")
            << QStringList{"1", "Наличные", "1000.1", "2", "Наличные (Возврат)", "-250", "3", "Карта", "300.2", "4",
                           "Карта", "", "Итого: 1050.3"};
        // Both the counter and the sum restart with the group: 1000.1 - 250 = 750.1 for the first,
        // 300.2 + 0 = 300.2 for the second.
        QTest::newRow("per group: numbers and sums start again")
            << paymentBand.arg("group=\"grp\"")
            << QStringList{"1", "Наличные", "1000.1", "2", "Наличные (Возврат)", "-250", "Итого: 750.1", "1", "Карта",
                           "300.2", "2", "Карта", "", "Итого: 300.2"};
        // A band without data has no current row, so [#] prints nothing, while SUM names its data
        // set and still runs over all the rows.
        QTest::newRow("outside the band: the sum of every row, no line number")
            << "<band><row><memo>[#]|[SUM(f_data_set_payment.summa)]</memo></row></band>"
            << QStringList{"|1050.3"};
    }
    void lines_and_sums()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        Report report = reportOf(body);
        report.setDataSet("f_data_set_payment", payments());
        QCOMPARE(placedTexts(report.prepare()), expected);
    }

    // Only the row with -250 is bold; a NULL amount is not negative. Looking at the "pay" object
    // alone gives one value per data row, and shows that the style reaches an object other than
    // the amount itself.
    void negative_rows_print_bold()
    {
        Report report = reportOf(paymentBand.arg(""));
        report.setDataSet("f_data_set_payment", payments());
        QList<bool> bold;
        // value(0) returns the page by value, so the loop keeps it alive after the prepared report
        // it came from is gone.
        for (const PlacedItem &item : report.prepare().pages.value(0).items)
            if (item.name == "pay")
                bold << item.bold;
        QCOMPARE(bold, QList<bool>({false, true, false, false}));
    }

    void template_errors_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("a sum of a variable") << "<band><row><memo>[SUM(total)]</memo></row></band>"
                                             << "строка 3: неверная ссылка [SUM(total)]: SUM берет поле набора данных";
        QTest::newRow("a sum of a missing column")
            << "<band data=\"f_data_set_payment\"><footer><row><memo>[SUM(f_data_set_payment.x)]</memo></row></footer></band>"
            << "в наборе данных f_data_set_payment нет поля x";
        QTest::newRow("a sign of a missing column")
            << "<band data=\"f_data_set_payment\"><row negative=\"x\"><memo>a</memo></row></band>"
            << "в наборе данных f_data_set_payment нет поля x";
    }
    void template_errors()
    {
        QFETCH(QString, body);
        QFETCH(QString, error);
        // The template is parsed inside the step, unlike in a test that builds the report first,
        // so an error counts whether it is raised while parsing or while filling.
        const QString raised = reportErrorOf([&] {
            Report report = reportOf(body);
            report.setDataSet("f_data_set_payment", payments());
            report.prepare();
        });
        QVERIFY2(raised.contains(error), qPrintable(raised));
    }

    void picture_is_the_page_at_8_dots_a_mm()
    {
        Report report = reportOf(paymentBand.arg(""), "width=\"80\" height=\"endless\"");
        report.setDataSet("f_data_set_payment", payments());
        const PreparedReport prepared = report.prepare();
        QTemporaryDir dir;
        const QString path = dir.path() + "/total.bmp";
        exportPicture(prepared, path);
        QImage image(path, "BMP");
        QCOMPARE(image.width(), 640);
        // The height follows the rows and need not be a whole number of dots, so it is rounded up
        // and the last part of a millimetre is not cut off. The width is 80 x 8 = 640.
        QCOMPARE(image.height(), int(std::ceil(prepared.pages[0].size.height() * 8)));
        QVERIFY(image.pixelColor(0, 0) == Qt::white);
        bool inked = false;
        // Stops at the first dark pixel. It proves that something was drawn on the white page, not
        // what was drawn.
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = image.pixelColor(x, y).lightness() < 128;
        QVERIFY(inked);
        // The export does not create a missing folder; it raises an error.
        QVERIFY(reportErrorOf([&] { exportPicture(prepared, dir.path() + "/missing/total.bmp"); })
                    .startsWith("Не удалось записать файл"));
    }

    // "Печать" hands the prepared report to the print routine and leaves the preview open; "Закрыть" closes it.
    void preview_prints_and_closes()
    {
        Report report = reportOf(paymentBand.arg(""));
        report.setDataSet("f_data_set_payment", payments());
        QList<PreparedReport> printed;
        bool closed = false;
        // The driver has to exist before previewReport() is called, as it holds the steps to run
        // on the window. A QVERIFY that fails in here leaves this lambda alone: the close button
        // is then not clicked and "closed" stays false, which the check after the call reports.
        ModalDriver<TFM_REPORT_PREVIEW> driver("FM_REPORT_PREVIEW", [&](TFM_REPORT_PREVIEW *window) {
            window->findChild<QPushButton *>("btn_print")->click();
            QVERIFY(window->isVisible());
            QCOMPARE(window->findChild<QPushButton *>("btn_print")->text(), QString("Печать"));
            window->findChild<QPushButton *>("btn_close")->click();
            closed = !window->isVisible();
        });
        previewReport(report, [&](const PreparedReport &prepared) { printed << prepared; });
        QCOMPARE(driver.seen, QString("FM_REPORT_PREVIEW"));
        QVERIFY(closed);
        QCOMPARE(printed.size(), 1);
        QVERIFY(placedTexts(printed[0]).contains("Итого: 1050.3"));
    }

    // A recorder keeps what went out and stands in for the preview window.
    void recorder_keeps_the_report()
    {
        // Creating the recorder is enough, nothing hands it to the report. It must therefore live
        // before previewReport() is called, or a real window would open.
        TReportRecorder recorder;
        Report report = reportOf(paymentBand.arg(""));
        report.setVariable("Period", "ОТ: 1");
        report.setDataSet("f_data_set_payment", payments());
        bool printed = false;
        previewReport(report, [&](const PreparedReport &) { printed = true; });
        report.prepareFor("print", "PDF");
        QCOMPARE(recorder.reports.size(), 2);
        // Taken after both reports are recorded, because a list that grows may move its elements.
        const TRecordedReport &first = recorder.reports[0];
        QCOMPARE(first.output, QString("preview"));
        QCOMPARE(first.file, QString("t.fr3"));
        QCOMPARE(first.variable("period"), QString("ОТ: 1"));
        QCOMPARE(first.dataSet("F_DATA_SET_PAYMENT").rows.size(), 4);
        QVERIFY(placedTexts(first.prepared).contains("Итого: 1050.3"));
        // Output and target are joined to check both at once: "print" and "PDF".
        QCOMPARE(recorder.reports[1].output + recorder.reports[1].target, QString("printPDF"));
        // The recorder replaces the window, so nobody presses print and the routine passed to
        // previewReport() is not called.
        QVERIFY(!printed);
    }
};

KUMBREX_TEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
