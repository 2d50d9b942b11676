// A barcode the point does not know, against the back-office emulator on both database kinds: the catalogue's
// answers and refusals, a stalled request, the price keypad, the new row written locally, and from the order screen
// the created item sold on the next scan.
#include "BackofficeTest.h"
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/GlobalCatalogue.h"
#include "orders/U_FM_STRIHFORM.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

// Plays scripted clicks into the unknown-barcode dialog while check_unknown_barcode runs it, then
// compares what the dialog showed, what the call returned and what s_items holds. A data row may
// arm a fault on an emulator script and queue answers for the keypad. The schema and the sign-in
// come first, then the fault and the ModalDriver, which has to exist before the call because the
// steps run from its callback. The catalogue timeout and the order screen's switches are globals
// shared by the tests, so they are set back between them.
Q_DECLARE_METATYPE(TPromptAnswer)

namespace {

// Also the barcode expected in mainShtrih of the created row and in the order screen's "not found"
// message.
const QString catalogue_barcode = QStringLiteral("4607001234567");
const QString find_path = QStringLiteral("/front/php_local/global_items/find_in_global.php");
const QString add_path = QStringLiteral("/front/php_local/global_items/add_in_back.php");

// Expected panel texts come from the caption dictionary by number, so rewording a caption there
// does not break the rows.
QString entry(int number)
{
    return dictionary_caption(5, number, QString());
}

// Runs one step on the dialog: "row:N" clicks a row of the catalogue, "price:TEXT" types the price, any other step
// clicks the button of that name.
void run_step(TFM_STRIHFORM *form, const QString &step)
{
    // A step without a colon is its own kind: "btn_add" stays whole and falls through to the
    // button branch, while "row:2" gives "row" and then 2.
    const QString kind = step.section(':', 0, 0);
    // The signal is emitted directly, so the row need not be scrolled into view. Grid row 0 holds
    // the column captions, which makes "row:1" the first item.
    if (kind == "row")
        emit form->findChild<QTableWidget *>("grid_list")->cellClicked(step.section(':', 1).toInt(), 0);
    else if (kind == "price")
        form->findChild<QLineEdit *>("edt_price")->setText(step.section(':', 1));
    else
        form->findChild<TBigButton *>(step)->click();
}

// Reads from row 0, the caption row, so two found items give three texts. Both cells of a row must
// exist, since item() is dereferenced unchecked.
QStringList catalogue_rows(TFM_STRIHFORM *form)
{
    auto *grid = form->findChild<QTableWidget *>("grid_list");
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << grid->item(row, 0)->text() + "|" + grid->item(row, 1)->text();
    return rows;
}

// Looks for an exact text among the prompts shown so far; other prompts and their order do not
// matter.
bool shown_with(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text)
            return true;
    return false;
}

}

class TestStrihform : public TBackofficeTest
{
    Q_OBJECT

    bool sign_in(TestDatabase &database)
    {
        // The && chain stops at the first failure. The emulator's session and tables are reset
        // before the login, and the login works on the test's own connection, so the database must
        // already be open.
        QByteArray answer;
        QString response;
        return backoffice.resetSignedOut() && backoffice.control({"action=reset_tables"}, &answer) && answer == "ok"
               && DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                    response, false);
    }

