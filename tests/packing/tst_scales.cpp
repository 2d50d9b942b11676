// The label scales upload: the goods with a PLU on both database kinds, the file byte for byte, the window writing
// it, the stand-in loader's journal and its refusals, and a loader that is missing.
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "backroom/ScalesUpload.h"
#include "backroom/U_FM_UPLOAD_MASSA_K.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "platform/DeviceDrivers.h"
#include "platform/SignatureCheck.h"
#include "platform/SimulatedLabelScales.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Seventeen columns joined by semicolons and closed by CR LF. The rows expected below have 17
// fields too: each ends in a semicolon because the last field, INFO, is empty.
const QByteArray header = "PLU;TYPE;LABEL_NUMBER;BARCODE_NUMBER;BARCODE_PREFIX;PRICE;TARE;CODE;BEST_BEFORE;"
                          "SHELF_LIFE;CERTIFICATE;GROUP;CENTERING;NAME;CONTENT;INFO_TYPE;INFO\r\n";

// ASCII keeps its byte values in this code page, so one literal can hold the digits, separators
// and CR LF of a row along with its Cyrillic name.
QByteArray cp1251(const QString &text)
{
    // QStringConverter has no enum value for this code page, so the encoder is looked up by name.
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// Returns false at the first statement that fails, so callers wrap it in QVERIFY. Rows 2 and 3 are
// the two goods that must be listed; rows 1, 4 and 5 each have one reason to be left out.
bool fill_goods(TestDatabase &database)
{
    if (!database.applySchema({"s_items", "s_items_plu", "t_menu_items"}))
        return false;
    const QString insert = "INSERT INTO s_items (id, parentid, isgroup, name, price, weight, mark_deleted, plu, "
                           "idout) VALUES (?,?,?,?,?,?,?,?,?)";
    // Values are bound by position, nine to a row in the column order above. Сыр has a NULL plu of
    // its own and gets its PLU from s_items_plu; Булка has only its own 44. The group and the
    // deleted item do have a PLU, 9 and 45, so only isgroup and mark_deleted can keep them out.
    // Без PLU has 0, which counts as none.
    const QList<QVariantList> items = {{1, 0, 1, "Группа", 0, 0, 0, 9, QVariant()},
                                       {2, 1, 0, "Сыр", 120.5, 1, 0, QVariant(), 123},
                                       {3, 1, 0, "Булка", 80, 0, 0, 44, 7},
                                       {4, 1, 0, "Без PLU", 10, 0, 0, 0, 8},
                                       {5, 1, 0, "Удалённый", 10, 0, 1, 45, 9}};
    for (const QVariantList &item : items)
        if (!database.exec(insert, item))
            return false;
    // The PLU in s_items_plu is text in the name column; its id is also 5, but item_id is what
    // ties it to Сыр. Each item is in a different menu at a price unlike its own: 130 against
    // 120.5 in menu 3, 90 against 80 in menu 4, so a price from the wrong place shows.
    return database.exec("INSERT INTO s_items_plu (id, item_id, name) VALUES (5, 2, '5')")
           && database.exec("INSERT INTO t_menu_items (id, menuid, itemid, parentid, isgroup, name, price, "
                            "mark_deleted) VALUES (1, 3, 2, 0, 0, 'Сыр', 130, 0), (2, 4, 3, 0, 0, 'Булка', 90, 0)");
}

// Gives an empty list while the file does not exist yet, which lets a test poll it until a loader
// running in its own process has written.
QStringList journal()
{
    QFile file(SimulatedLabelScales::journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // The first 20 characters of each line are dropped, so the rest can be compared as fixed text.
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        lines << line.mid(20);   // without the time stamp
    return lines;
}

// Waits for the loader to end. The result -1 means it did not start or did not finish within 30
// seconds, and differs from the exit codes 0 and 1 the tests expect. The process inherits the
// current folder, so a bare file name is looked for in the temporary folder set by init().
int run_loader(const QStringList &arguments)
{
    QProcess loader;
    loader.start(QStringLiteral(KUMBREX_BINARY_DIR "/emulators/scales/ScalesCommunications"), arguments);
    return loader.waitForFinished(30000) ? loader.exitCode() : -1;
}

}

// Lets lists of this type travel through a test data column. The macro has to stand outside any
// namespace, so it follows the anonymous one.
Q_DECLARE_METATYPE(ScalesUpload::TScalesGoods)

class TestScales : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

private slots:
    void initTestCase() { program_dir = resolve_program_dir(); }
    // Runs before every data row. Relative file names then land in the temporary folder, the
    // journal starts empty so its lines can be compared by index, and a "fail" setting left by one
    // loader row does not reach the next.
    void init()
    {
        QDir::setCurrent(work.path());
        QFile::remove(SimulatedLabelScales::journalPath());
        DeviceDrivers::clearSettings();
    }

    // The lines as bytes: weighed and piece goods, the PLU source, a name's separators, characters cp1251 lacks.
    void csv_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QList<ScalesUpload::TScalesGoods>>("goods");
        QTest::addColumn<QByteArray>("bytes");
        // Fields are filled by position: plu, plu2, code, name, price, weighed. Here plu is the
        // number from s_items_plu and plu2 the item's own.
        const ScalesUpload::TScalesGoods cheese{"5", "", "123", "Сыр", 120.5, true};
        QTest::newRow("no goods") << 0 << QList<ScalesUpload::TScalesGoods>{} << header;
        // Weighed goods get TYPE 0 and barcode prefix 22, piece goods TYPE 1 and prefix 21.
        QTest::newRow("weighed") << 0 << QList{cheese}
                                 << header + cp1251("5;0;1;1;22;120.5;0;123;0;0;;0;0;Сыр;;0;\r\n");
        QTest::newRow("by piece, item PLU") << 1 << QList<ScalesUpload::TScalesGoods>{{"", "44", "7", "Булка", 80, false}}
                                             << header + cp1251("44;1;1;1;21;80;0;7;0;0;;0;0;Булка;;0;\r\n");
        // The source is followed strictly: the item's own 44 does not stand in for the empty plu.
        // The row is still written, with an empty first field, and it is the loader that refuses
        // it.
        QTest::newRow("source 0 with only the item's PLU")
            << 0 << QList<ScalesUpload::TScalesGoods>{{"", "44", "7", "Булка", 80, false}}
            << header + cp1251(";1;1;1;21;80;0;7;0;0;;0;0;Булка;;0;\r\n");
        // A semicolon in a name would add an 18th field and a line break would split the row, so
        // each such character becomes a space: CR LF gives two. The № sign exists in cp1251 and
        // stays, while the cup does not and becomes a question mark.
        QTest::newRow("separators in a name, missing characters")
            << 0 << QList<ScalesUpload::TScalesGoods>{{"6", "", "8", "Чай;зелёный\r\n№1 ☕", 2.25, false}}
            << header + cp1251("6;1;1;1;21;2.25;0;8;0;0;;0;0;Чай зелёный  №1 ?;;0;\r\n");
    }
    void csv()
    {
        QFETCH(int, source);
        QFETCH(QList<ScalesUpload::TScalesGoods>, goods);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ScalesUpload::csv_bytes(ScalesUpload::csv_lines(goods, ScalesUpload::TPluSource(source))), bytes);
    }

    // The goods listed: a PLU in either place, no groups or deleted goods, by name; menu prices at a menu point.
    void goods_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu");
        QTest::addColumn<QStringList>("listed");   // plu|plu2|code|name|price|weighed
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "item prices") << 0 << QStringList{"|44|7|Булка|80|0", "5||123|Сыр|120.5|1"};
            // Булка is sold only in menu 4, so at menu 3 it stays in the list with price 0 and
            // takes neither its own 80 nor the other menu's 90.
            TestDatabase::newRow(kind, "menu prices, 0 outside the menu")
                << 3 << QStringList{"|44|7|Булка|0|0", "5||123|Сыр|130|1"};
        }
    }
    void goods()
    {
        QFETCH(int, menu);
        QFETCH(QStringList, listed);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        // Both are globals that outlive the row, so every row sets the two of them; menu 0 stands
        // for item prices.
        use_items_as_menu = menu == 0;
        point_menu_id = menu;
        QStringList rows;
        for (const ScalesUpload::TScalesGoods &item : ScalesUpload::read_goods())
            rows << QStringList{item.plu, item.plu2, item.code, item.name, QString::number(item.price),
                                item.weighed ? "1" : "0"}
                        .join('|');
        QCOMPARE(rows, listed);
    }

    // The window: the stored PLU source, the file written into the current folder and shown; the loader started
    // journals every PLU; a missing loader is told.
    void window_data()
    {
        QTest::addColumn<QString>("kind");
        TestDatabase::addKinds();
    }
    void window()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_goods(database));
        use_items_as_menu = true;
        // Stored before the window is built, because the button checked at the start has to
        // reflect it. The click on the other button must then store its choice at once, without a
        // save step.
        set_registry_value("massa_print_which_plu", "1");
        // The copy made further down stays in the program folder, so the second database kind
        // would otherwise find a loader here. QFile::copy also fails when its target exists.
        QFile::remove(program_dir + "/ScalesCommunications");
        TPromptSeam seam;
        TFM_UPLOAD_MASSA_K form;
        QVERIFY(form.findChild<QRadioButton *>("RadioGroup1_1")->isChecked());
        QTest::mouseClick(form.findChild<QRadioButton *>("RadioGroup1_0"), Qt::LeftButton);
        QCOMPARE(get_registry_value("massa_print_which_plu", QString()), QString("0"));
        QTest::mouseClick(form.findChild<QPushButton *>("btn_make_csv"), Qt::LeftButton);
        QFile file(QDir::current().filePath("MASSA_K_DATA_FILE.CSV"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), header + cp1251(";1;1;1;21;80;0;7;0;0;;0;0;Булка;;0;\r\n"
                                                 "5;0;1;1;22;120.5;0;123;0;0;;0;0;Сыр;;0;\r\n"));
        // The header and two goods; a line break after the last row would make a fourth, empty
        // line.
        QCOMPARE(form.findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n').size(), 3);

        QTest::mouseClick(form.findChild<QPushButton *>("btn_upload_scales"), Qt::LeftButton);
        QCOMPARE(seam.shown.value(0).text, QString("Программа ScalesCommunications не найдена в папке программы"));
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_BINARY_DIR "/emulators/scales/ScalesCommunications"),
                            program_dir + "/ScalesCommunications"));
        QTest::mouseClick(form.findChild<QPushButton *>("btn_upload_scales"), Qt::LeftButton);
        // Still the one message from the first click: starting the loader that is now present
        // shows nothing.
        QCOMPARE(seam.shown.size(), 1);
        // The click does not wait for the loader, so the journal is polled. The third line is the
        // summary, written last; once it is there the two lines before it are complete.
        QTRY_COMPARE_WITH_TIMEOUT(journal().value(2), QString("Загрузка окончена: 1 PLU, отказов 1"), 10000);
        QCOMPARE(journal().mid(0, 2), (QStringList{"Отказ в строке 2: неверный PLU \"\"",
                                                   "Весы 1: загружен PLU 5 код 123 цена 120.5 Сыр"}));
    }

    // The stand-in's refusals: its arguments, a file that is not there or not in the format, the devices switch.
    void loader_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("file");   // written as MASSA_K_DATA_FILE.CSV; empty: none
        QTest::addColumn<QString>("fail");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("journaled");
        const QStringList write = {"WRITE", "1", "MASSA_K_DATA_FILE.CSV"};
        const QByteArray line = cp1251("5;0;1;1;22;120.5;0;123;0;0;;0;0;Сыр;;0;\r\n");
        QTest::newRow("loaded") << write << header + line << "" << 0
                                << QStringList{"Весы 1: загружен PLU 5 код 123 цена 120.5 Сыр",
                                               "Загрузка окончена: 1 PLU, отказов 0"};
        // Here the upload is refused as a whole, so no summary follows and the good row is not
        // counted.
        QTest::newRow("scales do not answer") << write << header + line << "Весы не отвечают" << 1
                                              << QStringList{"Отказ: Весы не отвечают"};
        QTest::newRow("other arguments") << QStringList{"READ", "1", "x"} << header << "" << 1
                                         << QStringList{"Отказ: ожидаются аргументы WRITE <номер весов> <файл>, "
                                                        "получено: READ 1 x"};
        // An empty array makes loader() write no file at all.
        QTest::newRow("no file") << write << QByteArray() << "" << 1
                                 << QStringList{"Отказ: файл MASSA_K_DATA_FILE.CSV не открывается"};
        QTest::newRow("LF line ends") << write << QByteArray(header).replace("\r\n", "\n") << "" << 1
                                      << QStringList{"Отказ: строки файла должны заканчиваться CR LF"};
        // A bad row is refused by itself: the summary is still written, yet the exit code is 1.
        QTest::newRow("short line") << write << header + "5;0;1\r\n" << "" << 1
                                    << QStringList{"Отказ в строке 2: 3 полей вместо 17",
                                                   "Загрузка окончена: 0 PLU, отказов 1"};
    }
    void loader()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, file);
        QFETCH(QString, fail);
        QFETCH(int, code);
        QFETCH(QStringList, journaled);
        // The rows share one folder, and a file left by an earlier one would spoil the "no file"
        // case.
        QFile::remove("MASSA_K_DATA_FILE.CSV");
        // The file object closes at the end of this block, which flushes the bytes before the
        // loader process reads them.
        if (!file.isEmpty()) {
            QFile out("MASSA_K_DATA_FILE.CSV");
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        if (!fail.isEmpty())
            DeviceDrivers::setSetting(SimulatedLabelScales::driver, "fail", fail);
        // run_loader() returns after the process has ended, so the journal needs no polling here.
        QCOMPARE(run_loader(arguments), code);
        QCOMPARE(journal(), journaled);
    }

    // The emulator signs the stand-in into its tools folder under one key of its own, which verifies it.
    void signed_tool()
    {
        const QString data = work.filePath("backoffice/backoffice.sqlite");
        const QString program = QStringLiteral(KUMBREX_BINARY_DIR "/emulators/scales/ScalesCommunications");
        QStringList keys;
        // The first run has to create the key and the second to reuse it; both print the public
        // key in hex, and the two outputs must match.
        for (int run = 0; run < 2; ++run) {
            QProcess emulator;
            emulator.start(QStringLiteral(KUMBREX_BINARY_DIR "/emulators/backoffice/kumbrex_backoffice"),
                           {"--data", data, "--sign-tool", program});
            QVERIFY(emulator.waitForFinished(30000));
            QCOMPARE(emulator.exitCode(), 0);
            keys << QString::fromLatin1(emulator.readAllStandardOutput()).trimmed();
        }
        QCOMPARE(keys[1], keys[0]);
        QFile copy(work.filePath("backoffice/local_exe/ScalesCommunications"));
        QFile signature(copy.fileName() + ".sig");
        QFile original(program);
        QVERIFY(copy.open(QIODevice::ReadOnly) && signature.open(QIODevice::ReadOnly)
                && original.open(QIODevice::ReadOnly));
        const QByteArray bytes = copy.readAll();
        // The signature lives in its own .sig file, so the copied program stays byte for byte the
        // same.
        QCOMPARE(bytes, original.readAll());
        QVERIFY(QFileInfo(copy).isExecutable());
        const QByteArray signed_bytes = signature.readAll();
        QVERIFY(SignatureCheck::verify(bytes, signed_bytes, SignatureCheck::publicKeyFromHex(keys[0])));
        // One added byte must break the signature; this rules out a check that accepts everything.
        QVERIFY(!SignatureCheck::verify(bytes + "x", signed_bytes, SignatureCheck::publicKeyFromHex(keys[0])));
        // The mask leaves an empty set only if neither the group nor others may read the private
        // key.
        QCOMPARE(QFileInfo(work.filePath("backoffice/tool_signing.key")).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }
};

KUMBREX_TEST_MAIN(TestScales)
#include "tst_scales.moc"
