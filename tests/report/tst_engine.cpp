/*
 * Checks a report from template text to printed output. A test builds a Report from a fragment of
 * template XML with reportOf(), gives it variables and data sets, changes objects by name and
 * compares what prepare() places with expected texts and positions in millimetres. The tests that
 * go on to paper print a PDF into the temporary folder and read it back with command line tools.
 * Failures are checked through the text of the ReportError raised. The template must be set before
 * objects are changed by name, and a change shows in the next prepare().
 */
#include "ReportTestSupport.h"
#include "TestEnvironment.h"

#include "platform/report/ReportPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

namespace {

// Three rows whose values hold quotes and brackets, so a value read as template text would show up
// as a wrong result. The column is spelled DVS while templates ask for dvs, which also checks that
// case is ignored.
ReportData sampleLines()
{
    ReportData data;
    data.columns = {"item_name", "DVS"};
    data.rows = {{"Борщ", "Кухня"}, {"Чай 'Earl'", "Бар"}, {"Кофе [x]", "Бар"}};
    return data;
}

// Looks on the first page only. A missing object raises ReportError instead of giving a null
// pointer, so the tests can use the result without a check of their own.
const PlacedItem &item(const PreparedReport &prepared, const QString &name)
{
    const PlacedItem *found = prepared.pages.value(0).find(name);
    if (!found)
        throw ReportError("не размещен " + name);
    return *found;
}

}

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without that ending. A new pair must keep both names in step, and QFETCH must
// use the column names and types given to addColumn.
class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    // A failure here stops the whole run. Without this check a missing tool would only make
    // toolOutput() return an empty string, and the later tests would fail on missing text instead
    // of naming the tool.
    void initTestCase()
    {
        for (const QString tool : {"pdftotext", "pdftoppm", "zbarimg"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), qPrintable(tool + " is missing: run bash scripts/setup-deps"));
    }

    void fill_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QVariantMap>("variables");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("expected");

        const QString once = "<band><row><memo>%1</memo></row></band>";
        // Substitution is a single pass: brackets, doubled brackets and even a column reference
        // inside the value come out unchanged, because the value is not read again as template
        // text.
        QTest::newRow("quotes and brackets in a value print as typed")
            << once.arg("Клиент: [client]") << QVariantMap{{"client", "O'Neil \"[x]\" [[y]] [f_data_set.item_name]"}}
            << QStringList() << QStringList{"Клиент: O'Neil \"[x]\" [[y]] [f_data_set.item_name]"};
        // Reads from the left: "[[" gives one "[", then "[client]" gives "Иван", and the last "]"
        // has no opening bracket to close and prints as itself.
        QTest::newRow("a doubled bracket is a bracket") << once.arg("[[[client]]") << QVariantMap{{"client", "Иван"}}
                                                        << QStringList() << QStringList{"[Иван]"};
        // 3.0 prints without decimals, and the hour has no leading zero while day, month, minutes
        // and seconds do. A NULL and a variable that was never set both print as nothing, which
        // leaves the three bars side by side. [Sum] finds the variable "sum".
        QTest::newRow("numbers, date-times, NULL and unset variables")
            << once.arg("[sum] [whole] [dt]|[nothing]|[unset]|[Sum]")
            << QVariantMap{{"sum", 1500.5}, {"whole", 3.0}, {"dt", QDateTime(QDate(2026, 12, 6), QTime(9, 5, 7))}, {"nothing", QVariant()}}
            << QStringList() << QStringList{"1500.5 3 06.12.2026 9:05:07|||1500.5"};
        // Hiding one object leaves its neighbour in the same row in place, so "Стол" goes and the
        // table number stays.
        QTest::newRow("hidden by a name in another case")
            << "<band><row><memo name=\"Memo19\">Стол</memo><memo name=\"memo27\">[table]</memo></row></band>"
            << QVariantMap{{"table", "5"}} << QStringList{"MEMO19"} << QStringList{"5"};
        // The header and footer print once around the three rows, not once per row.
        QTest::newRow("a band per row with header and footer")
            << "<band data=\"f_data_set\"><header><row><memo>Позиции</memo></row></header>"
               "<row><memo>[f_data_set.item_name]</memo></row><footer><row><memo>Конец</memo></row></footer></band>"
            << QVariantMap() << QStringList() << QStringList{"Позиции", "Борщ", "Чай 'Earl'", "Кофе [x]", "Конец"};
        // The data set, the group column and the references are all written in a case other than
        // that of the data. The footer must still read the group that has just ended: "итог Кухня"
        // comes before "Бар", although the next row already belongs to the other group.
        QTest::newRow("groups by a column")
            << "<band data=\"F_DATA_SET\" group=\"dvs\"><header><row><memo>[f_data_set.dvs]</memo></row></header>"
               "<row><memo>[f_data_set.ITEM_NAME]</memo></row><footer><row><memo>итог [f_data_set.dvs]</memo></row></footer></band>"
            << QVariantMap() << QStringList()
            << QStringList{"Кухня", "Борщ", "итог Кухня", "Бар", "Чай 'Earl'", "Кофе [x]", "итог Бар"};
    }

    void fill()
    {
        QFETCH(QString, body);
        QFETCH(QVariantMap, variables);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, expected);

        Report report = reportOf(body);
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            report.setVariable(it.key(), it.value());
        // The data set is given in every case, also where the body has no data band, so a data set
        // that goes unused must not disturb the result.
        report.setDataSet("f_data_set", sampleLines());
        for (const QString &name : hidden)
            report.hide(name);
        QCOMPARE(placedTexts(report.prepare()), expected);
    }

    // One report is prepared several times with changes in between. The size set by code replaces
    // the 8 of the template. Text given through setText() is taken as typed: "[typepay]" stays in
    // brackets although that variable has a value.
    void setTextAndFontByName()
    {
        Report report = reportOf("<band><row><memo name=\"Memo26\" size=\"8\">[typepay]</memo></row></band>");
        report.setVariable("typepay", "Наличные");
        report.setSize("memo26", 4);
        report.setFont("MEMO26", "DejaVu Serif");
        QCOMPARE(item(report.prepare(), "Memo26").size, 4.0);
        QCOMPARE(item(report.prepare(), "Memo26").family, QString("DejaVu Serif"));
        report.setText("Memo26", "[typepay] 'как есть'");
        QCOMPARE(item(report.prepare(), "Memo26").text(), QString("[typepay] 'как есть'"));
    }

    // A row disappears with its height once nothing in it is visible, whether an object was hidden
    // by its attribute ("b") or by code ("c"). The plain report without that row gives the
    // expected position of "d" and the page size.
    void hiddenRowsTakeNoHeight()
    {
        const QString first = "<row><memo name=\"a\">A</memo></row>";
        const QString hidden = "<row><memo name=\"b\" visible=\"false\">B</memo><memo name=\"c\">C</memo></row>";
        const QString last = "<row><memo name=\"d\">D</memo></row>";
        Report plain = reportOf("<band>" + first + last + "</band>");
        Report withHidden = reportOf("<band>" + first + hidden + last + "</band>");
        withHidden.hide("c");
        const PreparedReport expected = plain.prepare();
        const PreparedReport actual = withHidden.prepare();
        QCOMPARE(item(actual, "d").rect, item(expected, "d").rect);
        QCOMPARE(actual.pages[0].size, expected.pages[0].size);
        QCOMPARE(actual.pages[0].find("c"), nullptr);

        // One visible object is enough to bring the row back: "b" is still hidden, yet "d" moves
        // down.
        withHidden.show("C");
        QVERIFY(item(withHidden.prepare(), "d").rect.top() > item(expected, "d").rect.top());
    }

    // The height of 3 is a minimum. The text does not fit into 20 mm, so "long" breaks into at
    // least three lines and the row grows with it, while "side" with wrap off keeps the same text
    // on one line. The next row must start exactly at the bottom of the grown object.
    void wrappedTextGrowsItsRow()
    {
        Report report = reportOf("<band><row height=\"3\"><memo name=\"long\" width=\"20\">[text]</memo><memo name=\"side\" wrap=\"false\">[text]</memo></row>"
                                 "<row><memo name=\"next\">N</memo></row></band>");
        report.setVariable("text", "Салат из свежих овощей с зеленью и сыром");
        const PreparedReport prepared = report.prepare();
        const PlacedItem &wrapped = item(prepared, "long");
        QVERIFY2(wrapped.lines.size() >= 3, qPrintable(wrapped.text()));
        // Line breaks and spaces are dropped before comparing, so the check proves that no letter
        // is lost or doubled without depending on where the lines break.
        QCOMPARE(wrapped.text().remove('\n').remove(' '), QString("Салатизсвежиховощейсзеленьюисыром"));
        QCOMPARE(item(prepared, "side").lines.size(), 1);
        QVERIFY(wrapped.rect.height() > 3);
        QCOMPARE(item(prepared, "next").rect.top(), wrapped.rect.bottom());
        for (const PlacedText &line : wrapped.lines)
            QVERIFY(line.origin.x() >= wrapped.rect.left());
    }

    void pageWidths_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("printable");
        QTest::newRow("80 mm") << "" << 80.0 << 72.0;
        QTest::newRow("58 mm") << "width=\"58\" left=\"2\" right=\"2\"" << 58.0 << 54.0;
    }

    void pageWidths()
    {
        QFETCH(QString, attributes);
        QFETCH(double, width);
        QFETCH(double, printable);
        Report report = reportOf("<band><row><memo name=\"label\" width=\"20\">Итого</memo><memo name=\"sum\" align=\"right\">1500.5</memo></row></band>",
                                 attributes);
        const PreparedReport prepared = report.prepare();
        QCOMPARE(prepared.pages[0].size.width(), width);
        const PlacedItem &sum = item(prepared, "sum");
        // The right edge is the page width less one margin, with both margins taken as equal: 80 -
        // (80 - 72) / 2 = 76, and 58 - (58 - 54) / 2 = 56. The object has no width of its own and
        // must reach that edge.
        QCOMPARE(sum.rect.right(), width - (width - printable) / 2);
        // A right-aligned text starts well inside its box; a left-aligned one would start near the
        // left edge and fail here.
        QVERIFY(sum.lines[0].origin.x() > sum.rect.left() + 10);
    }

    // Without a height the page grows with its rows, so all 100 stay on one page of more than 300
    // mm. Copies are real pages in the prepared report, which gives 3 pages of 100 items and not
    // one page with a counter.
    void hundredRowsOnOneEndlessPageTimesThree()
    {
        ReportData data;
        data.columns = {"n"};
        for (int i = 1; i <= 100; ++i)
            data.rows << QVariantList{i};
        Report report = reportOf("<band data=\"f_data_set\"><row><memo>Строка [f_data_set.n]</memo></row></band>");
        report.setDataSet("f_data_set", data);
        report.setPageCopies("page1", 3);
        const PreparedReport prepared = report.prepare();
        QCOMPARE(prepared.pages.size(), 3);
        QCOMPARE(prepared.pages[0].items.size(), 100);
        QCOMPARE(prepared.pages[2].items.last().text(), QString("Строка 100"));
        QVERIFY(prepared.pages[0].size.height() > 100 * 3);

        const QString path = QDir::temp().filePath("kumbrex-hundred.pdf");
        ReportPrinters::print(prepared, "pdf", path, "строки");
        const QString text = pdfText(path);
        // pdftotext ends each page with a form feed, so counting them counts the pages of the
        // file.
        QCOMPARE(text.count('\f'), 3);
        QCOMPARE(text.count("Строка 100"), 3);
        QFile::remove(path);
    }

    // The page has 50 - 5 - 5 = 40 mm for rows of 5 mm, so 8 rows fit and 40 rows take 40 / 8 = 5
    // pages. The last page keeps the full height, and no row is lost or repeated at a break.
    void fixedHeightPageBreaks()
    {
        ReportData data;
        data.columns = {"n"};
        for (int i = 1; i <= 40; ++i)
            data.rows << QVariantList{i};
        Report report = reportOf("<band data=\"f_data_set\"><row height=\"5\"><memo>[f_data_set.n]</memo></row></band>",
                                 "height=\"50\" top=\"5\" bottom=\"5\"");
        report.setDataSet("f_data_set", data);
        const PreparedReport prepared = report.prepare();
        QCOMPARE(prepared.pages.size(), 5);
        QCOMPARE(prepared.pages[0].size, QSizeF(80, 50));
        QCOMPARE(placedTexts(prepared).size(), 40);
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        QTest::newRow("broken XML") << QByteArray("<report>\n<page>\n<band><row>\n<memo>a</mem>\n</row></band></page></report>")
                                    << "Шаблон отчета t.fr3, строка 4: ошибка XML";
        QTest::newRow("unknown element") << QByteArray("<report>\n<page>\n<band><table/></band></page></report>")
                                         << "строка 3: элемент <table>";
        QTest::newRow("bad number") << QByteArray("<report>\n<page width=\"восемьдесят\"/></report>") << "строка 2: width";
        QTest::newRow("unclosed reference") << QByteArray("<report><page><band>\n<row><memo>[client</memo></row></band></page></report>")
                                            << "строка 2: нет \"]\"";
        QTest::newRow("name twice") << QByteArray("<report><page><band><row><memo name=\"m1\"/>\n<memo name=\"M1\"/></row></band></page></report>")
                                    << "строка 2: объект \"M1\" уже есть";
        QTest::newRow("no page") << QByteArray("<report/>") << "нет страниц";
        QTest::newRow("no copies") << QByteArray("<report><page copies=\"0\"/></report>") << "строка 1: copies";
    }

    void errors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        const QString error = reportErrorOf([&] { ReportTemplate::parse(xml, "t.fr3"); });
        QVERIFY2(error.contains(expected), qPrintable(error));
    }

    void errorsOfFilling_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown column") << "<band data=\"f_data_set\">\n<row><memo>[f_data_set.price]</memo></row></band>"
                                        << "Шаблон отчета t.fr3, строка 4: в наборе данных f_data_set нет поля price";
        QTest::newRow("data set not given") << "<band data=\"f_data_set_payment\"><row><memo>x</memo></row></band>"
                                            << "строка 3: набор данных f_data_set_payment не передан";
    }

    void errorsOfFilling()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        Report report = reportOf(body);
        report.setDataSet("f_data_set", sampleLines());
        // The body is parsed before this step, outside the catch, so these templates must be valid
        // by themselves and the error must come from prepare().
        const QString error = reportErrorOf([&] { report.prepare(); });
        QVERIFY2(error.contains(expected), qPrintable(error));
    }

    void unknownNamesRaise()
    {
        Report report = reportOf("<band><row><memo name=\"memo1\">x</memo><barcode name=\"barcode1\" type=\"qr\">x</barcode></row></band>");
        const auto raises = [](const std::function<void()> &step, const QString &expected) {
            return reportErrorOf(step).contains(expected);
        };
        QVERIFY(raises([&] { report.hide("memo19"); }, "В шаблоне t.fr3 нет объекта \"memo19\""));
        QVERIFY(raises([&] { report.setText("Memo2", "x"); }, "\"Memo2\""));
        QVERIFY(raises([&] { report.setText("barcode1", "x"); }, "не текст"));
        QVERIFY(raises([&] { report.setBarcodeData("memo1", "x"); }, "не штрих-код"));
        QVERIFY(raises([&] { report.setPageCopies("Page2", 2); }, "нет страницы \"Page2\""));
        QVERIFY(raises([&] { report.load(QDir::temp().filePath("нет-такого.fr3")); }, "нет-такого.fr3, строка 0: файл не найден"));
    }

    void barcodesReadBack()
    {
        // The x offsets and the empty rows of 4 mm leave white space around the symbols, which a
        // barcode reader needs to find where they start and end.
        Report report = reportOf("<band>"
                                 "<row><barcode name=\"ean\" type=\"ean13\" x=\"11\" width=\"50\" height=\"20\">[code]</barcode></row>"
                                 "<row height=\"4\"/>"
                                 "<row><barcode name=\"qr\" type=\"qr\" x=\"21\" width=\"30\">[text]</barcode></row>"
                                 "<row height=\"4\"/>"
                                 "<row><barcode name=\"c128\" type=\"code128\" x=\"6\" width=\"60\" height=\"15\">[order]</barcode></row>"
                                 "<row><barcode name=\"refused\" type=\"ean13\" height=\"15\">[order]</barcode></row>"
                                 "<row><barcode name=\"wrong\" type=\"ean13\" height=\"15\">4601234567890</barcode></row>"
                                 "</band>");
        report.setVariable("code", "460123456789");
        report.setVariable("text", "Счёт №12: Борщ, чай");
        // Data set by code replaces the "[order]" in the template, so "c128" does not take the
        // value 12AB that the variable gets next. The object "refused" reads that same variable.
        report.setBarcodeData("c128", "KMB-0042");
        report.setVariable("order", "12AB");
        const PreparedReport prepared = report.prepare();
        // Twelve digits get their check digit: 4+0+2+4+6+8 = 24, (6+1+3+5+7+9) x 3 = 93, together
        // 117, and 3 more make 120. The symbol is 4601234567893.
        QCOMPARE(item(prepared, "ean").symbolText, QString("4601234567893"));
        // Data that cannot be an EAN-13 is placed as plain text instead of raising an error:
        // "refused" has letters, and "wrong" has 13 digits ending in 0 where the check digit is 3.
        QCOMPARE(item(prepared, "refused").kind, PlacedItem::Kind::Text);
        QCOMPARE(item(prepared, "refused").text(), QString("12AB"));
        QCOMPARE(item(prepared, "wrong").text(), QString("4601234567890"));
        // The QR code has a width but no height, and is placed as a square.
        QVERIFY(item(prepared, "qr").rect.height() == 30);

        const QString path = QDir::temp().filePath("kumbrex-barcodes.pdf");
        ReportPrinters::print(prepared, "PDF", path, "штрих-коды");
        const QString image = QDir::temp().filePath("kumbrex-barcodes");
        // With -singlefile the tool adds just ".png" to the name and no page number, which is why
        // the image is read and removed under that name.
        toolOutput("pdftoppm", {"-r", "300", "-png", "-singlefile", path, image});
        const QStringList symbols = toolOutput("zbarimg", {"-q", image + ".png"}).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(symbols.contains("EAN-13:4601234567893"), qPrintable(symbols.join(" | ")));
        QVERIFY2(symbols.contains("QR-Code:Счёт №12: Борщ, чай"), qPrintable(symbols.join(" | ")));
        QVERIFY2(symbols.contains("CODE-128:KMB-0042"), qPrintable(symbols.join(" | ")));
        QVERIFY(pdfText(path).contains("12AB"));
        QFile::remove(path);
        QFile::remove(image + ".png");
    }

    void printers()
    {
        QVERIFY(ReportPrinters::installed().contains(ReportPrinters::filePrinter));
        QVERIFY(ReportPrinters::installed().contains(ReportPrinters::defaultPrinter()));
        QVERIFY(ReportPrinters::isFilePrinter("Microsoft Print to pdf"));
        QVERIFY(!ReportPrinters::isFilePrinter("XP-80C"));
        // The result starts with an underscore, and the characters of "../", ":" and "\" each
        // become one too, so "../" gives four at the front. The folder and extension of the
        // template are dropped. No path separator remains that could lead out of the target
        // folder.
        QCOMPARE(ReportPrinters::documentEnding("../Кухня PDF:1\\x", "reports/fiscschet_58.fr3"),
                 QString("____Кухня PDF_1_x_fiscschet_58.pdf"));

        Report report = reportOf("<band><row><memo>x</memo></row></band>");
        const PreparedReport prepared = report.prepare();
        QCOMPARE(reportErrorOf([&] { ReportPrinters::print(prepared, "Нет такого принтера", QString(), "x"); }),
                 QString("Принтер \"Нет такого принтера\" не найден в системе!"));
        // Must stand before the call that causes the warning. Qt Test also fails the test when an
        // announced message does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QCOMPARE(reportErrorOf([&] { ReportPrinters::print(prepared, "PDF", "/нет-такой-папки/x.pdf", "x"); }),
                 QString("Не удалось записать файл /нет-такой-папки/x.pdf"));
    }

    // The print queue prepares and prints on its own thread.
    void printsOnAWorkerThread()
    {
        const QString path = QDir::temp().filePath("kumbrex-worker.pdf");
        QString failure;
        // The report is built, filled and printed wholly inside the thread. reportErrorOf() turns
        // a ReportError into text there, since an exception must not leave the thread's function;
        // the text is read only after wait() has returned.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            failure = reportErrorOf([&] {
                Report report = reportOf("<band><row><memo>Кухня: [item]</memo></row>"
                                         "<row><barcode type=\"qr\" width=\"20\">[item]</barcode></row></band>");
                report.setVariable("item", "Плов");
                ReportPrinters::print(report.prepare(), "PDF", path, "кухня");
            });
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QCOMPARE(failure, QString("<no error>"));
        QVERIFY(pdfText(path).contains("Кухня: Плов"));
        QFile::remove(path);
    }

    void checkFilesNeverOverwrite()
    {
        const QString documents = QDir::temp().filePath("kumbrex-documents");
        // Files left by a run that stopped early would take the first names and shift the
        // numbering, so the folder is cleared before as well as after.
        QDir(documents).removeRecursively();
        const QDateTime at(QDate(2026, 12, 26), QTime(23, 5, 9));
        Report report = reportOf("<band><row><memo>Итого: 1500.5 ₸</memo></row></band>");
        const PreparedReport prepared = report.prepare();
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << ReportPrinters::checkFilePath(documents, "_Pay.pdf", at);
            // Printing inside the loop matters: the next path gets a number only because the file
            // with the earlier name already exists. The same second gives _Pay, then _Pay_2, then
            // _Pay_3, with the number placed before the extension.
            ReportPrinters::print(prepared, "PDF", paths.last(), "чек");
        }
        const QString folder = documents + "/Kumbrex_Check/";
        QCOMPARE(paths, (QStringList{folder + "_2026.12.26_23.05.09_Pay.pdf", folder + "_2026.12.26_23.05.09_Pay_2.pdf",
                                     folder + "_2026.12.26_23.05.09_Pay_3.pdf"}));
        QVERIFY2(pdfText(paths[2]).contains("Итого: 1500.5 ₸"), qPrintable(pdfText(paths[2])));
        QDir(documents).removeRecursively();
    }
};

KUMBREX_TEST_MAIN(TestEngine)
#include "tst_engine.moc"
