/*
 * Checks the start-up work: loading the caption dictionary, reading numeric settings and setting
 * the floating-point mode. The dictionary tests write their own dic.csv into program_dir, so
 * initTestCase has to resolve that directory first. The settings tests store or delete values and
 * then call run_unit_startup_work(), which fills the globals they compare.
 */
#include "TestEnvironment.h"

#include "core/cloud/U_DM_HTTP.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/mainwin/U_MAIN.h"
#include "core/base/U_MULTILANG.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

#include <cfenv>

Q_DECLARE_METATYPE(QList<QStringList>)

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void dictionary_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("russian");
        QTest::addColumn<QStringList>("english");

        const QString ru1 = "Да", ru2 = "Нет";
        // Entries are numbered from 1, so slot 0 of each expected list is an empty string.
        QTest::newRow("utf8 bom, crlf") << QByteArray("\xEF\xBB\xBF") + QString("9;1;%1;Yes\r\n9;2;%2;No\r\n").arg(ru1, ru2).toUtf8()
                                        << 9 << QStringList{"", ru1, ru2} << QStringList{"", "Yes", "No"};
        QByteArray utf16("\xFF\xFE");
        const QString utf16Text = QString("8;1;%1;Yes\n").arg(ru1);
        // Copies the units in the machine's own byte order, which matches the FF FE mark on a
        // little-endian machine; each unit takes two bytes.
        utf16 += QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
        QTest::newRow("utf16 le") << utf16 << 8 << QStringList{"", ru1} << QStringList{"", "Yes"};
        // "Да" in Windows-1251 is C4 E0.
        QTest::newRow("cp1251, lf") << QByteArray("10;1;\xC4\xE0;Yes\n") << 10 << QStringList{"", ru1} << QStringList{"", "Yes"};
        // A line without the English field still counts as an entry, with an empty English
        // caption.
        QTest::newRow("short line") << QByteArray("9;1;only\n") << 9 << QStringList{"", "only"} << QStringList{"", ""};
        // Three lines name list 9, so it gets 3 + 1 slots. Entry "x" is no number and entry 5 lies
        // beyond slot 3, so just slot 1 is filled.
        QTest::newRow("bad numbers skipped")
            << QByteArray("list;entry;ru;en\n\n14;1;x;y\n9;x;x;y\n9;1;a;b\n9;5;c;d\n") << 9 << QStringList{"", "a", "", ""}
            << QStringList{"", "b", "", ""};
        // The entry number decides the slot, not the order of the lines.
        QTest::newRow("three entries") << QByteArray("2;3;c;C\n2;1;a;A\n2;2;b;B\n") << 2 << QStringList{"", "a", "b", "c"}
                                       << QStringList{"", "A", "B", "C"};
    }

    void dictionary()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, list);
        QFETCH(QStringList, russian);
        QFETCH(QStringList, english);

        QFile file(program_dir + "/dic.csv");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing writes out the buffered bytes before the loader opens the file.
        file.close();

        QVERIFY(load_caption_dictionary());
        // The first index is the language, 0 for Russian and 1 for English; the second is the list
        // number.
        QCOMPARE(caption_dictionary[0][list], russian);
        QCOMPARE(caption_dictionary[1][list], english);
        for (const QString &text : caption_dictionary[1][list])
            QVERIFY(!text.contains('\r'));
    }

    void missingDictionaryKeepsBuiltInCaptions()
    {
        QFile::remove(program_dir + "/dic.csv");
        // Stored in the global because dictionary_caption() falls back to the given text when no
        // dictionary is loaded.
        dictionary_loaded = load_caption_dictionary();
        QVERIFY(!dictionary_loaded);
        QCOMPARE(dictionary_caption(9, 1, "Да"), QString("Да"));
    }

    void startupValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("quantitySize");
        QTest::addColumn<int>("quality");
        QTest::newRow("not a number") << "abc" << 18 << 0;
        QTest::newRow("number") << "24" << 24 << 1;
        QTest::newRow("missing") << QString() << 18 << 0;
    }

    void startupValues()
    {
        QFETCH(QString, stored);
        QFETCH(int, quantitySize);
        QFETCH(int, quality);
        // A null string stands for a missing value, which differs from one stored as unusable
        // text, though both must give the defaults 18 and 0.
        if (stored.isNull()) {
            delete_registry_value("sales_quantity_size");
            delete_registry_value("quality_visible");
        } else {
            set_registry_value("sales_quantity_size", stored);
            // The row "24" expects quality 1 and stores "1"; the row "abc" stores its bad text in
            // both settings.
            set_registry_value("quality_visible", quality == 1 ? "1" : stored);
        }
        run_unit_startup_work();
        QCOMPARE(sales_quantity_size, quantitySize);
        QCOMPARE(quality_visible, quality);
        QCOMPARE(sync_iteration, 0);
        QCOMPARE(version_string, QString(KUMBREX_VERSION));
        QVERIFY(empty_picture_stream);
    }

    void divisionByZeroGivesInfinity()
    {
        // The C library masks the traps already: unmask two first, so only the start-up work can mask them again.
        feenableexcept(FE_DIVBYZERO | FE_INVALID);
        QCOMPARE(fegetexcept(), FE_DIVBYZERO | FE_INVALID);
        run_unit_startup_work();
        QCOMPARE(fegetexcept(), 0);
        // volatile keeps the compiler from working out the divisions in advance, so they run under
        // the mode just set; with the traps still on, the first would end the program with SIGFPE.
        volatile double zero = 0.0;
        QVERIFY(qIsInf(1.0 / zero));
        QVERIFY(qIsNaN(zero / zero));
    }

    // Qt Test calls this before the other tests, although it is declared last.
    void initTestCase()
    {
        program_dir = resolve_program_dir();
    }
};

KUMBREX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
