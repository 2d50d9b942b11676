/*
 * Drives the loyalty plug-in chooser over plug-in folders built under the program directory, first
 * alone and then from the payment dialog. The helpers write a folder's library, description and
 * picture, and read back what a run left: tiles, prompts, journal lines and the calls logged by
 * the stub library. A payment row stores an order with 5 % off, lets two modal drivers press the
 * buttons, and compares the header, database, journal and call log. Folders and the loaded plug-in
 * outlast a row, so init() clears them, while discounts() sets the session globals it depends on.
 */
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_FM_LOYALTY_SYSTEM.h"
#include "payment/U_PAY_FORM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QtTest>

namespace {

const QString plugins = QStringLiteral("Loyalty_Plugins");

// Creates missing parent folders and replaces old content. An empty text still succeeds, since it
// writes 0 bytes and only a negative count is a failure.
bool write_file(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// A plug-in folder: its library (none when empty), its description (none when empty) and a picture of that colour
// (none when invalid).
bool add_plugin(const QString &folder, const QString &library, const QString &description, const QColor &colour)
{
    const QString path = program_dir + '/' + plugins + '/' + folder;
    QDir().mkpath(path);
    // QFile::copy does not overwrite, so a second call with a library for the same folder returns
    // false; init() empties the tree between rows.
    if (!library.isEmpty() && !QFile::copy(library, path + "/Index.so"))
        return false;
    if (!description.isEmpty() && !write_file(path + "/Index.txt", description))
        return false;
    if (!colour.isValid())
        return true;
    QImage picture(107, 79, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path + "/Index.jpg", "JPG");
}

TTileList *tile_list(QWidget *form)
{
    return form->findChild<TTileList *>("TileList");
}

// A disabled tile gets " (off)" after its text, so one without a caption reads as " (off)" alone.
QStringList captions(TTileList *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->tile(i)->text() + (list->tile(i)->isEnabled() ? "" : " (off)");
    return texts;
}

QStringList messages(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        texts << shown.text;
    return texts;
}

QStringList discount_journal()
{
    QStringList texts;
    for (const QString &text : OrderFixture::journal(jt_change))
        if (text.startsWith("Изменение скидки"))
            texts << text;
    return texts;
}

QString journal_line(int old_percent, int new_percent, double sum)
{
    // Fifteen significant digits without trailing zeros: 850.0 becomes "850" and 849.49 stays
    // "849.49".
    return QString("Изменение скидки\r\nСтарая: %1\r\nНовая: %2 Сумма: %3")
        .arg(old_percent)
        .arg(new_percent)
        .arg(QString::number(sum, 'g', 15));
}

QStringList stub_calls()
{
    // The log lies beside the stub's library. No file counts as no call and gives an empty list;
    // otherwise each line is one call, with its tabs turned into '|'.
    QFile file(program_dir + '/' + plugins + "/Alpha/Index.calls");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).replace('\t', '|').split('\n', Qt::SkipEmptyParts);
}

}

