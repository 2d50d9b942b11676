/*
 * Fills the installed template files with one full set of made-up document data and checks the
 * outcome twice, in the prepared report and in the printed PDF. A table row names a template, the
 * objects to switch on and the texts that must appear. The object list also steers the test:
 * certain names in it decide whether a font size and a barcode are set. The program files must be
 * installed first, since the templates are loaded from the program folder of the test environment.
 */
#include "ReportTestSupport.h"
#include "TestEnvironment.h"

#include "platform/report/ReportPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

// The shipped templates hold every object and read every variable and column their documents hand them.
class TestTemplates : public QObject
{
    Q_OBJECT
public:
    // Keeps a reference, so the environment must outlive the test object.
    explicit TestTemplates(const TestEnvironment &environment) : environment(environment) {}


private slots:
    void initTestCase() { environment.installProgramFiles(); }

    void shipped_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("objects");
        QTest::addColumn<QStringList>("expected");

        const QStringList common{"memo19", "memo27", "memo36", "memo37"};
        const QStringList sums{"memo7", "memo8", "memo9", "memo10", "memo11"};
        // The second line is given as numbers further down and the first as strings, and both must
        // print the same way: 120.5 stays "120.5".
        const QStringList lines{"Борщ 'домашний' [с]", "350", "2", "700", "Чай", "120.5"};
        const QStringList bill = common + sums + QStringList{"memo1", "memo20"};
        const QStringList receipt = common + sums + QStringList{"memo28", "memo26", "MemoLoyalty", "memo42", "memo43", "memo22", "memo29", "memoOFD"};
        const QStringList billTexts = lines + QStringList{"СЧЕТ № 17", "Адрес: ул. Абая, 1", "Скидка 10%:", "Обслуживание 5%:", "ИТОГО:", "1500.5"};
        const QStringList receiptTexts = lines + QStringList{"ЧЕК ОБ ОПЛАТЕ № 17", "Наличные(1500.5)", "Система лояльности: Бонус",
                                                             "В т.ч. НДС 12%:", "161", "T-100=500", "Фискальный признак: 123456789", "2000", "499.5"};
        // The 58 mm templates share the lists of their wide counterparts, so an object or text
        // added to one size must be added to the other too.
        QTest::newRow("bill") << "schet.fr3" << bill << billTexts;
        QTest::newRow("bill 58 mm") << "schet_58.fr3" << bill << billTexts;
        QTest::newRow("receipt") << "fiscschet.fr3" << receipt << receiptTexts;
        QTest::newRow("receipt 58 mm") << "fiscschet_58.fr3" << receipt << receiptTexts;
        // This template is asked for neither the sums nor the order lines, just for the shared
        // objects and the payment type.
        QTest::newRow("pre-payment receipt") << "prePay.fr3" << common + QStringList{"memo26"}
                                             << QStringList{"ПРЕДОПЛАТА ПО СЧЕТУ № 17", "Наличные(1500.5)", "2000", "Кафе «Арман»"};
    }

    void shipped()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, objects);
        QFETCH(QStringList, expected);

        Report report;
        report.load(environment.programDir() + "/reports/" + file);
        // All templates get the same variables, needed or not. The percent values differ in form:
        // the discount brings its own sign and a leading space, " 10%", while the tax is a bare
        // "12" and the expected "НДС 12%:" has its sign from the template.
        const QVariantMap variables{{"restname", "Кафе «Арман»"}, {"numschet", "17"}, {"dtdate", "26.12.2026 21:15:00"},
                                    {"waiter", "Айгуль"}, {"client", "Гость"}, {"table", "Стол 5"}, {"guest_count", "3"},
                                    {"clearsum", "1500.5"}, {"servicesum", "75"}, {"servicepercent", "5%"},
                                    {"discountsum", "150"}, {"discountpercent", " 10%"}, {"totalsum", "1500.5"},
                                    {"infrow", "Спасибо!"}, {"note", "без лука"}, {"client_inf", "Адрес: ул. Абая, 1\r\nТелефон: 777"},
                                    {"typepay", "Наличные(1500.5)"}, {"loyalty", "Бонус"}, {"point_inf", "T-100=500"},
                                    {"sumfromclient", "2000"}, {"cash", "499.5"}, {"tax", "161"}, {"tax_percent", "12"},
                                    {"barcode", "460123456789"}, {"ofd_number", "123456789"}, {"ofd_dt", "26.12.2026 21:16:00"},
                                    {"ink", "1"}, {"rnk", "2"}, {"znk", "3"}, {"bin", "4"}};
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            report.setVariable(it.key(), it.value());
        ReportData lines;
        lines.columns = {"item_name", "price", "count", "summa", "salesum_inf", "dvs_name", "dvs_id", "d_inf", "s_inf", "disc_p", "serv_p"};
        lines.rows = {{"Борщ 'домашний' [с]", "350", "2", "700", 700, "Кухня", 1, 70, 35, 10, 5},
                      {"Чай", 120.5, 1.0, 120.5, 120.5, "Бар", 2, 12, 6, 10, 5}};
        report.setDataSet("f_data_set", lines);
        // Objects are switched on by name before prepare(), as a hidden one would leave its text
        // out of the result.
        for (const QString &name : objects)
            report.show(name);
        if (objects.contains("memo26"))
            report.setSize("Memo26", 4);
        // Of the lists above, those of the receipts hold memoOFD, and these templates must have an
        // object "barcode1". Its 12 digits come back below as 13 with the check digit 3.
        if (objects.contains("memoOFD"))
            report.setBarcodeData("barcode1", "460123456789");

        const PreparedReport prepared = report.prepare();
        QCOMPARE(prepared.pages.size(), 1);
        const QStringList texts = placedTexts(prepared);
        // A wrapped text holds line breaks, and on narrow paper a phrase may break anywhere
        // between words. With breaks turned into spaces the expected phrase is found in both
        // widths.
        const QString all = texts.join('\n').replace('\n', ' ');
        for (const QString &text : expected)
            QVERIFY2(all.contains(text), qPrintable(text + " not in:\n" + all));
        if (objects.contains("memoOFD")) {
            const PlacedItem *barcode = prepared.pages[0].find("barcode1");
            QVERIFY(barcode && barcode->kind == PlacedItem::Kind::Barcode);
            QCOMPARE(barcode->symbolText, QString("4601234567893"));
        }

        const QString path = QDir::temp().filePath("kumbrex-" + file + ".pdf");
        ReportPrinters::print(prepared, "PDF", path, file);
        const QString text = pdfText(path);
        // Checks two short texts that are expected from all the templates, the restaurant name and
        // the document number, to show that the printed file has readable text.
        QVERIFY2(text.contains("Кафе «Арман»") && text.contains("№ 17"), qPrintable(text));
        QFile::remove(path);
    }

private:
    const TestEnvironment &environment;
};

int main(int argc, char **argv)
{
    // Declared first and therefore destroyed last, after the application and the test that refers
    // to it. The test takes the environment in its constructor, so main() creates both itself.
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestTemplates test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_templates.moc"
