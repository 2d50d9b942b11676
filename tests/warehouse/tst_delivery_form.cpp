// The warehouse screen and its dialogs offscreen, against the back-office emulator on both database kinds: a scan
// becoming one line, the save with its guards and failures, the header's references kept over a re-read, the line
// dialog's refusals and the new goods item dialog.
#include "BackofficeTest.h"
#include "ModalDriver.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WarehouseSignIn.h"

#include "backroom/U_DM_DELIVERY.h"
#include "backroom/U_FM_ADD_ITEM.h"
#include "backroom/U_FM_CREATE_ITEM.h"
#include "backroom/U_FM_DELIVERY.h"
#include "backroom/U_FM_SELECT_ITEM.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"
#include "orders/GlobalCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

// Drives the warehouse screen and its dialogs through their widgets, then checks what they show,
// what the local tables hold and what the emulator received. The form tests fill a local database,
// sign in and open the screen on a new document. A modal dialog holds up the click that opened it,
// so the handler that will answer it, and the queued prompt answers, have to be in place before
// that click. The tests and the form share one store through the global DM_DELIVERY, so a line
// written straight to the store counts for the form as well.
Q_DECLARE_METATYPE(TPromptAnswer)

namespace {

const QString script = QString::fromLatin1(TDM_DELIVERY::warehouse_script);
const QString add_path = QString::fromLatin1(GlobalCatalogue::add_script);
const QString croissant_barcode = QStringLiteral("4870001000042");

// Looks the text up in the caption dictionary, so the expected messages follow dic.csv and are not
// repeated here.
QString entry(int list, int number)
{
    return dictionary_caption(list, number, QString());
}

// The local catalogue and references of the demo point, and empty receipts.
bool fill_local(TestDatabase &database)
{
    // The receipt tables and their tmp_ work copies get no rows below, so a later COUNT(*) counts
    // just what the test itself wrote.
    if (!database.applySchema({"d_receipt", "t_receipt", "tmp_d_receipt", "tmp_t_receipt", "s_items", "s_shtrih",
                               "s_items_plu", "s_organizations", "s_warehouse", "s_clients", "s_type_inout",
                               "s_units_of_measurement", "s_employee", "s_prices_types"}))
        return false;
    // The tests depend on these ids and values: item 21 costs 600, so 10 of it make 6000; unit 1
    // is "шт"; supplier 4 is "ТОО Хлебный двор" and comes second after "Гость". Changing one means
    // changing the expected columns too.
    const QStringList rows = {
        "INSERT INTO s_items (id, parentid, isgroup, name, search_item_name, price, i_useInMenu, mark_deleted, "
        "mainShtrih, measurement) VALUES (2, 0, 1, 'Выпечка', 'ВЫПЕЧКА', NULL, 1, 0, NULL, NULL), "
        "(21, 2, 0, 'Круассан', 'КРУАССАН', 600, 1, 0, '4870001000042', 'шт')",
        "INSERT INTO s_units_of_measurement (id, name) VALUES (1, 'шт'), (2, 'кг')",
        "INSERT INTO s_warehouse (id, name) VALUES (1, 'Основной склад')",
        "INSERT INTO s_organizations (id, name) VALUES (1, 'ТОО Демо Общепит')",
        "INSERT INTO s_clients (id, name) VALUES (1, 'Гость'), (4, 'ТОО Хлебный двор')",
        "INSERT INTO s_type_inout (id, name) VALUES (1, 'Закуп товара')",
        "INSERT INTO s_employee (id, name) VALUES (1, 'Администратор')"};
    // Stops at the first row that fails; the caller's QVERIFY then ends the test before the form
    // works on half-filled tables.
    for (const QString &row : rows)
        if (!database.exec(row))
            return false;
    return true;
}

// Finds a child by both class and object name, so a widget of the right name but another class is
// a miss too. The default class lets buttons be fetched without naming one. On a miss the result
// is null, and the warning tells which name was asked for.
template <class Widget = TBigButton>
Widget *part(QWidget *form, const QString &name)
{
    auto *found = form->findChild<Widget *>(name);
    if (!found)
        qWarning("no widget %s", qPrintable(name));
    return found;
}

// Clicks a header button and chooses the row whose name begins with the text in its picker.
QString pick(QWidget *form, const QString &button, const QString &name)
{
    // The driver exists before the click because the picker runs its own event loop inside that
    // click; the search text and the choice are made in there.
    ModalDriver<TFM_SELECT_ITEM> driver("FM_SELECT_ITEM", [name](TFM_SELECT_ITEM *picker) {
        part<QLineEdit>(picker, "edt_search")->setText(name);
        part(picker, "btn_Select")->click();
    });
    part(form, button)->click();
    // The window name the driver met, so that the caller can check that the picker really came up.
    return driver.seen;
}

// Types the quantity into the line dialog and adds the line; the dialog's sum as it was then.
struct TLineStep
{
    QString quantity;
    QString total;   // the sum shown
    // True when the dialog was still visible after "btn_Save", which is how a refused line shows
    // itself.
    bool open_after = false;
};

// Runs inside the dialog's modal loop, called by a driver or a timer, and leaves the dialog closed
// whatever the outcome. The sum is read before the save, so the dialog has to work it out from the
// text change alone: 10 at a price of 600 must already read 6000 here.
TLineStep add_line(TFM_ADD_ITEM *dialog, const QString &quantity)
{
    part<QLineEdit>(dialog, "e_quantity")->setText(quantity);
    TLineStep step{quantity, part<QLineEdit>(dialog, "e_total")->text()};
    part(dialog, "btn_Save")->click();
    step.open_after = dialog->isVisible();
    // A refused line leaves the dialog open, and its modal loop would hold the test for good.
    // Rejecting it comes after open_after is stored, so the refusal is still reported.
    if (dialog->isVisible())
        dialog->reject();
    return step;
}

// Compares whole texts over all prompts shown so far, whatever their order; save() does its own
// search because it matches just the beginning.
bool shown_with(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text)
            return true;
    return false;
}

}

