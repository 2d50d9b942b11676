/*
 * Tests the loading of the POS_Terminal and Senim libraries and the payments made through them,
 * with stub libraries in their place. A stub takes its answers from an ".answer" file and writes
 * its calls to a ".calls" file beside it, so a test prepares the first, runs the program's code
 * and reads the second. loaders() tries missing, broken, partial and whole libraries. payments()
 * drives the payment dialog and then compares the calls, the messages, the screen log, the printed
 * slip and the stored order. The order matters: stub and answers must be in place before the
 * dialog opens.
 */
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PrintFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "orders/U_WORK_BASE.h"
#include "payment/UPOS_Terminal_type.h"
#include "payment/USenim_type.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_PAY_FORM.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {

const QString token = QStringLiteral("term-token-7");
// Positions in the dialog's list, counted from 0. They hold for the state payments() sets up, with
// both library flags on; a change in the list's order has to be followed here.
constexpr int terminal_entry = 3;   // after the point's three pay types
constexpr int senim_entry = 4;

// Puts a built library (or a file of that text) at the path in the program folder.
bool install(const QString &built, const QString &relative)
{
    const QString target = program_dir + '/' + relative;
    // The rows of loaders() use folders that do not exist yet.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy() refuses to overwrite, so a file left by an earlier row or run has to go first.
    QFile::remove(target);
    // A leading "/" marks the path of a built stub; other text is written out as the file's
    // content, which gives a file that is no library.
    if (built.startsWith('/'))
        return QFile::copy(built, target);
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(built.toUtf8()) == built.toUtf8().size();
}

// The stub's answers, one line "entry<TAB>element<TAB>element" each, and its log emptied.
bool answer(const QString &library, const QStringList &lines)
{
    // Removing the old log lets calls() report only what happens after this point.
    QFile::remove(program_dir + '/' + library + ".calls");
    QFile file(program_dir + '/' + library + ".answer");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(lines.join('\n').toUtf8()) >= 0;
}

// The stub's calls as "entry|param|param".
QStringList calls(const QString &library)
{
    QFile file(program_dir + '/' + library + ".calls");
    // No file means that the stub was never called, so an empty list is the right result and not
    // an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the last line break.
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.replace('\t', '|');
    return lines;
}

// The messages shown as "text" or "text@ms" for one that closes by itself.
QStringList messages(const TPromptSeam &seam)
{
    // A message with close_ms 10500 becomes "text@10500", and one with 0 stays plain, so a single
    // string comparison checks both the text and the way it closes.
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        texts << (shown.close_ms ? shown.text + "@" + QString::number(shown.close_ms) : shown.text);
    return texts;
}

// An empty log gives an empty string, which loaders() takes as nothing having been told. init()
// clears the log, so the line belongs to the current row.
QString last_screen_line()
{
    const QStringList lines = TScreenLog::instance().lines();
    return lines.isEmpty() ? QString() : lines.last();
}

// The payment failure told in the screen log, empty when none was.
QString payment_fault()
{
    // The result is cut from this phrase on, so whatever the log puts before it in the line does
    // not affect the comparison. The first matching line is used.
    const QString start = QStringLiteral("Произошла ошибка при оплате через ");
    for (const QString &line : TScreenLog::instance().lines())
        if (line.contains(start))
            return line.mid(line.indexOf(start));
    return QString();
}

}

// The card-terminal and payment-service libraries: their loaders, and payments through the payment dialog on both
// kinds, the stubs answering from their files.
class TestLibraries : public QObject
{
    Q_OBJECT
public:
    // Keeps a reference and no copy, so the environment must outlive the test object; main()
    // declares it first for that reason.
    explicit TestLibraries(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

private slots:
    // The QR slip's template is read from the program folder.
    void initTestCase() { environment.installProgramFiles(); }

    // The screen log and the folder of printed checks are emptied because payments() searches the
    // one and counts the documents in the other. Each row also gets a fresh DM_PRINT.
    void init()
    {
        TScreenLog::instance().clear();
        QDir(PrintFixture::check_folder()).removeRecursively();
        DM_PRINT = new TDM_PRINT;
    }

    // Qt calls this after a failed row too, so the object is freed even when a check returned
    // early.
    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
    }

