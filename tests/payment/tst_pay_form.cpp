/*
 * Checks the payment dialog and the split-payment window by running them modally while small
 * scripts press their controls, then comparing what they leave in the order header, the database,
 * the simulated fiscal register and the back-office emulator. run_script() works the payment
 * dialog and hands a split step to drive_split(); pay() wraps this around show_pay_form(). Pay
 * types, the deposit card and the point's deposit type come from prepare_payments(), which has to
 * run before a dialog opens. The dialogs also depend on session globals, so init() sets a known
 * state for each row and a test changes what it needs afterwards.
 */
#include "BackofficeTest.h"
#include "FiscalFixture.h"
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_HOT_KEYS.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_FM_DIVIDE_PAY.h"
#include "payment/U_PAY_FORM.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// The id under which prepare_payments() inserts the deposit pay type. It is not the list position:
// in the payment dialog this type is entry 3, counted from 0.
constexpr int deposit_type = 4;
constexpr int card_id = 9;        // the order's discount card
constexpr int client = 3;         // Anna of the demo chain, who has a deposit there

// A missing widget ends the whole test program through qFatal, so callers use the result without a
// null check. The message names both the widget and the form.
template <class W> W *part(QWidget *form, const QString &name)
{
    W *widget = form->findChild<W *>(name);
    if (!widget)
        qFatal("no %s in %s", qPrintable(name), qPrintable(form->objectName()));
    return widget;
}

// Amounts are shown in line edits or in labels depending on the window, so the edit is tried first
// and the label second. A name that fits neither ends in part()'s qFatal.
QString text_of(QWidget *form, const QString &name)
{
    if (auto *edit = form->findChild<QLineEdit *>(name))
        return edit->text();
    return part<QLabel>(form, name)->text();
}

QStringList entries(QWidget *form)
{
    auto *list = part<QComboBox>(form, "list_pay_type");
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The result follows the fixed order of this list, not the layout, so expected lists have to be
// written in the same order. isHidden() asks about the button's own state and does not depend on
// whether its parents are on screen.
QStringList shown_buttons(QWidget *form)
{
    QStringList shown;
    for (const char *name : {"btn_pay", "btn_divide_pay_type", "btn_pay_without_cash", "btn_pre_pay", "btn_cancel"})
        if (!part<QPushButton>(form, name)->isHidden())
            shown << name;
    return shown;
}

// Only prompts of the kind "message" count. The keypad prompts that drive_split() answers pass
// through the same seam and would otherwise appear among the expected texts.
QStringList messages(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        if (shown.kind == "message")
            texts << shown.text;
    return texts;
}

// The shares as "pay type:sum:cash_pay".
QStringList shares(const arr_pay_type &types)
{
    QStringList texts;
    for (const pay_type_sum &share : types)
        texts << QString("%1:%2:%3").arg(share.id_pay).arg(share.sum_pay).arg(share.cash_pay);
    return texts;
}

void choose_entry(QWidget *form, int index)
{
    auto *list = part<QComboBox>(form, "list_pay_type");
    list->setCurrentIndex(index);
    // Setting the index from code does not make a QComboBox emit activated(), which stands for a
    // choice by the user, so it is emitted by hand.
    emit list->activated(index);
}

void choose_row(QWidget *split, int row)
{
    auto *grid = part<QTableView>(split, "grid_pay_type");
    // A real click on the middle of the row's first cell, sent to the viewport because that is the
    // widget of a table view that receives mouse events.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}

// Split steps "row=amount" (the amount typed on the keypad, then "Внести") and "clear=row", separated by ";", then
// "Оплата" unless the steps end with "open".
void drive_split(QWidget *split, const QString &steps, TPromptSeam &seam)
{
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
        // "0=60" gives row "0" and value "60"; "clear=0" gives "clear" and row "0"; "open" has no
        // '=' and leaves the value empty.
        const QString what = step.section('=', 0, 0);
        const QString value = step.section('=', 1);
        // The window stays up without "Оплата" being pressed, so the caller can read its labels
        // and must then finish it itself.
        if (what == "open")
            return;
        if (what == "clear") {
            choose_row(split, value.toInt());
            part<QPushButton>(split, "btn_clear_sum")->click();
            continue;
        }
        choose_row(split, what.toInt());
        auto *sum = part<QLineEdit>(split, "edt_sum");
        // "all" types nothing, so "Внести" works with whatever the amount field holds after the
        // row was chosen.
        if (value != "all") {
            // The answer has to be queued before the click, because the click opens the keypad
            // prompt that takes it.
            seam.queue(TPromptAnswer::typed(value));
            QTest::mouseClick(sum, Qt::LeftButton);
        }
        part<QPushButton>(split, "btn_add_sum")->click();
    }
    part<QPushButton>(split, "btn_pay")->click();
}

// Keys go where the cashier's would: to the focused control of the active dialog.
QWidget *key_target(QWidget *form)
{
    // A window that does not become active only gives a warning. The keys then still go to the
    // focused widget, or to the form when nothing has the focus.
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the dialog never became active");
    return QApplication::focusWidget() ? QApplication::focusWidget() : form;
}

// Runs a dialog script on the payment dialog: "#n" chooses entry n, "t:text" types into the amount field, "k:keys"
// presses keypad keys ("<" the backspace), "key:Enter" / "key:Ins" a key, "b:name" clicks a button, "split:steps"
// the split; whatever is left open is closed unless keep_open.
void run_script(TFM_PAY_FORM *form, const QString &script, TPromptSeam &seam, bool keep_open = false)
{
    // Steps are separated by spaces, so no step may contain one; the steps inside a split are
    // joined by ';' for that reason.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        // A step that closes the dialog ends the script, so later steps take effect only if the
        // earlier ones left it open. "b:btn_pay b:btn_pay_without_cash" thus also shows that the
        // first button did not pay.
        if (!form->isVisible())
            break;
        // Everything after the first colon: "split:0=600;1=600" gives "0=600;1=600".
        const QString value = step.section(':', 1);
        if (step.startsWith('#')) {
            choose_entry(form, step.mid(1).toInt());
        } else if (step.startsWith("t:")) {
            QTest::keyClicks(key_target(form), value);
        } else if (step.startsWith("k:")) {
            // Each character is one button click: "15<1" presses 1, 5, backspace and 1, which
            // leaves 11 in the field.
            for (const QChar key : value)
                part<QPushButton>(form, key == '<'   ? QString("btn_calc_back")
                                        : key == '.' ? QString("btn_calc_dot")
                                                     : "btn_calc_" + QString(key))
                    ->click();
        } else if (step.startsWith("key:")) {
            QTest::keyClick(key_target(form), value == "Enter" ? Qt::Key_Return : Qt::Key_Insert);
        } else if (step.startsWith("b:")) {
            part<QPushButton>(form, value)->click();
        } else if (step.startsWith("split:")) {
            // The driver is set up before the button is clicked, since the click opens the split
            // window and comes back only after that window has been dealt with.
            ModalDriver<TFM_DIVIDE_PAY> split("FM_DIVIDE_PAY", [&](TFM_DIVIDE_PAY *window) {
                drive_split(window, value, seam);
            });
            part<QPushButton>(form, "btn_divide_pay_type")->click();
        }
    }
    // Rejecting an open dialog lets show_pay_form() return, with a false answer. With keep_open
    // the caller has to close it, or run another script that does.
    if (form->isVisible() && !keep_open)
        form->reject();
}