// The screen on a new document over the demo point's local data, signed in to the emulator, prompts answered.
#define DELIVERY_FORM_OPEN()                                                                                   \
    TEST_DATABASE_OPEN(database);                                                                             \
    QVERIFY(fill_local(database));                                                                            \
    QVERIFY(sign_in(database));                                                                               \
    TPromptSeam seam;                                                                                         \
    TFM_DELIVERY form;                                                                                        \
    open_new(form)

// Test functions are paired with a _data function that lays out the cases for the database kinds.
// What should happen is given in the columns, so a new case is usually a new row and the test body
// stays as it is.
class TestDeliveryForm : public TBackofficeTest
{
    Q_OBJECT

    TDM_DELIVERY store;

    // Gives the opening macro a one-argument call; the emulator itself is a member inherited from
    // the base class.
    bool sign_in(TestDatabase &database) { return sign_in_fresh(backoffice, database); }

    // The screen shown on a new document.
    void open_new(TFM_DELIVERY &form)
    {
        // Leaves the editor panel pAdd open on an empty work copy, the state the form tests start
        // from.
        form.show();
        part(&form, "btn_Create")->click();
    }

private slots:
    // Qt Test calls this before each data row, not once per test function, so the steps have to
    // bear being repeated.
    void init()
    {
        // QFile::copy does not overwrite, so on later rows it fails quietly and the copy already
        // there is used. The copy has to come before the dictionary is loaded.
        QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR "/dic.csv"), program_dir + "/dic.csv");
        dictionary_loaded = load_caption_dictionary();
        // The forms and dialogs reach their data through this global, so it must point to the
        // store before one of them is built.
        DM_DELIVERY = &store;
        // The employee with id 1 is the one that fill_local() writes.
        current_emp_id = 1;
    }
    // Qt Test runs this after a failed row as well, so the global does not keep pointing to the
    // store once the test object is gone.
    void cleanup() { DM_DELIVERY = nullptr; }

    // A scan in the barcode search: the found item becomes one line at once; an unknown barcode asks to create the
    // item and adds nothing on "Нет", or the created item once.
    void scan_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<QStringList>("lines");   // "item|quantity|total" of the work lines
        QTest::addColumn<QString>("total");
        for (const QString &kind : TestDatabase::kinds()) {
            // 10 pieces at the price of 600 make the line and the header total 6000; no prompt is
            // expected, so no answer is queued.
            TestDatabase::newRow(kind, "found") << croissant_barcode << QList<TPromptAnswer>{}
                                                << QStringList{"21|10|6000"} << "6000";
            TestDatabase::newRow(kind, "unknown, not created")
                << "4870009999999" << QList<TPromptAnswer>{TPromptAnswer::no()} << QStringList{} << "";
            // The first "yes" agrees to create the item, the second answers the message that
            // follows the creation. 10 pieces at the typed price of 250 make 2500. The line is
            // expected as "new" because the item's id comes from the emulator.
            TestDatabase::newRow(kind, "unknown, created and added once")
                << "4870009999999" << QList<TPromptAnswer>{TPromptAnswer::yes(), TPromptAnswer::yes()}
                << QStringList{"new|10|2500"} << "2500";
        }
    }
    void scan()
    {
        QFETCH(QString, barcode);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        // A macro and not a function: its QVERIFY checks must return from the test itself, and the
        // database, the prompt seam and the form it declares must live until the test ends. They
        // are destroyed in reverse order, the form before the database.
        DELIVERY_FORM_OPEN();
        // Queued before the scan, since the prompts come up while returnPressed is still being
        // handled.
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        // Switches the search to barcodes; the text typed below is then looked up as one.
        part<QRadioButton>(&form, "rgSearchType_1")->click();
        // The first listed item before the scan. A scan that adds nothing must leave the browser
        // as it was, which the last check compares.
        const QStringList browsed = {part<TTouchGrid>(&form, "gridItems")->model()->index(0, 4).data().toString()};
        // Waits for the create dialog and fills in a name and a price but no barcode, so the
        // barcode found later on the new item must have come from the scan. In the other cases it
        // has nothing to answer.
        ModalDriver<TFM_CREATE_ITEM> creator("FM_CREATE_ITEM", [](TFM_CREATE_ITEM *dialog) {
            part<QLineEdit>(dialog, "e_Name")->setText("Новинка");
            part<QLineEdit>(dialog, "e_price")->setText("250");
            part(dialog, "btn_Save")->click();
        });
        // Every line dialog that comes up is counted and answered, so that a second one shows as a second line.
        int dialogs = 0;
        // A repeating timer, whose ticks are also delivered inside the event loops of modal
        // dialogs, so it can meet more than one line dialog during a single scan.
        QTimer liner;
        connect(&liner, &QTimer::timeout, [&dialogs] {
            // While a prompt or the create dialog is on top, the cast gives null and the tick is
            // skipped; the next tick tries again.
            auto *dialog = qobject_cast<TFM_ADD_ITEM *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            // Marked before add_line(), because the save may run an event loop of its own, and a
            // tick in there must not answer and count the same dialog again.
            dialog->setProperty("answered", true);
            ++dialogs;
            add_line(dialog, "10");
        });
        liner.start(5);
        auto *search = part<QLineEdit>(&form, "edtSearch");
        search->setText(barcode);
        // The signal is handled directly, so the whole chain of prompts and dialogs is over when
        // this line returns and the checks need no waiting.
        emit search->returnPressed();
        // One dialog for each expected line: 1 for a found or created item, 0 when "Нет" was
        // answered.
        QCOMPARE(dialogs, int(lines.size()));
        // The field is emptied in all three cases, ready for the next scan.
        QCOMPARE(search->text(), QString());
        QStringList work;
        QSqlQuery query(database.db());
        // The left join keeps a line whose item is missing from s_items, so a stray line would
        // show up in the comparison and not vanish from it.
        QVERIFY(query.exec("SELECT t.itemid, t.quantity, t.total, i.mainShtrih FROM tmp_t_receipt t "
                           "LEFT JOIN s_items i ON i.id = t.itemid ORDER BY t.id"));
        // A line is written as "new" when its item carries the scanned barcode and is not 21. The
        // croissant's line has a matching barcode too but stays "21|10|6000". Quantity and total
        // pass through double, so 10 and 10.000 from different databases read the same.
        while (query.next())
            work << QString("%1|%2|%3")
                        .arg(query.value(3).toString() == barcode && query.value(0).toInt() != 21
                                 ? QStringLiteral("new")
                                 : query.value(0).toString())
                        .arg(query.value(1).toDouble())
                        .arg(query.value(2).toDouble());
        QCOMPARE(work, lines);
        QCOMPARE(part<QLineEdit>(&form, "e_Total")->text(), total);
        if (lines.isEmpty())
            QCOMPARE(part<TTouchGrid>(&form, "gridItems")->model()->index(0, 4).data().toString(), browsed.first());
    }

    // "Сохранить": a missing reference takes the focus and nothing is posted; a failing save keeps the editor and
    // its work copy; a conducted save comes back under the back office's number.
    void save_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("chosen");   // header buttons picked
        QTest::addColumn<QStringList>("fault");    // kind, value, after
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("message");      // list 4 entry, "" for none
        // Warehouse, organization, supplier and type of movement, in the order of the lists in
        // save().
        const QStringList all = {"btnClt", "Image5", "Image6", "Image7"};
        for (const QString &kind : TestDatabase::kinds()) {
            // The first three cases leave out "Image7" besides the reference they are named after,
            // and the focus still goes to the named field. The type of movement is not needed for
            // posting: reread_keeps_supplier() posts without it.
            TestDatabase::newRow(kind, "no warehouse") << QStringList{"Image5", "Image6"} << QStringList{}
                                                       << "s_warehouse" << 0 << "";
            TestDatabase::newRow(kind, "no organization") << QStringList{"btnClt", "Image6"} << QStringList{}
                                                          << "s_organizations" << 0 << "";
            TestDatabase::newRow(kind, "no supplier") << QStringList{"btnClt", "Image5"} << QStringList{}
                                                      << "s_clients" << 0 << "";
            // The third fault value is the number of requests let through first. With 0 the header
            // itself is refused, and the lines are not sent: 1 request.
            TestDatabase::newRow(kind, "refused") << all << QStringList{"answer", "{\"accept\":\"false\"}", "0"}
                                                  << "" << 1 << "53";
            // With 1 the header goes through and the request for the lines gets status 500, so 2
            // requests are counted although nothing is saved.
            TestDatabase::newRow(kind, "lines request failing") << all << QStringList{"status", "500", "1"} << ""
                                                                << 2 << "51";
            TestDatabase::newRow(kind, "saved and conducted") << all << QStringList{} << "" << 2 << "";
        }
    }
    void save()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, fault);
        QFETCH(QString, focus);
        QFETCH(int, posts);
        QFETCH(QString, message);
        DELIVERY_FORM_OPEN();
        // The two lists are paired by position: "btnClt" picks "Основной", "Image6" picks "ТОО
        // Хлеб". Both must be changed together.
        const QStringList names = {"Основной", "ТОО Демо", "ТОО Хлеб", "Закуп"};
        const QStringList buttons = {"btnClt", "Image5", "Image6", "Image7"};
        for (const QString &button : chosen)
            QCOMPARE(pick(&form, button, names[buttons.indexOf(button)]), QString("FM_SELECT_ITEM"));
        // Set up after the header is picked and before the scan that opens the line dialog.
        ModalDriver<TFM_ADD_ITEM> liner("FM_ADD_ITEM", [](TFM_ADD_ITEM *dialog) { add_line(dialog, "10"); });
        auto *search = part<QLineEdit>(&form, "edtSearch");
        part<QRadioButton>(&form, "rgSearchType_1")->click();
        search->setText(croissant_barcode);
        emit search->returnPressed();
        QCOMPARE(liner.seen, QString("FM_ADD_ITEM"));
        part<QCheckBox>(&form, "cb_conduct")->setChecked(true);
        if (!fault.isEmpty())
            QVERIFY(backoffice.setFault(script, fault[0], fault[1], -1, fault[2].toInt()));
        // Forgets the requests made while signing in and opening the form, so that the count below
        // belongs to the save alone.
        QVERIFY(backoffice.clearRequests());
        part(&form, "btn_Save")->click();
        QCOMPARE(backoffice.requests(script).size(), posts);
        // Asks the form and not the application: a widget remembers which child was given the
        // focus even when its window is not the active one, as can happen offscreen.
        if (!focus.isEmpty())
            QCOMPARE(form.focusWidget(), part<QWidget>(&form, focus));
        // Matches the beginning, so that a detail added after the dictionary text does not matter.
        if (!message.isEmpty())
            QVERIFY2(std::any_of(seam.shown.begin(), seam.shown.end(),
                                 [&](const TPromptShown &shown) { return shown.text.startsWith(entry(4, message.toInt())); }),
                     qPrintable(entry(4, message.toInt())));
        // The number of requests is not enough, since a failing request for the lines also makes
        // 2; the fault has to be absent too.
        const bool saved = posts == 2 && fault.isEmpty();
        // isVisibleTo() tells whether the panel would be shown along with the form, so the answer
        // does not depend on the window itself.
        QCOMPARE(part<QWidget>(&form, "pAdd")->isVisibleTo(&form), !saved);
        // Holds for all the cases: after a guard or a failure the line must still be there to try
        // again, and a successful save leaves it in place too.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM tmp_t_receipt").toInt(), 1);
        if (!saved) {
            // A save that failed halfway must not leave a header in the local receipts, even when
            // the back office had taken it.
            QCOMPARE(database.scalar("SELECT COUNT(*) FROM d_receipt").toInt(), 0);
            return;
        }
        const QVariantList stored = {database.scalar("SELECT id FROM d_receipt"),
                                     database.scalar("SELECT conducted FROM d_receipt"),
                                     database.scalar("SELECT total FROM d_receipt")};
        QVERIFY2(stored[0].toInt() > 2, qPrintable(stored[0].toString()));
        QCOMPARE(stored[1].toInt(), 1);
        // 10 croissants at 600.
        QCOMPARE(stored[2].toDouble(), 6000.0);
        auto *documents = part<TTouchGrid>(&form, "dbg_d_receipt");
        // The list of documents must have been read again after the save and show the stored
        // number in its first column.
        QCOMPARE(documents->model()->rowCount(), 1);
        QCOMPARE(documents->model()->index(0, 0).data().toInt(), stored[0].toInt());
    }

    // The chosen supplier, moved to in the picker and left with "Отмена", stays over the 60 s re-reads, those while
    // the picker is open and those after a new supplier came before it in the list.
    void reread_keeps_supplier_data() { TestDatabase::addKinds(); }
    void reread_keeps_supplier()
    {
        DELIVERY_FORM_OPEN();
        auto *timer = form.findChild<QTimer *>("Timer1");
        // The real interval is checked first, because start(1) on the next line replaces it,
        // making the re-reads come every millisecond.
        QCOMPARE(timer->interval(), 60000);
        timer->start(1);
        // "btn_Down" moves from "Гость" to supplier 4. The 30 ms wait lets the timer fire several
        // times while the picker is open, and a re-read that put the selection back to the first
        // row would show in the supplier field.
        ModalDriver<TFM_SELECT_ITEM> driver("FM_SELECT_ITEM", [](TFM_SELECT_ITEM *picker) {
            part(picker, "btn_Down")->click();
            QTest::qWait(30);
            part(picker, "btn_Cancel")->click();
        });
        part(&form, "Image6")->click();
        QCOMPARE(driver.seen, QString("FM_SELECT_ITEM"));
        auto *supplier = part<QLineEdit>(&form, "s_clients");
        QCOMPARE(supplier->text(), QString("ТОО Хлебный двор"));
        // Moving "Гость" to id 0 and adding id 2 puts two rows before supplier 4, which goes from
        // the second place to the third. A choice remembered by row number would now show "Новый
        // поставщик".
        QVERIFY(database.exec("UPDATE s_clients SET id = 0 WHERE id = 1"));
        QVERIFY(database.exec("INSERT INTO s_clients (id, name) VALUES (2, 'Новый поставщик')"));
        // Waits for the timer to bring in the third row; until then the supplier field has not yet
        // been through the changed list.
        QTRY_COMPARE(store.list(TDM_DELIVERY::TList::Clients)->rowCount(), 3);
        // Stopped so that no further re-read falls into the picks and the save below.
        timer->stop();
        QCOMPARE(supplier->text(), QString("ТОО Хлебный двор"));
        pick(&form, "btnClt", "Основной");
        pick(&form, "Image5", "ТОО");
        QVERIFY(backoffice.clearRequests());
        part(&form, "btn_Save")->click();
        QVERIFY(!backoffice.requests(script).isEmpty());
        // The header is the first request of a save. Its clientid proves that the id was kept, and
        // not just the text in the field.
        const QString fields = backoffice.requests(script).first().field("fields");
        QVERIFY2(fields.contains("\"clientid\":\"4\""), qPrintable(fields));
    }

    // A stored document opens with its header and lines; a changed line comes prefilled, price total ÷ quantity,
    // and stays a line the back office holds.
    void stored_document_data() { TestDatabase::addKinds(); }
    void stored_document()
    {
        DELIVERY_FORM_OPEN();
        // Written straight into the tables while the form stands on its empty new document; going
        // back to the list is what makes the document available to open.
        QVERIFY(database.exec("INSERT INTO d_receipt (id, idout, idlink, dt, employeeid, organizationid, clientid, "
                              "warehouseid, type_inout, total, note, conducted) VALUES (1, 1, 501, "
                              "'2026-12-20 09:00:00', 1, 1, 4, 1, 1, 12000, 'Утро', 1)"));
        QVERIFY(database.exec("INSERT INTO t_receipt (id, documentid, itemid, measureid, quantity, total) VALUES "
                              "(7, 1, 21, 1, 20, 12000)"));
        // The new document has no lines, so cancelling asks nothing and no prompt answer is
        // queued.
        part(&form, "btn_Cancel")->click();
        QVERIFY(part<QWidget>(&form, "pMain")->isVisibleTo(&form));
        part(&form, "btn_Open")->click();
        QVERIFY(part<QWidget>(&form, "pAdd")->isVisibleTo(&form));
        QCOMPARE(part<QLineEdit>(&form, "e_idlink")->text(), QString("501"));
        QCOMPARE(part<QLineEdit>(&form, "s_clients")->text(), QString("ТОО Хлебный двор"));
        QCOMPARE(part<QLineEdit>(&form, "e_Total")->text(), QString("12000"));
        QVERIFY(part<QCheckBox>(&form, "cb_conduct")->isChecked());
        QStringList shown;
        ModalDriver<TFM_ADD_ITEM> driver("FM_ADD_ITEM", [&shown](TFM_ADD_ITEM *dialog) {
            // Read before add_line() changes the quantity: 12000 ÷ 20 gives the price 600.
            for (const char *name : {"e_quantity", "e_price", "e_total"})
                shown << part<QLineEdit>(dialog, name)->text();
            shown << part<QComboBox>(dialog, "s_units_of_measurement")->currentText();
            add_line(dialog, "10");
        });
        auto *lines = part<TTouchGrid>(&form, "dbg_t_receipt");
        // Selecting a row in code does not send clicked, so the signal is sent by hand to open the
        // line.
        lines->selectRow(0);
        emit lines->clicked(lines->model()->index(0, 0));
        // The extra parentheses keep the macro from taking the commas inside the braces as its own
        // argument separators.
        QCOMPARE(shown, (QStringList{"20", "600", "12000", "шт"}));
        QCOMPARE(database.scalar("SELECT is_saved FROM tmp_t_receipt WHERE id = 7").toInt(), 1);
        QCOMPARE(database.scalar("SELECT total FROM tmp_t_receipt WHERE id = 7").toDouble(), 6000.0);
        QCOMPARE(part<QLineEdit>(&form, "e_Total")->text(), QString("6000"));
    }

    // Leaving the editor or the screen: "Отмена" asks only when lines were added or deleted and "Нет" keeps the
    // editor; "Закрыть" asks, and "Да" empties the work copy and closes the screen.
    void leave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("added");   // a new line in the work copy
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("panel");   // the panel shown after, "closed" when the screen closed
        QTest::addColumn<int>("work_lines");
        for (const QString &kind : TestDatabase::kinds()) {
            // A "yes" is queued here as well but must stay unused: with nothing added there is no
            // question.
            TestDatabase::newRow(kind, "cancel, nothing new") << "btn_Cancel" << false << true << 0 << "pMain" << 0;
            TestDatabase::newRow(kind, "cancel kept") << "btn_Cancel" << true << false << 1 << "pAdd" << 1;
            TestDatabase::newRow(kind, "cancel dropped") << "btn_Cancel" << true << true << 1 << "pMain" << 0;
            TestDatabase::newRow(kind, "close kept") << "btn_Close" << true << false << 1 << "pAdd" << 1;
            TestDatabase::newRow(kind, "close") << "btn_Close" << true << true << 1 << "closed" << 0;
        }
    }
    void leave()
    {
        QFETCH(QString, button);
        QFETCH(bool, added);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(QString, panel);
        QFETCH(int, work_lines);
        DELIVERY_FORM_OPEN();
        // Puts the line in through the store, without the dialog: 2 of item 21 at 600 make 1200.
        // The form has to notice it through the shared store.
        if (added)
            store.save_line(0, 1, 21, "2", 1, "1200");
        seam.queue(answer ? TPromptAnswer::yes() : TPromptAnswer::no());
        part(&form, button)->click();
        QCOMPARE(int(seam.shown.size()), questions);
        // A closed screen has no panel to look at, so its result code is checked instead.
        if (panel == "closed")
            QCOMPARE(form.result(), int(mr_close));
        else
            QVERIFY(part<QWidget>(&form, panel)->isVisibleTo(&form));
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM tmp_t_receipt").toInt(), work_lines);
    }

    // The line dialog's sum and its refusals: a refused line keeps the dialog open and writes nothing.
    void line_dialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<bool>("written");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "10 at 600") << "600" << "10" << "6000" << true;
            // In binary floating point 0.1 × 3 comes out as 0.30000000000000004; the dialog must
            // show 0.3.
            TestDatabase::newRow(kind, "no float noise") << "0.1" << "3" << "0.3" << true;
            // The decimal comma is accepted: 1,5 × 2 = 3.
            TestDatabase::newRow(kind, "typed with a comma") << "2" << "1,5" << "3" << true;
            // A quantity of 0 still gives a sum of 0, while text that is no number leaves the sum
            // empty. Both are refused.
            TestDatabase::newRow(kind, "quantity 0") << "600" << "0" << "0" << false;
            TestDatabase::newRow(kind, "quantity abc") << "600" << "abc" << "" << false;
        }
    }
    void line_dialog()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, sum);
        QFETCH(bool, written);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_local(database));
        TPromptSeam seam;
        // No form is opened here, so the test starts the document and loads the units itself; the
        // dialog needs both. There is no sign-in, since the line is written to local tables.
        const int id = store.init_create();
        store.reread(TDM_DELIVERY::TList::Units);
        TLineStep step;
        ModalDriver<TFM_ADD_ITEM> driver("FM_ADD_ITEM", [&](TFM_ADD_ITEM *dialog) { step = add_line(dialog, quantity); });
        // Returns once the driver has dealt with the dialog: the total of a written line, or no
        // value after a refusal.
        const std::optional<QVariant> total = edit_receipt_line(0, id, 21, price, 1, QString());
        QCOMPARE(driver.seen, QString("FM_ADD_ITEM"));
        QCOMPARE(step.total, sum);
        QCOMPARE(step.open_after, !written);
        QCOMPARE(total.has_value(), written);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM tmp_t_receipt WHERE measureid = 1").toInt(), written ? 1 : 0);
        // A refusal must tell the user something, and a written line must raise no prompt.
        QCOMPARE(seam.shown.isEmpty(), written);
    }

    // The new goods item dialog: a duplicate name is refused before anything is sent, a refusal keeps the dialog,
    // and the answered row is written and handed back.
    void new_item_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");   // the fault's answer, "" for none
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("id");
        for (const QString &kind : TestDatabase::kinds()) {
            // "руасс" is just a part of "Круассан", so a name counts as taken when an existing one
            // contains it, not merely when they are equal.
            TestDatabase::newRow(kind, "a contained name") << "руасс" << "" << 0 << entry(13, 17) << 0;
            TestDatabase::newRow(kind, "refused") << "Новинка" << "false~Ошибка" << 1 << "Ошибка" << 0;
            // The doubled backslash sends a backslash and an "n" to setFault() as two characters,
            // not a line break.
            TestDatabase::newRow(kind, "the answered row") << "Тест" << "id~901\\nname~Тест" << 1 << entry(13, 10)
                                                           << 901;
        }
    }
    void new_item()
    {
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(int, posts);
        QFETCH(QString, message);
        QFETCH(int, id);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_local(database));
        QVERIFY(sign_in(database));
        if (!answer.isEmpty())
            QVERIFY(backoffice.setFault(add_path, "answer", answer));
        QVERIFY(backoffice.clearRequests());
        TPromptSeam seam;
        bool kept_open = false;
        // Fills in the price alone, as the name was handed to create_goods_item(). A dialog still
        // open after the save is noted and then rejected, so that the call can return.
        ModalDriver<TFM_CREATE_ITEM> driver("FM_CREATE_ITEM", [&](TFM_CREATE_ITEM *dialog) {
            part<QLineEdit>(dialog, "e_price")->setText("250");
            part(dialog, "btn_Save")->click();
            kept_open = dialog->isVisible();
            if (kept_open)
                dialog->reject();
        });
        // 0 stands for no item created, the result after both refusals.
        QCOMPARE(create_goods_item(name, QString()), id);
        QCOMPARE(driver.seen, QString("FM_CREATE_ITEM"));
        QCOMPARE(kept_open, id == 0);
        QCOMPARE(backoffice.requests(add_path).size(), posts);
        QVERIFY2(shown_with(seam, message), qPrintable(message));
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM s_items WHERE id = 901").toInt(), id == 901 ? 1 : 0);
    }
};

// The class is defined in this source file, so its generated .moc has to be included here, after
// the class.
KUMBREX_TEST_MAIN(TestDeliveryForm)
#include "tst_delivery_form.moc"