    void loaders_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("installed");   // a built stub, a text, or nothing
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");     // the start of what is shown, or of the screen log's line
        // Only the beginning of the message is listed, as loaders() expects further detail after
        // it.
        const QString terminal_error = "Ошибка загрузки \"POS_Terminal.dll\"...\r\n";
        const QString senim_error = "Ошибка загрузки \"Senim.dll\"...\r\n";
        // A missing file and a library without all its entries are both refused in silence. Only a
        // file that cannot be loaded as a library is reported.
        QTest::newRow("terminal: no file") << "POS_Terminal" << "" << false << "";
        QTest::newRow("terminal: not a library") << "POS_Terminal" << "no library" << false << terminal_error;
        QTest::newRow("terminal: an entry missing") << "POS_Terminal" << STUB_POS_TERMINAL_NO_PAYD << false << "";
        QTest::newRow("terminal: whole") << "POS_Terminal" << STUB_POS_TERMINAL << true << "";
        QTest::newRow("senim: no file") << "Senim" << "" << false << "";
        QTest::newRow("senim: not a library") << "Senim" << "no library" << false << senim_error;
        QTest::newRow("senim: login entry only") << "Senim" << STUB_SENIM_LOGIN_ONLY << false << "";
        QTest::newRow("senim: whole") << "Senim" << STUB_SENIM << true << "";
    }
    void loaders()
    {
        QFETCH(QString, library);
        QFETCH(QString, installed);
        QFETCH(bool, loaded);
        QFETCH(QString, message);
        // Each row in a folder of its own: a library once loaded stays loaded under its path.
        const QString folder = "loaders/" + QString(QTest::currentDataTag()).replace(' ', '_').remove(':');
        // Clears what an earlier run left, so that the "no file" rows really find nothing. The row
        // "terminal: no file" uses the folder "loaders/terminal_no_file".
        QDir(program_dir + '/' + folder).removeRecursively();
        if (!installed.isEmpty())
            QVERIFY(install(installed, folder + '/' + library + ".so"));
        // The loader is given a name ending in ".dll" while the stub is installed as ".so", so a
        // successful row also proves that it finds the one through the other.
        const QString path = program_dir + '/' + folder + '/' + library + ".dll";
        // Must exist before the load, since it collects the messages shown meanwhile.
        TPromptSeam seam;
        const bool terminal = library == "POS_Terminal";
        QCOMPARE(terminal ? load_pos_terminal_dll(path) : load_senim_dll(path), loaded);
        // The two loaders report differently: the terminal's shows a message, the service's writes
        // to the screen log.
        const QString told = terminal ? (seam.shown.isEmpty() ? QString() : seam.shown.first().text) : last_screen_line();
        // With no message expected nothing may be told. Otherwise the text must contain the
        // beginning and go on after it, so a message without the detail fails.
        QVERIFY2(message.isEmpty() ? told.isEmpty() : told.contains(message) && !told.endsWith(message),
                 qPrintable(told));
        if (!terminal)
            QCOMPARE(seam.shown.size(), 0);
        // The settings window's test reaches the login entry whenever the library has it.
        if (!terminal && installed.startsWith('/')) {
            // Holds for the library with the login entry alone as well, although its load was
            // answered with false.
            QVERIFY(senim_set_login_data());
            QCOMPARE(QFile(program_dir + '/' + folder + "/Senim.calls").exists(), true);
        }
        // Loading again answers the same: the library kept loaded is used.
        QCOMPARE(terminal ? load_pos_terminal_dll(path) : load_senim_dll(path), loaded);
    }

    void payments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("settings");      // "fr" use_FR 1, "prepaid" an earlier payment of 300
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QStringList>("called");    // "{idout}" the order number the service is handed
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("screen");
        const QString terminal_fault = "Произошла ошибка при оплате через Smart POS Terminal! ";
        const QString senim_fault = "Произошла ошибка при оплате через Senim! ";
        const QString parser = "POSTerminal_Internal_Parser|" + token + "|999.4|front.example.kz";
        const QString payd = "POSTerminal_Internal_Payd|" + token + "|REF-1";
        // The first element of the Parser answer is handed on to Payd, as "REF-1" in the expected
        // call; the second element of the Payd answer is what the user sees.
        const QStringList terminal_ok = {"POSTerminal_Internal_Parser\tREF-1\thttps://pay.example/q1",
                                         "POSTerminal_Internal_Payd\tOK\tОплата принята"};
        // Here the first element is a status, and the second, "S-77", is what Payd receives.
        const QStringList senim_ok = {"Senim_Internal_Parser\tOK\tS-77", "Senim_Internal_Payd\tOK\tСпасибо"};
        for (const QString &kind : TestDatabase::kinds()) {
            const auto row = [&kind](const char *name) -> QTestData & { return TestDatabase::newRow(kind, name); };
            row("terminal pays") << terminal_entry << terminal_ok << "" << true << QStringList{parser, payd}
                                 << QStringList{"Оплата принята"} << "";
            row("terminal on a register") << terminal_entry << terminal_ok << "fr" << true
                                          << QStringList{parser, payd} << QStringList{"Оплата принята"} << "";
            // A failed Parser ends the payment: Payd is not called, the message closes by itself,
            // and the screen log names the cause.
            row("terminal Parser fails")
                << terminal_entry << QStringList{"POSTerminal_Internal_Parser\tError\tНет связи"} << "" << false
                << QStringList{parser} << QStringList{"Нет связи@10500"} << terminal_fault + "Нет связи";
            row("terminal Payd fails")
                << terminal_entry
                << QStringList{terminal_ok.first(), "POSTerminal_Internal_Payd\tError\tОтказ банка"} << "" << false
                << QStringList{parser, payd} << QStringList{"Отказ банка@10500"} << terminal_fault + "Отказ банка";
            // Only "Error" spelled exactly so counts as a failure. The lower-case "error" is taken
            // as a reference and passed on to Payd.
            row("an error in other letters is a success")
                << terminal_entry << QStringList{"POSTerminal_Internal_Parser\terror\tq", "POSTerminal_Internal_Payd\tOK\tx"}
                << "" << true
                << QStringList{parser, "POSTerminal_Internal_Payd|" + token + "|error"} << QStringList{"x"} << "";
            row("service pays") << senim_entry << senim_ok << ""
                                << true << QStringList{"Senim_Internal_Parser|{idout}|999.4", "Senim_Internal_Payd|S-77|999.4"}
                                << QStringList{"Спасибо"} << "";
            row("service on a register") << senim_entry << senim_ok << "fr" << true
                                         << QStringList{"Senim_Internal_Parser|{idout}|999.4",
                                                        "Senim_Internal_Payd|S-77|999.4"}
                                         << QStringList{"Спасибо"} << "";
            row("service Parser fails")
                << senim_entry << QStringList{"Senim_Internal_Parser\tError\tСервис недоступен"} << "" << false
                << QStringList{"Senim_Internal_Parser|{idout}|999.4"} << QStringList{"Сервис недоступен@10500"}
                << senim_fault + "Сервис недоступен";
            row("service Payd fails")
                << senim_entry << QStringList{senim_ok.first(), "Senim_Internal_Payd\tError\tОтменено"} << "" << false
                << QStringList{"Senim_Internal_Parser|{idout}|999.4", "Senim_Internal_Payd|S-77|999.4"}
                << QStringList{"Отменено@10500"} << senim_fault + "Отменено";
            // The service is asked for the full 999.4 although 300 is already paid; only the
            // recorded part is reduced.
            row("service beside an earlier payment")
                << senim_entry << senim_ok << "fr prepaid" << true
                << QStringList{"Senim_Internal_Parser|{idout}|999.4", "Senim_Internal_Payd|S-77|999.4"}
                << QStringList{"Спасибо"} << "";
        }
    }
    // The order saved, paid through the dialog's library entry and, when the dialog answers true, recorded by the
    // order store.
    void payments()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, answers);
        QFETCH(QString, settings);
        QFETCH(bool, paid);
        QFETCH(QStringList, called);
        QFETCH(QStringList, shown);
        QFETCH(QString, screen);
        PRINT_FIXTURE_OPEN();
        // The entry numbers count on three pay types standing first in the list, so none may stay
        // marked as deleted.
        QVERIFY(database.exec("UPDATE s_types_of_payment SET mark_deleted=0"));
        cash_id = OrderFixture::cash_type;
        slip_id = OrderFixture::card_type;
        // The settings are searched as text: "fr prepaid" switches on both, while "prepaid" alone
        // would not match "fr".
        use_FR = settings.contains("fr") ? 1 : 0;
        m_usedeposit = false;
        allowdividepaytype = 0;
        sposterminal_plg = senim_plg = true;
        loyalty_plg = false;
        smartpay_token = token;
        cloud_host_prefix = "https://front.example.kz";
        cloud_region_suffix = ":8443";
        const QString library = entry == terminal_entry ? "POS_Terminal" : "Senim";
        // A loaded library stays in the process, so it is the answer file, rewritten for each row,
        // that makes the same stub behave differently.
        QVERIFY(install(entry == terminal_entry ? STUB_POS_TERMINAL : STUB_SENIM, library + ".so"));
        QVERIFY(answer(library, answers));

        order_header_struct header = OrderFixture::header();
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 999.4)};
        const int id = print.save(header, lines);
        QVERIFY(id > 0);
        // The earlier payment needs the id of the saved order, and it must be stored before the
        // header is loaded again below.
        const bool prepaid = settings.contains("prepaid");
        if (prepaid)
            QVERIFY(database.exec("INSERT INTO t_order_price_type (isgroup,orderid,pricetypeid,sum,sum_client) "
                                  "VALUES (0,?,?,300,300)",
                                  {id, OrderFixture::cash_type}));
        QVERIFY(load_order_header(id, header, QString(), false));
        // This number is known only at run time, so the data rows carry "{idout}" and it is filled
        // in here.
        const QString idout = DM_WORK_BASE->get_id_out("d_order");
        for (QString &call : called)
            call.replace("{idout}", idout);

        // The driver has to be set up before show_pay_form(), which blocks until the dialog
        // closes.
        ModalDriver<TFM_PAY_FORM> driver("FM_PAY_FORM", [&](TFM_PAY_FORM *form) {
            auto *list = form->findChild<QComboBox *>("list_pay_type");
            list->setCurrentIndex(entry);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so the signal is sent by hand.
            emit list->activated(entry);
            form->findChild<QPushButton *>("btn_pay_without_cash")->click();
        });
        // Set to 1 beforehand, so that the 0 expected afterwards proves a reset; this is checked
        // for failed payments as well.
        non_fiscal_payment = 1;
        QCOMPARE(show_pay_form(header, lines, "pay", false), paid);
        QCOMPARE(driver.seen, QString("FM_PAY_FORM"));
        QCOMPARE(calls(library), called);
        // Joined into one string, so that a failed comparison prints all the messages at once.
        QCOMPARE(messages(seam).join(" / "), shown.join(" / "));
        QCOMPARE(payment_fault(), screen);
        // A library payment counts as the card: no register is skipped.
        QCOMPARE(non_fiscal_payment, 0);
        // The QR code of the terminal's payment is printed between its two calls.
        const bool printed = entry == terminal_entry && called.size() == 2;
        // Two calls mean that Parser succeeded, so the slip is expected even when Payd then
        // refuses. The service prints none.
        QCOMPARE(PrintFixture::printed_documents().size(), printed ? 1 : 0);
        // After a failure the header must hold no received sum and the order must stay open, so
        // there is nothing to record.
        if (!paid) {
            QCOMPARE(header.sum_from_client, 0.0);
            QCOMPARE(database.scalar("SELECT closed FROM d_order WHERE id=?", {id}).toInt(), 0);
            return;
        }
        // With 300 paid before, the library's part is 999.4 - 300 = 699.4. It stands as a card
        // payment in payTypes, and payment_id stays 0 because no single type covers the order.
        if (prepaid) {
            QCOMPARE(header.payment_id, 0);
            QCOMPARE(header.payTypes.size(), 1);
            QCOMPARE(header.payTypes.first().id_pay, OrderFixture::card_type);
            QCOMPARE(header.payTypes.first().sum_pay, 699.4);
        } else {
            QCOMPARE(header.payment_id, OrderFixture::card_type);
        }
        QCOMPARE(header.sum_from_client, 999.4);
        // The dialog's result reaches the order through pay_order(), called here inside a
        // transaction that is committed before the stored values are read.
        QVERIFY(DM_BASE->start_transaction());
        QVERIFY(DM_WORK_BASE->pay_order(header, 1));
        QVERIFY(DM_BASE->commit_transaction());
        QCOMPARE(database.scalar("SELECT closed FROM d_order WHERE id=?", {id}).toInt(), 1);
        QCOMPARE(database.scalar("SELECT paymentid FROM d_order WHERE id=?", {id}).toInt(), header.payment_id);
        QCOMPARE(database.scalar("SELECT SUM(sum) FROM t_order_price_type WHERE orderid=?", {id}).toDouble(),
                 prepaid ? 999.4 : 0.0);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    // Without this, closing the payment dialog as the last window would make Qt quit the
    // application while further rows still need their event loops.
    app.setQuitOnLastWindowClosed(false);
    TestLibraries test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_libraries.moc"