// What a run of the dialog left behind: the answer of show_pay_form(), the header as the dialog
// changed it, and the object name of the window that was driven.
struct pay_run
{
    bool answer = false;
    order_header_struct header;
    QString seen;
};

// The dialog over a new order of that total for Anna with card 9, driven by the script.
pay_run pay(double total, const QString &mode, const QString &script, TPromptSeam &seam,
            const std::function<void(TFM_PAY_FORM *)> &look = {})
{
    pay_run run;
    run.header = OrderFixture::header();
    run.header.total_sum = total;
    run.header.client_id = client;
    run.header.discount_id = card_id;
    // The order has no lines here; the dialog takes the sum due from total_sum in the header.
    order_table_type lines;
    ModalDriver<TFM_PAY_FORM> driver("FM_PAY_FORM", [&](TFM_PAY_FORM *form) {
        // The callback runs first, on the freshly opened dialog. It may run a script of its own
        // with keep_open, as typing() and deposit() do, and the script given to pay() then goes on
        // from that state.
        if (look)
            look(form);
        run_script(form, script, seam);
    });
    run.answer = show_pay_form(run.header, lines, mode, false);
    run.seen = driver.seen;
    return run;
}

// The point's pay types 1 to 3 and the deposit type 4, and card 9 with these deposit flags.
bool prepare_payments(TestDatabase &database, int fast_food = 1, int cafe = 0)
{
    cash_id = OrderFixture::cash_type;
    slip_id = OrderFixture::card_type;
    // The statements are chained with &&, so the first failure skips the rest and makes the
    // caller's QVERIFY fail. The last two make type 4 the point's deposit type and give card 9 its
    // flags, by default for fast food only.
    return database.applySchema({"c_key_bindings"})
           && database.exec("UPDATE s_types_of_payment SET mark_deleted=0")
           && database.exec("INSERT INTO s_types_of_payment (id,name,mark_deleted) VALUES (?,'Депозит',0)",
                            {deposit_type})
           && database.exec("UPDATE s_automated_point SET cumulativeTypePay=?", {deposit_type})
           && database.exec("INSERT INTO s_discount (id,name,useCumulativeSystemInFastFood,useCumulativeSystemInCafe) "
                            "VALUES (?,'Депозитная',?,?)",
                            {card_id, fast_food, cafe});
}

// Anna's deposit at the back office, as it stands.
QString emulator_deposit(TestBackoffice &backoffice)
{
    QByteArray answer;
    // A failed request gives a null string, which matches none of the expected balances. A number
    // is turned into text without decimals if it has none, so 600 compares as "600".
    if (!backoffice.control({"action=get_row", "table=d_balance_total", "id=1"}, &answer))
        return QString();
    return QJsonDocument::fromJson(answer).object().value("deposit").toVariant().toString();
}

QSqlRecord chosen_order(int order_id)
{
    QSqlRecord record;
    // The fields prePayOrder() is given for an order that is neither printed nor closed and has
    // nothing paid in yet. Each field takes its type from its value, so 0.0 makes a double and 0
    // an integer.
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"order_id", order_id}, {"printed", 0}, {"closed", 0}, {"sumfromclient", 0.0}}) {
        QSqlField field(name, value.metaType());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

}

// The payment dialog and the split payment, offscreen by object name on both kinds; the deposit against the
// emulator.
class TestPayForm : public TBackofficeTest
{
    Q_OBJECT

private slots:
    void init()
    {
        // QtTest calls this before every data row. Rows plant faults in the emulator, change its
        // tables and switch session globals, and without the reset a row would depend on the one
        // before it.
        QVERIFY(backoffice.reset());
        QVERIFY(backoffice.control({"action=reset_tables"}));
        use_FR = 0;
        which_fr_use = -1;
        allowdividepaytype = 0;
        m_usedeposit = false;
        sposterminal_plg = false;
        senim_plg = false;
        non_fiscal_payment = 0;
    }

    void cleanup()
    {
        // QtTest calls cleanup() after a failed test as well, so the slots are cleared even if a
        // check ended the test early.
        show_pay_form_slot = nullptr;
        // The print slots reach the fiscal fixture's print module, gone after the test.
        print_fiscal_check_slot = nullptr;
        print_order_slot = nullptr;
        print_ord_pay_slot = nullptr;
        printPrepay_slot = nullptr;
        print_sub_ord_slot = nullptr;
        print_doc_request_slot = nullptr;
    }