// The loyalty chooser: its folders and tiles, and the discounts of stub plug-ins through the payment dialog on both
// kinds.
class TestLoyalty : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Takes away the previous row's libraries, answers and call log. Without it add_plugin()
        // could not copy its library again and stub_calls() would go on reporting old calls.
        QDir(program_dir + '/' + plugins).removeRecursively();
        unload_loyalty_plugin();
    }

    void folders()
    {
        const QString root = program_dir + "/folders";
        QDir(root).removeRecursively();
        for (const char *folder : {"B/y", "A/x/deep"})
            QVERIFY(QDir().mkpath(root + '/' + folder));
        // A link to a parent would list the same folders for ever.
        QVERIFY(QFile::link(root + "/A", root + "/A/x/up"));
        QVERIFY(QFile::link(root + "/B", root + "/C"));
        QStringList list;
        list_plugin_folders(root, list);
        for (QString &folder : list)
            folder = folder.mid(root.size() + 1);
        // The children of a folder come first, then the descent into each in turn: A and B, below
        // A first x and then its deep, last B's y. The links C and A/x/up are absent.
        QCOMPARE(list, QStringList({"A", "B", "A/x", "A/x/deep", "B/y"}));
    }

    void tiles()
    {
        QVERIFY(add_plugin("Alpha", "", "Alpha\nСкидка по карте", Qt::red));
        QVERIFY(add_plugin("Beta", "", "Бета & Ко\nБаллы", Qt::green));
        QVERIFY(add_plugin("Beta/Inner", "", "Inner\nВложенный", Qt::blue));
        QVERIFY(add_plugin("Gamma", "", "", Qt::gray));   // its description cannot be read
        TFM_LOYALTY_SYSTEM form;
        QVERIFY(form.load_plugin_tiles());
        QVERIFY(!QApplication::overrideCursor());
        TTileList *list = tile_list(&form);
        // Tile 0 is the choice of no discount and the rest follow the order of
        // list_plugin_folders(), so Inner comes after Gamma although it lies in Beta. The
        // ampersand is doubled because Qt takes a single one in a button text as a mnemonic mark.
        QCOMPARE(captions(list), QStringList({"Без скидки", "Alpha", "Бета && Ко", " (off)", "Inner"}));
        QVERIFY(list->tile(2)->toolTip().endsWith("Баллы"));
        // Each tile shows its own folder's picture.
        const QList<std::pair<int, QColor>> pictures = {{1, Qt::red}, {2, Qt::green}, {4, Qt::blue}};
        for (const auto &[tile, colour] : pictures) {
            // JPEG is lossy, so each channel may differ from the painted colour by up to 19.
            const QColor shown = list->tile(tile)->icon().pixmap(107, 79).toImage().pixelColor(50, 40);
            QVERIFY2(std::abs(shown.red() - colour.red()) < 20 && std::abs(shown.green() - colour.green()) < 20
                         && std::abs(shown.blue() - colour.blue()) < 20,
                     qPrintable(QString::number(tile) + ": " + shown.name()));
        }

        // A folder without its picture leaves the chooser without tiles.
        QVERIFY(add_plugin("Delta", "", "Delta\nБез картинки", QColor()));
        TScreenLog::instance().clear();
        // One missing picture fails the whole load and also removes the tiles shown before, those
        // of complete folders included.
        QVERIFY(!form.load_plugin_tiles());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(list->count(), 0);
        QVERIFY(TScreenLog::instance().lines().join('\n').contains("Delta/Index.jpg"));
    }

    void discounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tile");         // -1: closed without a choice
        QTest::addColumn<QString>("answer");   // the plug-in's answer, tab-separated
        QTest::addColumn<double>("price");     // of the order's one line, 5 % off before
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("message");
        const QString generating = "Ошибка генерирования скидки \n\r";
        const QString wrong = "Неправильно ввели скидку...";
        for (const QString &kind : TestDatabase::kinds()) {
            const auto row = [&kind](const char *name) -> QTestData & { return TestDatabase::newRow(kind, name); };
            // The percent is what the answer takes off the price, rounded to a whole number with
            // halves going to the even one. The total follows from that percent and not from the
            // answer: 975 of 1000 is 2.5 %, becomes 2 and gives 980; 965 is 3.5 %, becomes 4 and
            // gives 960.
            row("850 of 1000") << 1 << "OK\t850" << 1000.0 << 15 << 850.0 << "";
            row("975: a half to even") << 1 << "OK\t975" << 1000.0 << 2 << 980.0 << "";
            row("965: a half to even") << 1 << "OK\t965" << 1000.0 << 4 << 960.0 << "";
            row("1005: minus a half") << 1 << "OK\t1005" << 1000.0 << 0 << 1000.0 << "";
            row("1100: a negative percent stays") << 1 << "OK\t1100" << 1000.0 << -10 << 1100.0 << "";
            // (1000 + 10) / 1000 is 101 %, more than the whole price, so the discount goes to 0
            // with a message.
            row("-10: above 100, reset") << 1 << "OK\t-10" << 1000.0 << 0 << 1000.0 << wrong;
            row("1e12: past the field, reset") << 1 << "OK\t1e12" << 1000.0 << 0 << 1000.0 << wrong;
            // A failed answer costs the order its earlier 5 % too, leaving the full 1000. The last
            // three rows get no answer at all and stay at 950.
            row("Errors") << 1 << "Errors\tКарта не найдена" << 1000.0 << 0 << 1000.0 << generating + "Карта не найдена";
            row("OK with no number") << 1 << "OK\tabc" << 1000.0 << 0 << 1000.0
                                     << generating + "\"abc\" не является числом";
            row("999.40: the plug-in gets 1000") << 1 << "OK\t849.49" << 999.4 << 15 << 849.49 << "";
            row("a plug-in without its entry") << 2 << "" << 1000.0 << 5 << 950.0 << "";
            row("Без скидки") << 0 << "" << 1000.0 << 5 << 950.0 << "";
            row("closed without a choice") << -1 << "" << 1000.0 << 5 << 950.0 << "";
        }
    }
    // The order paid in cash "Без сдачи": the chosen plug-in's discount is on the saved order and on the payment.
    void discounts()
    {
        QFETCH(int, tile);
        QFETCH(QString, answer);
        QFETCH(double, price);
        QFETCH(int, percent);
        QFETCH(double, total);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(fixture.open_shift());
        QVERIFY(database.applySchema({"z_strange_actions"}));
        QVERIFY(database.exec("UPDATE s_types_of_payment SET mark_deleted=0"));
        cash_id = OrderFixture::cash_type;
        slip_id = OrderFixture::card_type;
        use_FR = 0;
        loyalty_plg = true;
        sposterminal_plg = senim_plg = false;
        // Preset to a name, so that "0" after the rows without a plug-in shows that the payment
        // reset it.
        loyalty_plugin_name = "Бета";
        QVERIFY(add_plugin("Alpha", STUB_LOYALTY_FILE, "Альфа\nСкидка по карте", Qt::red));
        QVERIFY(add_plugin("Beta", STUB_SENIM, "Бета\nБез входа", Qt::green));
        QVERIFY(write_file(program_dir + '/' + plugins + "/Alpha/Index.answer", "Loyalty_IntMain\t" + answer));

        order_header_struct header = OrderFixture::header(5);
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, price)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);
        QVERIFY(load_order_header(id, header, QString(), false));
        const QStringList journal_before = discount_journal();
        // Discounts are suspicious on an order that was unlocked.
        add_strange_action(sa_unlock, id, 0, header.total_sum);

        // Both drivers must exist before show_pay_form() is called, because it returns only when
        // its dialogs are finished.
        ModalDriver<TFM_PAY_FORM> pay("FM_PAY_FORM", [](TFM_PAY_FORM *form) {
            form->findChild<QPushButton *>("btn_pay_without_cash")->click();
        });
        ModalDriver<TFM_LOYALTY_SYSTEM> chooser("FM_LOYALTY_SYSTEM", [tile](TFM_LOYALTY_SYSTEM *form) {
            if (tile < 0)
                form->findChild<QPushButton *>("btn_close")->click();
            else
                tile_list(form)->tile(tile)->click();
        });
        QVERIFY(show_pay_form(header, lines, "pay", false));
        QCOMPARE(chooser.seen, QString("FM_LOYALTY_SYSTEM"));
        QCOMPARE(header.discount_percent, percent);
        QCOMPARE(header.total_sum, total);
        QCOMPARE(header.sum_from_client, total);
        QCOMPARE(header.payment_id, OrderFixture::cash_type);
        QCOMPARE(loyalty_plugin_name, tile == 1 ? QString("Альфа") : tile == 2 ? QString("Бета") : QString("0"));
        QCOMPARE(messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
        // The plug-in is given the price before the old 5 %, rounded up: 999.4 arrives as 1000.
        QCOMPARE(stub_calls(), tile == 1 ? QStringList{"Loyalty_IntMain|" + QString::number(std::ceil(price)) + "|"
                                                       + QString::number(OrderFixture::employee)}
                                         : QStringList());

        QStringList journal = discount_journal().mid(journal_before.size());
        // With an answering plug-in the old discount is first taken off, 5 to 0 at the full price,
        // and then the new one is set. The plug-in without its entry logs 5 to 5 at 950, and no
        // plug-in logs nothing. The strange actions counted below must match these lines in
        // number.
        const QStringList expected = tile == 1   ? QStringList{journal_line(5, 0, price), journal_line(0, percent, total)}
                                     : tile == 2 ? QStringList{journal_line(5, 5, 950)}
                                                 : QStringList();
        QCOMPARE(journal, expected);
        QCOMPARE(fixture.count("z_strange_actions", "action=3 AND orderid=?", {id}), int(expected.size()));
        QCOMPARE(database.scalar("SELECT discountpercent FROM d_order WHERE id=?", {id}).toInt(), percent);
        QCOMPARE(database.scalar("SELECT totalsum FROM d_order WHERE id=?", {id}).toDouble(), total);
    }
};

KUMBREX_TEST_MAIN(TestLoyalty)
#include "tst_loyalty.moc"