private slots:
    // catalogue() lowers the timeout to 300 ms in a static. Putting 10000 back here keeps that
    // short limit from reaching the next test.
    void init()
    {
        dictionary_loaded = load_caption_dictionary();
        GlobalCatalogue::time_out_ms = 10000;
    }

    // Steps on the dialog with a fault of a script: what it answers, the panel texts after the steps and the
    // s_items rows written as "id name price barcode".
    void catalogue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("fault");   // script, kind, value
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        // The return value of check_unknown_barcode: true when the item was created.
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("rows");      // the catalogue grid, "" when it was not filled
        QTest::addColumn<QString>("result");        // the result panel's text, "-" when it did not show
        QTest::addColumn<QString>("price");         // the save panel's price after the steps
        // A prompt text that must have appeared. Empty means the prompts are not checked, not that
        // there were none.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("local");
        const QList<TPromptAnswer> none;
        // The first entry is the grid's caption row, so "row:1" picks the item at 1499.99 and
        // "row:2" the one at 1500.
        const QStringList catalogue = {"Наименование|Стоимость", "Сок яблочный 1 л|1499.99",
                                       "Сок яблочный 1 л, эконом|1500"};
        const QStringList created = {"Да", "row:1", "btn_add", "btn_save"};
        for (const QString &kind : TestDatabase::kinds()) {
            // In a refusal the text after "~" is what the result panel shows; the grid stays
            // unfilled and the save panel has no price.
            TestDatabase::newRow(kind, "the search refused")
                << QStringList{find_path, "answer", "false~Нет товара"} << QStringList{"btn_yes", "btn_close"}
                << none << false << QStringList{} << "Нет товара" << QString() << QString() << QStringList{};
            // Stops before btn_save, so the result panel stays hidden ("-") and the test has to
            // close the dialog itself.
            TestDatabase::newRow(kind, "catalogue prices cut, not rounded")
                << QStringList{} << QStringList{"btn_yes", "row:2", "btn_add"} << none << false << catalogue << "-"
                << "1500" << QString() << QStringList{};
            TestDatabase::newRow(kind, "created and written locally")
                << QStringList{} << QStringList{"btn_yes", "row:1", "btn_add", "btn_save", "btn_close"} << none
                << true << catalogue << entry(19) << "1499.99" << QString()
                << QStringList{"Сок яблочный 1 л 1499.99 " + catalogue_barcode};
            // The answer, not the chosen catalogue row, decides what is written: name and price
            // become "Сок" and 350 although the panel showed 1499.99. "bogus" is dropped without
            // losing the other fields, and with no barcode in the answer the expected text ends in
            // a space.
            TestDatabase::newRow(kind, "only the columns s_items has")
                << QStringList{add_path, "answer", "id~77\\nname~Сок\\nprice~350\\nbogus~1"}
                << QStringList{"btn_yes", "row:1", "btn_add", "btn_save", "btn_close"} << none << true << catalogue
                << entry(19) << "1499.99" << QString() << QStringList{"77 Сок 350 "};
            // The 1500 ms delay outlasts the 300 ms timeout set in catalogue(), so the search
            // gives up with the same text as an empty answer.
            TestDatabase::newRow(kind, "a stalled search")
                << QStringList{find_path, "delay", "1500"} << QStringList{"btn_yes"} << none << false
                << QStringList{} << entry(18) << QString() << QString() << QStringList{};
            TestDatabase::newRow(kind, "an empty search answer")
                << QStringList{find_path, "answer", ""} << QStringList{"btn_yes"} << none << false << QStringList{}
                << entry(18) << QString() << QString() << QStringList{};
            // 999 is typed before the keypad opens, yet a cancel leaves 1500: the panel returns to
            // the catalogue's price instead of keeping the typed one.
            TestDatabase::newRow(kind, "the price keypad cancelled")
                << QStringList{} << QStringList{"btn_yes", "row:2", "btn_add", "price:999", "btn_price_keypad"}
                << QList<TPromptAnswer>{TPromptAnswer::no()} << false << catalogue << "-" << "1500" << QString()
                << QStringList{};
            // The keypad's 1450 replaces the catalogue's 1500 and is also the price that reaches
            // s_items.
            TestDatabase::newRow(kind, "the price typed on the keypad")
                << QStringList{} << QStringList{"btn_yes", "row:2", "btn_add", "btn_price_keypad", "btn_save"}
                << QList<TPromptAnswer>{TPromptAnswer::typed("1450")} << true << catalogue << entry(19) << "1450"
                << QString() << QStringList{"Сок яблочный 1 л, эконом 1450 " + catalogue_barcode};
            // A refusal with a text comes as a prompt and leaves the save panel open with its
            // price. An HTTP 500, in the next row, switches to the result panel instead. Neither
            // writes anything locally.
            TestDatabase::newRow(kind, "the save refused")
                << QStringList{add_path, "answer", "false~Товар уже есть"}
                << QStringList{"btn_yes", "row:1", "btn_add", "btn_save"} << none << false << catalogue << "-"
                << "1499.99" << "Товар уже есть" << QStringList{};
            TestDatabase::newRow(kind, "the save without an answer")
                << QStringList{add_path, "status", "500"} << QStringList{"btn_yes", "row:1", "btn_add", "btn_save"}
                << none << false << catalogue << entry(18) << "1499.99" << QString() << QStringList{};
        }
    }
    void catalogue()
    {
        QFETCH(QStringList, fault);
        QFETCH(QStringList, steps);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(bool, added);
        QFETCH(QStringList, rows);
        QFETCH(QString, result);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QStringList, local);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema({"s_items"}));
        QVERIFY(sign_in(database));
        // Armed after the sign-in and tied to one script path. An empty list leaves the emulator's
        // normal answers in place.
        if (!fault.isEmpty())
            QVERIFY(backoffice.setFault(fault[0], fault[1], fault[2]));
        // Short enough for the stalled search to fail quickly instead of waiting out the usual ten
        // seconds.
        GlobalCatalogue::time_out_ms = 300;
        TPromptSeam seam;
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        // Filled from inside the dialog, because the comparisons run after the call has returned.
        // The starting values stand for "grid not filled" and "panel not shown".
        QStringList shown_rows;
        QString shown_result = "-";
        QString shown_price;
        ModalDriver<TFM_STRIHFORM> driver("FM_STRIHFORM", [&](TFM_STRIHFORM *form) {
            for (const QString &step : steps)
                run_step(form, step);
            if (form->findChild<QTableWidget *>("grid_list")->rowCount() > 0)
                shown_rows = catalogue_rows(form);
            // isVisibleTo ignores whether the dialog itself is still open. After btn_close a plain
            // isVisible would be false even for the panel that was showing.
            if (form->findChild<QWidget *>("pnl_result")->isVisibleTo(form))
                shown_result = form->findChild<QLabel *>("lbl_result")->text();
            shown_price = form->findChild<QLineEdit *>("edt_price")->text();
            // Rows without btn_close leave the dialog open, and the call under test would not
            // return. Rows that closed it must not be rejected on top.
            if (form->isVisible())
                form->reject();
        });
        QCOMPARE(check_unknown_barcode(catalogue_barcode), added);
        // Proves that the dialog really opened; otherwise the starting values above could pass for
        // its answers.
        QCOMPARE(driver.seen, QString("FM_STRIHFORM"));
        QCOMPARE(shown_rows, rows);
        QCOMPARE(shown_result, result);
        QCOMPARE(shown_price, price);
        if (!message.isEmpty())
            QVERIFY2(shown_with(seam, message), qPrintable(message));
        QStringList written;
        QSqlQuery query(database.db());
        QVERIFY(query.exec("SELECT id, name, price, mainShtrih FROM s_items ORDER BY id"));
        while (query.next())
            written << QString("%1 %2 %3").arg(query.value(1).toString()).arg(query.value(2).toDouble()).arg(
                           query.value(3).toString());
        // The id is compared only where the script's answer fixes it at 77. The QCOMPARE returns
        // first when the table is empty, so written.first() has a row to work on.
        if (!local.isEmpty() && local.first().startsWith("77 ")) {
            QCOMPARE(database.scalar("SELECT id FROM s_items").toInt(), 77);
            written.first().prepend("77 ");
        }
        QCOMPARE(written, local);
    }

    // No database, sign-in or driver is prepared: the call has to return before it opens a dialog
    // that nobody would close.
    void empty_barcode() { QVERIFY(!check_unknown_barcode(QString())); }

    // A scan the point does not know opens the catalogue; the item created sells on the next scan.
    void sold_on_the_next_scan_data() { TestDatabase::addKinds(); }
    void sold_on_the_next_scan()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema({"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                      "d_stop_list", "s_shtrih", "s_note", "z_strange_actions", "c_key_bindings"}));
        QVERIFY(fixture.open_shift());
        QVERIFY(sign_in(database));
        current_interface = 4;
        use_items_as_menu = true;
        search_in_global = true;
        // Fills the function pointers through which the order screen reaches its dialogs, so it
        // has to come before the first scan. The end of the test clears three of them.
        register_sales_dialog_slots();
        TFM_SALES form;
        auto *field = form.findChild<QLineEdit *>("edt_shtrih");
        {
            // The inner block ends the driver with the first scan; the second one must find the
            // item locally and needs no dialog.
            ModalDriver<TFM_STRIHFORM> driver("FM_STRIHFORM", [](TFM_STRIHFORM *dialog) {
                for (const char *step : {"btn_yes", "row:1", "btn_add", "btn_save", "btn_close"})
                    run_step(dialog, step);
            });
            field->setText(catalogue_barcode);
            emit field->returnPressed();
            QCOMPARE(driver.seen, QString("FM_STRIHFORM"));
        }
        // The first scan still reports the barcode as not found and leaves the order empty:
        // creating the item does not sell it.
        QVERIFY(shown_with(seam, "\"" + catalogue_barcode + "\" - товар НЕ найден!"));
        QVERIFY(form.order_table.isEmpty());
        field->setText(catalogue_barcode);
        emit field->returnPressed();
        QCOMPARE(form.order_table.size(), 1);
        QCOMPARE(form.order_table.first().item_name, QString("Сок яблочный 1 л"));
        QCOMPARE(form.order_table.first().price, 1499.99);
        // These switches and slots are process-wide, so they go back to off and null for whatever
        // runs next.
        use_items_as_menu = false;
        search_in_global = false;
        show_combo_form_slot = nullptr;
        show_materials_form_slot = nullptr;
        check_unknown_barcode_slot = nullptr;
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output has to be included here, after the
// class.
KUMBREX_TEST_MAIN(TestStrihform)
#include "tst_strihform.moc"