    void openings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("switches");   // "split", "deposit", "plugins", "none" (no pay type)
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("due");
        // The list shows the pay types in the order of their ids, and extra entries come after
        // them. These positions are what "#n" in a script refers to.
        const QStringList three = {"Наличные", "Карта", "Сертификат"};
        const QStringList paying = {"btn_pay", "btn_pay_without_cash", "btn_cancel"};
        for (const QString &kind : TestDatabase::kinds()) {
            // The due is expected without decimals for 1500 and 10, but with two for 1501, 99 and
            // 1500.5.
            TestDatabase::newRow(kind, "pay") << "pay" << "" << 1500.0 << three << paying << "1500";
            TestDatabase::newRow(kind, "pay, split allowed")
                << "pay" << "split" << 1501.0 << three
                << QStringList{"btn_pay", "btn_divide_pay_type", "btn_pay_without_cash", "btn_cancel"} << "1501.00";
            // A pre-payment offers neither the split nor the exact payment, even with the split
            // allowed.
            TestDatabase::newRow(kind, "prePay") << "prePay" << "split" << 1500.5 << three
                                                 << QStringList{"btn_pre_pay", "btn_cancel"} << "1500.50";
            // The deposit type is in the table for the other rows too, but without the switch it
            // is not listed.
            TestDatabase::newRow(kind, "deposit used") << "pay" << "deposit" << 99.0 << three + QStringList{"Депозит"}
                                                       << paying << "99.00";
            TestDatabase::newRow(kind, "plug-ins")
                << "pay" << "plugins" << 10.0 << three + QStringList{"Smart POS Terminal", "Senim"} << paying << "10";
            // With no pay type the list holds a single error entry, and the exact payment, which
            // openings() presses in this row, must change nothing.
            TestDatabase::newRow(kind, "no pay type") << "pay" << "none" << 10.0 << QStringList{"ОШИБКА"} << paying
                                                      << "10";
        }
    }
    void openings()
    {
        QFETCH(QString, mode);
        QFETCH(QString, switches);
        QFETCH(double, total);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, buttons);
        QFETCH(QString, due);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        allowdividepaytype = switches == "split" ? 1 : 0;
        m_usedeposit = switches == "deposit";
        sposterminal_plg = senim_plg = switches == "plugins";
        if (switches == "none")
            QVERIFY(database.exec("DELETE FROM s_types_of_payment"));
        // The values are copied out because the dialog is gone when pay() returns. The checks stay
        // outside the callback too: a failing QVERIFY returns from the function it stands in,
        // which would be the callback and not the test.
        QStringList shown_entries, shown;
        QString due_shown, change, title;
        bool registered = false;
        // "Без сдачи" with no pay type listed records nothing; otherwise the window is closed.
        const pay_run run = pay(total, mode, switches == "none" ? "b:btn_pay_without_cash" : "", seam,
                                [&](TFM_PAY_FORM *form) {
                                    // The fetched variable of the same name hides the helper,
                                    // hence the global scope.
                                    shown_entries = ::entries(form);
                                    shown = shown_buttons(form);
                                    due_shown = text_of(form, "edt_in_sum");
                                    change = text_of(form, "edt_out_sum");
                                    title = form->windowTitle();
                                    // While the dialog is up, both the window registry and
                                    // FM_PAY_FORM must lead to it; after it has closed,
                                    // FM_PAY_FORM must be null again.
                                    registered = registered_form_window("pay_form") == form && FM_PAY_FORM == form;
                                });
        QCOMPARE(run.seen, QString("FM_PAY_FORM"));
        QCOMPARE(shown_entries, entries);
        QCOMPARE(shown, buttons);
        QCOMPARE(due_shown, due);
        QCOMPARE(change, QString("0"));
        QCOMPARE(title, QString("ОПЛАТА"));
        QVERIFY(registered);
        QVERIFY(!run.answer);
        QVERIFY(!FM_PAY_FORM);
        QCOMPARE(run.header.sum_from_client, 0.0);
        QCOMPARE(messages(seam), QStringList());
    }

    void typing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("change");
        for (const QString &kind : TestDatabase::kinds()) {
            // The due is 10, so the change is the accepted amount less 10: 12345678901 gives
            // 12345678891. The twelfth digit is dropped without a message.
            TestDatabase::newRow(kind, "eleventh accepted, twelfth refused")
                << "t:123456789012" << "12345678901" << "12345678891";
            TestDatabase::newRow(kind, "second separator refused") << "t:15.5,5." << "15.55" << "5.55";
            // The leading comma and the letter are dropped and the later comma is kept as typed.
            // It still counts as a decimal separator: 12.5 less 10 gives 2.5.
            TestDatabase::newRow(kind, "separator first refused, comma read") << "t:,1a2,5" << "12,5" << "2.5";
            TestDatabase::newRow(kind, "below the due") << "t:9.99" << "9.99" << "0";
            // 10.125 less 10 is 0.125, exact in binary, so this is a true half and goes to the
            // even cent 0.12.
            TestDatabase::newRow(kind, "cents rounded to even") << "k:10.125" << "10.125" << "0.12";
            TestDatabase::newRow(kind, "keypad backspace") << "k:15<1" << "11" << "1";
            // The backspace makes room again after the limit: the eleventh digit goes and 5 takes
            // its place.
            TestDatabase::newRow(kind, "backspace after eleven") << "t:123456789012 t:\b5" << "12345678905"
                                                                  << "12345678895";
        }
    }
    void typing()
    {
        QFETCH(QString, script);
        QFETCH(QString, amount);
        QFETCH(QString, change);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        QString typed, shown_change;
        // The script runs inside the callback with keep_open, so both fields can be read first.
        // The empty script of pay() then closes the dialog, which is why the answer is false.
        const pay_run run = pay(10, "pay", "", seam, [&](TFM_PAY_FORM *form) {
            run_script(form, script, seam, true);
            typed = text_of(form, "edt_result");
            shown_change = text_of(form, "edt_out_sum");
        });
        QVERIFY(!run.answer);
        QCOMPARE(typed, amount);
        QCOMPARE(shown_change, change);
        QCOMPARE(messages(seam), QStringList());
    }

    void results_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("settings");   // "fr" use_FR 1, "port" which_fr_use 1, "plugins", "split"
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("payment");
        QTest::addColumn<double>("from_client");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("non_fiscal");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            const auto row = [&kind](const char *name) -> QTestData & { return TestDatabase::newRow(kind, name); };
            // The due is 1000 in all these rows. A refused payment leaves the header as it was:
            // type 0, nothing from the client and no shares.
            row("Оплата below the due") << "pay" << "t:999.99 b:btn_pay" << "" << false << 0 << 0.0 << QStringList()
                                        << 0 << "Сумма от клиента меньше итоговой суммы!";
            row("Оплата of no number") << "pay" << "b:btn_pay" << "" << false << 0 << 0.0 << QStringList() << 0
                                       << "Проверьте введенную сумму!";
            // The header keeps the 1500 handed over, not the 1000 due, so the change can be worked
            // out later.
            row("Оплата in cash with change") << "pay" << "t:1500 b:btn_pay" << "fr" << true << 1 << 1500.0
                                              << QStringList() << 0 << "";
            row("Без сдачи") << "pay" << "b:btn_pay_without_cash" << "" << true << 1 << 1000.0 << QStringList() << 0
                             << "";
            // "Оплата" with 1500 on the card neither pays nor shows a message. The dialog stays
            // open and the exact payment then takes 1000.
            row("the card pays exactly only") << "pay" << "#1 t:1500 b:btn_pay b:btn_pay_without_cash" << "fr" << true
                                              << 2 << 1000.0 << QStringList() << 0 << "";
            // Type 3 is neither cash_id nor slip_id. With a register in use the payment ends as
            // non-fiscal; the next row shows that the same type without a register does not.
            row("a third type on a register") << "pay" << "#2 b:btn_pay_without_cash" << "fr" << true << 3 << 1000.0
                                              << QStringList() << 1 << "";
            row("a third type without a register") << "pay" << "#2 b:btn_pay_without_cash" << "" << true << 3
                                                   << 1000.0 << QStringList() << 0 << "";
            // The flag follows the chosen entry and not the payment: it stays 1 although the
            // dialog was cancelled.
            row("cancelled on a third type") << "pay" << "#2" << "fr" << false << 0 << 0.0 << QStringList() << 1
                                             << "";
            // A pre-payment has to stay below the due. The full 1000 is refused with a message,
            // while the next row shows that 0 is accepted and still gives a share.
            row("Предоплата of the due") << "prePay" << "t:1000 b:btn_pre_pay" << "" << false << 0 << 0.0
                                         << QStringList() << 0 << "Введенной суммой можно оплатить счет!";
            row("Предоплата of 0") << "prePay" << "t:0 b:btn_pre_pay" << "" << true << 0 << 0.0
                                   << QStringList{"1:0:0"} << 0 << "";
            // A pre-payment is recorded as a share while payment_id stays 0, even though a single
            // pay type was used.
            row("Предоплата by card") << "prePay" << "#1 t:300 b:btn_pre_pay" << "fr" << true << 0 << 300.0
                                      << QStringList{"2:300:0"} << 0 << "";
            row("Enter and Ins in prePay do nothing") << "prePay" << "t:300 key:Enter key:Ins" << "" << false << 0
                                                      << 0.0 << QStringList() << 0 << "";
            row("Enter pays the typed amount") << "pay" << "t:1200 key:Enter" << "" << true << 1 << 1200.0
                                               << QStringList() << 0 << "";
            row("Ins pays exactly") << "pay" << "key:Ins" << "" << true << 1 << 1000.0 << QStringList() << 0 << "";
            // The second 600 is cut to the 400 still missing. payment_id is 0 because the shares
            // carry the types, and the non-fiscal flag ends at 0 although entry 2 was chosen
            // first.
            row("split") << "pay" << "#2 split:0=600;1=600" << "fr split" << true << 0 << 1000.0
                         << QStringList{"1:600:0", "2:400:0"} << 0 << "";
            row("split short of the total") << "pay" << "split:0=600" << "split" << false << 0 << 0.0
                                            << QStringList() << 0 << "";
            // The button is clicked as a plain step, with no driver for a split window, because
            // only the message is expected.
            row("split on the COM-port register") << "pay" << "b:btn_divide_pay_type" << "port split" << false << 0
                                                  << 0.0 << QStringList() << 0
                                                  << "Нельзя оплачивать несколькими видами оплаты на ФР ПОРТ 300";
            // With the plug-ins on and the deposit off, entry 3 is the terminal and entry 4 Senim;
            // in the deposit tests entry 3 is the deposit. Neither button completes the payment
            // here, and nothing is reported.
            row("Smart POS Terminal") << "pay" << "#3 b:btn_pay b:btn_pay_without_cash" << "fr plugins" << false << 0
                                      << 0.0 << QStringList() << 0 << "";
            row("Senim") << "pay" << "#4 b:btn_pay_without_cash" << "fr plugins" << false << 0 << 0.0
                         << QStringList() << 0 << "";
        }
    }
    void results()
    {
        QFETCH(QString, mode);
        QFETCH(QString, script);
        QFETCH(QString, settings);
        QFETCH(bool, answer);
        QFETCH(int, payment);
        QFETCH(double, from_client);
        QFETCH(QStringList, types);
        QFETCH(int, non_fiscal);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        // Done before the dialog opens, for the rows that press Enter and Ins.
        set_default_hot_keys();
        use_FR = settings.contains("fr") ? 1 : 0;
        which_fr_use = settings.contains("port") ? 1 : -1;
        allowdividepaytype = settings.contains("split") ? 1 : 0;
        sposterminal_plg = senim_plg = settings.contains("plugins");
        // Starts at 1, unlike in init(), so a row that expects 0 shows that the dialog itself
        // cleared the flag.
        non_fiscal_payment = 1;
        const pay_run run = pay(1000, mode, script, seam);
        QCOMPARE(run.answer, answer);
        QCOMPARE(run.header.payment_id, payment);
        QCOMPARE(run.header.sum_from_client, from_client);
        QCOMPARE(shares(run.header.payTypes), types);
        QCOMPARE(non_fiscal_payment, non_fiscal);
        QCOMPARE(messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void bot_data() { TestDatabase::addKinds(); }
    void bot()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        order_header_struct header = OrderFixture::header();
        header.total_sum = 250;
        order_table_type lines;
        // A driver without a name closes whatever window comes up, so an unexpected dialog would
        // not block the test. The empty name below shows that none appeared.
        ModalDriver<QWidget> any([](QWidget *window) { window->close(); });
        // The last argument settles the payment without a dialog: exact cash for the 250 due and
        // no shares.
        QVERIFY(show_pay_form(header, lines, "pay", true));
        QCOMPARE(any.seen, QString());
        QCOMPARE(header.payment_id, OrderFixture::cash_type);
        QCOMPARE(header.sum_from_client, 250.0);
        QVERIFY(header.payTypes.isEmpty());
    }

    // The pre-payment through the order store and the later payment: the shares add up to the total.
    void prepaid_order_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<double>("from_client");
        for (const QString &kind : TestDatabase::kinds()) {
            // 300 of the 1000 are already paid. The new share is only the 700 still due, while the
            // client's sum counts all the money handed over: 300 + 1000 = 1300, of which 300 is
            // change. The other rows pay the exact 700 and end at 1000.
            TestDatabase::newRow(kind, "1000 in cash") << "t:1000 b:btn_pay" << QStringList{"1:700:0"} << 1300.0;
            TestDatabase::newRow(kind, "Без сдачи") << "b:btn_pay_without_cash" << QStringList{"1:700:0"} << 1000.0;
            TestDatabase::newRow(kind, "card") << "#1 b:btn_pay_without_cash" << QStringList{"2:700:0"} << 1000.0;
            TestDatabase::newRow(kind, "split") << "split:0=400;1=300" << QStringList{"1:400:0", "2:300:0"} << 1000.0;
        }
    }
    void prepaid_order()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, types);
        QFETCH(double, from_client);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        QVERIFY(fixture.open_shift());
        allowdividepaytype = 1;
        // prePayOrder() reaches the dialog through the registered slot, so this has to come before
        // it; cleanup() clears the slot again.
        register_pay_form_slots();
        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 500)};
        const int id = fixture.save(header, lines);
        QVERIFY(id > 0);
        {
            // The inner scope ends this driver before another one for the same form is set up for
            // the second payment.
            ModalDriver<TFM_PAY_FORM> driver("FM_PAY_FORM", [&](TFM_PAY_FORM *form) {
                run_script(form, "t:300 b:btn_pre_pay", seam);
            });
            QVERIFY(DM_WORK_BASE->prePayOrder(chosen_order(id)));
        }
        QCOMPARE(database.scalar("SELECT sumfromclient FROM d_order WHERE id=?", {id}).toDouble(), 300.0);

        order_header_struct paid;
        // Read back from the store and not copied from the first header, so that the 300 paid in
        // arrive with it. The dialog must then ask for 1000 - 300 = 700.
        QVERIFY(load_order_header(id, paid, QString(), false));
        QString due;
        ModalDriver<TFM_PAY_FORM> driver("FM_PAY_FORM", [&](TFM_PAY_FORM *form) {
            due = text_of(form, "edt_in_sum");
            run_script(form, script, seam);
        });
        QVERIFY(show_pay_form(paid, lines, "pay", false));
        QCOMPARE(due, QString("700"));
        // The order is now paid in several parts, so no single type is recorded, not even when
        // both parts are cash.
        QCOMPARE(paid.payment_id, 0);
        QCOMPARE(shares(paid.payTypes), types);
        QCOMPARE(paid.sum_from_client, from_client);
        // The payment is stored inside a transaction that the test opens and commits itself; the
        // queries below check what was written.
        QVERIFY(DM_BASE->start_transaction());
        QVERIFY(DM_WORK_BASE->pay_order(paid, 1));
        QVERIFY(DM_BASE->commit_transaction());
        // The shares of both payments together, 300 + 700, make up the total, whatever the client
        // handed over.
        QCOMPARE(database.scalar("SELECT SUM(sum) FROM t_order_price_type WHERE orderid=?", {id}).toDouble(), 1000.0);
        // What the client gave above the total is the change: 1300 - 1000 = 300 in the first row
        // and 0 in the others.
        QCOMPARE(database.scalar("SELECT sumfromclient-totalsum FROM d_order WHERE id=?", {id}).toDouble(),
                 from_client - 1000);

        // A pre-payment beside the earlier one records only what it takes.
        order_header_struct again;
        // Loaded again after the payment, so the header comes with what is already recorded. The
        // result must hold just the new 100, not the earlier 300 or 700 once more.
        QVERIFY(load_order_header(id, again, QString(), false));
        ModalDriver<TFM_PAY_FORM> more("FM_PAY_FORM", [&](TFM_PAY_FORM *form) {
            run_script(form, "t:100 b:btn_pre_pay", seam);
        });
        QVERIFY(show_pay_form(again, lines, "prePay", false));
        QCOMPARE(shares(again.payTypes), QStringList{"1:100:0"});
        QCOMPARE(messages(seam), QStringList());
    }

    void deposit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fast_food");     // the card's flags
        QTest::addColumn<int>("interface_");
        QTest::addColumn<QString>("fault");     // "inet" the internet check fails, "answer=text", "lost"
        QTest::addColumn<QString>("balance");   // Anna's deposit at the back office, empty: none
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("payment");
        const QString choose = "#3";
        for (const QString &kind : TestDatabase::kinds()) {
            // The card's fast-food flag is 0, so the deposit is refused before the back office is
            // asked.
            TestDatabase::newRow(kind, "refused by the card") << 0 << 4 << "" << "500" << choose << ""
                                                              << QStringList{"Клиент не учавствует в депозитной системе..."} << 0;
            // Interface 3 goes by the cafe flag, which deposit() sets to 0 for all rows; the
            // fast-food flag does not help there.
            TestDatabase::newRow(kind, "refused at the waiter without the cafe flag") << 1 << 3 << "" << "500" << choose << ""
                                                                           << QStringList{"Клиент не учавствует в депозитной системе..."} << 0;
            TestDatabase::newRow(kind, "no internet") << 1 << 4 << "inet" << "500" << choose << ""
                                                      << QStringList{"Отсутсвует интернет подключение... "} << 0;
            TestDatabase::newRow(kind, "a non-number")
                << 1 << 6 << "answer=нет данных" << "500" << choose << ""
                << QStringList{"Ошибка при получении суммы депозита клиента...нет данных 'нет данных' не является "
                               "правильным числом"}
                << 0;
            // An empty answer is reported as a client without money, unlike other text that is not
            // a number, which is reported as a failed request.
            TestDatabase::newRow(kind, "empty") << 1 << 2 << "answer=" << "500" << choose << ""
                                                << QStringList{"У клиента нет денег на депозите... '' не является "
                                                               "правильным числом"}
                                                << 0;
            TestDatabase::newRow(kind, "no deposit") << 1 << 4 << "" << "" << choose << ""
                                                     << QStringList{"У клиента нет денег на депозите! Сумма=0"} << 0;
            // The balance is cut to whole units, so 499.99 becomes 499 and falls short of 500. The
            // typed 1 must not reach the field either: 4991 would cover the due and the payment
            // would go through.
            TestDatabase::newRow(kind, "499.99 for 500") << 1 << 4 << "" << "499.99" << choose + " t:1 b:btn_pay"
                                                         << "499"
                                                         << QStringList{"Сумма от клиента меньше итоговой суммы!"} << 0;
            // The field shows the whole balance of 600, which may be more than the due of 500.
            TestDatabase::newRow(kind, "pays from 600") << 1 << 4 << "" << "600" << choose + " b:btn_pay" << "600"
                                                        << QStringList() << deposit_type;
        }
    }
    void deposit()
    {
        QFETCH(int, fast_food);
        QFETCH(int, interface_);
        QFETCH(QString, fault);
        QFETCH(QString, balance);
        QFETCH(QString, script);
        QFETCH(QString, amount);
        QFETCH(QStringList, texts);
        QFETCH(int, payment);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database, fast_food, 0));
        QString response;
        // The login comes before the faults are planted and before the request log is cleared, so
        // it neither fails by them nor counts among the requests checked at the end.
        QVERIFY(DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                  response, false));
        if (balance.isEmpty())
            QVERIFY(backoffice.control({"action=delete_row", "table=d_balance_total", "id=1"}));
        else
            QVERIFY(backoffice.control({"action=put_row", "table=d_balance_total",
                                        "row={\"id\":1,\"clientid\":3,\"deposit\":" + balance + "}"}));
        if (fault == "inet")
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "status", "500"));
        else if (fault.startsWith("answer="))
            QVERIFY(backoffice.setFault("/front/php_local/get_deposit.php", "answer", fault.mid(7)));
        QVERIFY(backoffice.clearRequests());
        current_interface = interface_;
        m_usedeposit = true;
        QString typed, entry;
        bool exact_hidden = false;
        bool keypad = true;
        const pay_run run = pay(500, "pay", "", seam, [&](TFM_PAY_FORM *form) {
            // Only the first step, the choice of the deposit, runs before the fields are read. The
            // remaining steps follow below; if there are none, that second call just closes the
            // dialog.
            run_script(form, script.section(' ', 0, 0), seam, true);
            typed = text_of(form, "edt_result");
            entry = part<QComboBox>(form, "list_pay_type")->currentText();
            exact_hidden = part<QPushButton>(form, "btn_pay_without_cash")->isHidden();
            keypad = part<QWidget>(form, "pnl_calc")->isEnabled();
            run_script(form, script.section(' ', 1, -1), seam);
        });
        QCOMPARE(messages(seam), texts);
        QCOMPARE(typed, amount);
        // A refused deposit puts the list back to cash with an empty amount. An accepted one stays
        // chosen, hides the exact payment and disables the keypad, since the amount is fixed by
        // the balance.
        QCOMPARE(entry, QString(amount.isEmpty() ? "Наличные" : "Депозит"));
        QCOMPARE(exact_hidden, !amount.isEmpty());
        QCOMPARE(keypad, amount.isEmpty());
        QCOMPARE(run.answer, payment != 0);
        QCOMPARE(run.header.payment_id, payment);
        const QList<TestBackoffice::Request> asked = backoffice.requests("/front/php_local/get_deposit.php");
        // A refusal by the card's flags or by the internet check must come before the balance is
        // asked for. In the other rows there is exactly one request, and it carries nothing but
        // the client's id.
        if (fault == "inet" || fast_food == 0 || interface_ == 3) {
            QVERIFY(asked.isEmpty());
        } else {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].fieldNames(), QStringList{"clientid"});
            QCOMPARE(asked[0].field("clientid"), QString::number(client));
        }
    }

    // The order screen's "Оплата" through the dialog, the order store and the fiscal dispatcher on the simulated
    // Shtrih-M: a new order of 60 and 40 paid in cash with change, split 60 cash and 60 card, and from Anna's
    // deposit at the back office (a pay type the register does not take: no check; the deposit is written off and
    // gives no change).
    void sales_screen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("payment");
        QTest::addColumn<double>("from_client");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("check");   // "cash:card" registered, empty: none
        QTest::addColumn<QString>("deposit");   // left at the back office
        for (const QString &kind : TestDatabase::kinds()) {
            // A payment of one type stores no shares, so the list is empty. The check is
            // registered with the 150 handed over, although its total is 100.
            TestDatabase::newRow(kind, "cash with change") << "t:150 b:btn_pay" << OrderFixture::cash_type << 150.0
                                                           << QStringList() << "150:0" << "600";
            // The second 60 is cut to 40. The deposit row is part of the split here and is stored
            // with 0, and the balance stays at 600.
            TestDatabase::newRow(kind, "60 cash and 60 card of 100")
                << "split:0=60;1=60" << 0 << 100.0
                << QStringList{"1:60:0", "2:40:0", "4:0:0"} << "60:40" << "600";
            // 600 - 100 = 500 is left, and the client's sum is the 100 due, not the balance shown
            // in the dialog.
            TestDatabase::newRow(kind, "from the deposit, no change") << "#3 b:btn_pay" << deposit_type << 100.0
                                                           << QStringList() << "" << "500";
        }
    }
    void sales_screen()
    {
        QFETCH(QString, script);
        QFETCH(int, payment);
        QFETCH(double, from_client);
        QFETCH(QStringList, types);
        QFETCH(QString, check);
        QFETCH(QString, deposit);
        FISCAL_FIXTURE_OPEN(0);
        QVERIFY(prepare_payments(database));
        QVERIFY(database.applySchema({"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                      "d_stop_list", "s_shtrih", "d_balance_total"}));
        // The balance is kept in two places, the local table and the back office. Both start at
        // 600, and the test ends by comparing both with the same expected value.
        QVERIFY(database.exec("INSERT INTO d_balance_total (id,clientid,deposit) VALUES (1,?,600)", {client}));
        QVERIFY(fixture.open_shift());
        QVERIFY(backoffice.control({"action=put_row", "table=d_balance_total",
                                    "row={\"id\":1,\"clientid\":3,\"deposit\":600}"}));
        QString response;
        QVERIFY(DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                  response, false));
        current_interface = 4;
        allowdividepaytype = 1;
        m_usedeposit = true;
        // The screen's button reaches the dialog and the register through these slots, so they are
        // registered before it is clicked.
        register_pay_form_slots();
        register_print_slots();
        TFM_SALES form;
        QVERIFY(form.init_form(true, false));
        form.show_btns();
        form.show();
        form.order_header.client_id = client;
        form.order_header.discount_id = card_id;
        form.order_table = {OrderFixture::line(OrderFixture::soup, 1, 60, "Круассан"),
                            OrderFixture::line(501, 1, 40, "Чай")};
        recalc_order(form.order_header, form.order_table, false);
        // The lines were put into the form directly and not through its controls, so the form has
        // to be told that its header and table have changed.
        form.was_modyfied_h = form.was_modyfied_t = true;
        QString seen;
        {
            ModalDriver<TFM_PAY_FORM> driver("FM_PAY_FORM",
                                             [&](TFM_PAY_FORM *dialog) { run_script(dialog, script, seam); });
            main_part<QPushButton>("btn_pay", &form)->click();
            seen = driver.seen;
        }
        QCOMPARE(seen, QString("FM_PAY_FORM"));
        QCOMPARE(messages(seam), QStringList());
        // The form creates the order, so its id is not known beforehand; it is looked up by the
        // expected outcome. No match gives an invalid value and fails the next check.
        const QVariant id = database.scalar("SELECT id FROM d_order WHERE closed=1 AND totalsum=100 AND paymentid=? "
                                            "AND sumfromclient=?",
                                            {payment, from_client});
        QVERIFY(id.isValid());
        QStringList stored;
        // Ordered by id, so the shares come back in the order in which they were stored.
        QSqlQuery rows = run_query(database.db(), "SELECT pricetypeid,sum,sum_client FROM t_order_price_type WHERE "
                                                  "orderid=? ORDER BY id",
                                   {id});
        while (rows.next())
            stored << QString("%1:%2:%3").arg(rows.value(0).toInt()).arg(rows.value(1).toDouble())
                          .arg(rows.value(2).toDouble());
        QCOMPARE(stored, types);
        // The screen must be empty again after the payment, ready for the next order.
        QVERIFY(form.order_table.isEmpty());
        const QList<DeviceDrivers::TRegisteredCheck> checks = DeviceDrivers::registeredChecks(DeviceDrivers::drvFR);
        // A payment from the deposit must not reach the register at all, so the number of checks
        // matters as well as their content.
        QCOMPARE(checks.size(), check.isEmpty() ? 0 : 1);
        if (!check.isEmpty()) {
            QCOMPARE(checks[0].operation, QString("sale"));
            QCOMPARE(checks[0].total, 100.0);
            QCOMPARE(QString("%1:%2").arg(checks[0].cash).arg(checks[0].card), check);
        }
        QCOMPARE(emulator_deposit(backoffice), deposit);
        QCOMPARE(database.scalar("SELECT deposit FROM d_balance_total").toString(), deposit);
    }

    void split_cases_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("warned");
        for (const QString &kind : TestDatabase::kinds()) {
            // The warning comes from entering more than is left: after 60 in cash only 40 are
            // open, so the second 60 is cut and the label appears.
            TestDatabase::newRow(kind, "60 cash and 60 card of 100")
                << 100.0 << "0=60;1=60" << true << QStringList{"1:60:0", "2:40:0"} << "Осталось: 0" << true;
            TestDatabase::newRow(kind, "60 cash of 100") << 100.0 << "0=60" << false << QStringList() << "Осталось: 40"
                                                         << false;
            // 150 is above the total, so the warning shows. Clearing the row brings the full 100
            // back, but the warning stays.
            TestDatabase::newRow(kind, "150 cash cleared") << 100.0 << "0=150;clear=0" << false << QStringList()
                                                           << "Осталось: 100" << true;
            // 2.02 - 2.01 is not exactly 0.01 in binary floating point. The rest must still come
            // out as 0 and let the payment through.
            TestDatabase::newRow(kind, "2.01 and 0.01 of 2.02")
                << 2.02 << "0=2.01;1=0.01" << true << QStringList{"1:2.01:0", "2:0.01:0"} << "Осталось: 0" << false;
            // Text that is no number leaves the row at 0 without a message, and the row is still
            // returned as a share of 0.
            TestDatabase::newRow(kind, "no number ignored") << 100.0 << "0=abc;1=100" << true
                                                            << QStringList{"1:0:0", "2:100:0"} << "Осталось: 0"
                                                            << false;
        }
    }
    void split_cases()
    {
        QFETCH(double, total);
        QFETCH(QString, steps);
        QFETCH(bool, answer);
        QFETCH(QStringList, types);
        QFETCH(QString, left);
        QFETCH(bool, warned);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        QString shown_left;
        bool warning = false;
        ModalDriver<TFM_DIVIDE_PAY> driver("FM_DIVIDE_PAY", [&](TFM_DIVIDE_PAY *split) {
            // "open" stops short of "Оплата", so the label and the warning are read while the
            // window is still up. The button is pressed after that.
            drive_split(split, steps + ";open", seam);
            shown_left = text_of(split, "label_mod");
            warning = !part<QLabel>(split, "LabelW")->isHidden();
            part<QPushButton>(split, "btn_pay")->click();
        });
        // Starts at -1, so the 0 expected after an unfinished split shows that the function writes
        // the total in that case too.
        double split_total = -1;
        arr_pay_type pt;
        QCOMPARE(show_divide_pay(split_total, pt, total), answer);
        QCOMPARE(shown_left, left);
        QCOMPARE(warning, warned);
        QCOMPARE(shares(pt), types);
        QCOMPARE(split_total, answer ? total : 0.0);
    }

    void split_listing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fast_food");
        QTest::addColumn<int>("cafe");
        QTest::addColumn<int>("interface_");
        QTest::addColumn<bool>("deposit_type_set");
        QTest::addColumn<QStringList>("listed");
        // Type 3 is active but must not be offered in a split, so only cash, card and possibly the
        // deposit remain.
        const QStringList two = {"Наличные", "Карта"};
        const QStringList three = {"Наличные", "Карта", "Депозит"};
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "no deposit card") << 0 << 0 << 4 << true << two;
            TestDatabase::newRow(kind, "fast food at the sales screen") << 1 << 0 << 4 << true << three;
            TestDatabase::newRow(kind, "fast food at the cashier") << 1 << 0 << 2 << true << three;
            // Interface 6 gets no deposit row here, although deposit() has a row in which the
            // payment dialog itself asks for the balance on that interface.
            TestDatabase::newRow(kind, "fast food at the salon") << 1 << 0 << 6 << true << two;
            TestDatabase::newRow(kind, "cafe at the waiter") << 0 << 1 << 3 << true << three;
            TestDatabase::newRow(kind, "no deposit pay type") << 0 << 0 << 4 << false << two;
        }
    }
    void split_listing()
    {
        QFETCH(int, fast_food);
        QFETCH(int, cafe);
        QFETCH(int, interface_);
        QFETCH(bool, deposit_type_set);
        QFETCH(QStringList, listed);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database, fast_food, cafe));
        if (!deposit_type_set)
            QVERIFY(database.exec("UPDATE s_automated_point SET cumulativeTypePay=NULL"));
        current_interface = interface_;
        order_header_struct header = OrderFixture::header();
        header.discount_id = card_id;
        TFM_PAY_FORM form(header, "pay", false);
        // The split window is built with nothing but the total, so the order and its card can
        // reach it only through the current payment dialog. The pointer is set by hand because the
        // form is never shown, and cleared right after so that it does not outlast the form.
        FM_PAY_FORM = &form;
        TFM_DIVIDE_PAY split(100);
        FM_PAY_FORM = nullptr;
        auto *model = part<QTableView>(&split, "grid_pay_type")->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        QCOMPARE(names, listed);
        QCOMPARE(split.split_pay_types.size(), listed.size());
        // The index is the row in the grid, not the pay type's id: the card is in row 1, and a
        // type that is not listed gives -1.
        QCOMPARE(split.pay_type_index(OrderFixture::other_type), -1);
        QCOMPARE(split.pay_type_index(OrderFixture::card_type), 1);
    }

    void split_deposit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("label");
        for (const QString &kind : TestDatabase::kinds()) {
            // Row 2 of the grid is the deposit, type 4. After 30 in cash it takes the remaining
            // 70.
            TestDatabase::newRow(kind, "the deposit pays the rest")
                << "" << QStringList{"1:30:0", "2:0:0", "4:70:0"} << "";
            // The failed check leaves the deposit at 0 and its message in the label. A second cash
            // amount is added to the first one, 30 + 70, so cash covers the whole sum.
            TestDatabase::newRow(kind, "no internet")
                << "inet" << QStringList{"1:100:0", "2:0:0", "4:0:0"} << "Отсутсвует интернет подключение... ";
        }
    }
    void split_deposit()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, types);
        QFETCH(QString, label);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_payments(database));
        QString response;
        QVERIFY(DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                  response, false));
        if (fault == "inet")
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "status", "500"));
        // init() leaves m_usedeposit off and this test does not turn it on: the split lists the
        // deposit by the card's flag, the interface and the point's deposit type.
        current_interface = 4;
        allowdividepaytype = 1;
        QString deposit_label;
        order_header_struct paid;
        bool answer = false;
        {
            ModalDriver<TFM_PAY_FORM> driver("FM_PAY_FORM", [&](TFM_PAY_FORM *form) {
                ModalDriver<TFM_DIVIDE_PAY> split("FM_DIVIDE_PAY", [&](TFM_DIVIDE_PAY *window) {
                    drive_split(window, "0=30;2=all;open", seam);
                    deposit_label = text_of(window, "LabelD");
                    // With the fault the split still lacks 70, so it is completed in cash, and
                    // drive_split() presses "Оплата" itself because these steps do not end with
                    // "open".
                    if (!fault.isEmpty())
                        drive_split(window, "0=70", seam);
                    else
                        part<QPushButton>(window, "btn_pay")->click();
                });
                part<QPushButton>(form, "btn_divide_pay_type")->click();
                // Closes a payment dialog that the split did not complete, so that show_pay_form()
                // returns and the test fails on the answer instead of hanging.
                if (form->isVisible())
                    form->reject();
            });
            paid = OrderFixture::header();
            paid.total_sum = 100;
            paid.client_id = client;
            paid.discount_id = card_id;
            order_table_type lines;
            answer = show_pay_form(paid, lines, "pay", false);
        }
        QVERIFY(answer);
        QCOMPARE(deposit_label, label);
        QCOMPARE(shares(paid.payTypes), types);
        QCOMPARE(paid.sum_from_client, 100.0);
    }
};

KUMBREX_TEST_MAIN(TestPayForm)
#include "tst_pay_form.moc"
