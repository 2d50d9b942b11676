// The cashier screen paying through the fiscal libraries offscreen on both kinds: at the online fiscal library the
// receipt shows the library's fiscal number and the Z report previews its text, a refused check leaves the order
// unpaid; at the print-driver library the check's lines reach the library.
#include "FiscalFixture.h"
#include "MainWindowParts.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_CASH.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_DM_REPORTS.h"
#include "payment/U_DM_WEB_KASSA.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {

// The built stub installed in the program folder under the library's name, answering its entry so.
bool install_stub(const QString &built, const QString &name, const QString &entry, const QString &reply)
{
    // QFile::copy does not overwrite, so the library of an earlier row has to go first. The old
    // .calls file goes too, or calls of that row would be counted in this one. The answer file
    // holds the entry, a tab and the reply, which may have tabs of its own.
    const QString base = program_dir + '/' + name;
    QFile::remove(base + ".so");
    QFile::remove(base + ".calls");
    QFile answers(base + ".answer");
    return QFile::copy(built, base + ".so") && answers.open(QIODevice::WriteOnly)
           && answers.write((entry + '\t' + reply + '\n').toUtf8()) > 0;
}

// One line for each call, the entry's name first and its arguments after tabs. A file that can't
// be opened gives an empty list, which reads as no call made.
QStringList stub_calls(const QString &name)
{
    QFile calls(program_dir + '/' + name + ".calls");
    return calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList{};
}

// The full cashier screen laid out and shown.
void open_screen(TFM_CASH &screen)
{
    // The global points at the caller's local screen from here on, so the caller sets it back to
    // nullptr before the screen goes out of scope.
    FM_CASH = &screen;
    screen.cash_full_mode = true;
    screen.resize(1024, 768);
    screen.show();
    screen.init_cash_interface();
}

// The click runs its handler before it returns, so the caller can check the outcome on the next
// line. A failed check in here returns from this helper only.
void click(QWidget *form, const char *name)
{
    auto *button = main_part<QPushButton>(name, form);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    button->click();
}

}

// Each test puts a stub library in the program folder, builds the modules and the screen as locals
// behind the global pointers, clicks a real button and then compares what the stub was called with
// to what the screen, the database and the printed documents show.
class TestFiscalLibraryPayment : public QObject
{
    Q_OBJECT
public:
    explicit TestFiscalLibraryPayment(const TestEnvironment &environment) : environment(environment) {}

private:
    // Only a reference: main owns the environment and keeps it alive until the tests are done.
    const TestEnvironment &environment;
    TestBackoffice backoffice;

private slots:
    void initTestCase()
    {
        // The stubs are copied into the program folder later, by each test row.
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        register_work_base_slots();
        register_cash_slots();
        register_print_slots();
        register_reports_slots();
        // The payment dialog's stand-in: 300 in cash, the rest by card.
        show_pay_form_slot = [](order_header_struct &header, order_table_type &, const QString &, bool) {
            header.payment_id = 0;
            header.sum_from_client = header.total_sum;
            // The order in payment() comes to 1100, so this splits it into 300 in cash and 800 by
            // card, in that order; the check on the library's call below relies on both sums.
            header.payTypes = {{OrderFixture::cash_type, 300, 300},
                               {OrderFixture::card_type, header.total_sum - 300, 0}};
            return true;
        };
    }

    void cleanupTestCase()
    {
        // The hook and the flag are globals, so they are put back once the last test is over.
        show_pay_form_slot = nullptr;
        printorderpay = 0;
        backoffice.close();
    }

    // The reply is what the stub answers, fields parted by tabs. At the online library the first
    // field is either the fiscal number or "Error", and the text after "Error" is what the cashier
    // has to see.
    void payment_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fr_kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("paid");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "online fiscal library") << 99 << "735012\t27.12.2026 06:00:00" << true;
            TestDatabase::newRow(kind, "online fiscal library refusing") << 99 << "Error\tНет связи с ОФД" << false;
            TestDatabase::newRow(kind, "print-driver library") << 100 << "ok\t800451" << true;
        }
    }
    void payment()
    {
        QFETCH(int, fr_kind);
        QFETCH(QString, reply);
        QFETCH(bool, paid);
        FISCAL_FIXTURE_OPEN(fr_kind);
        QVERIFY(backoffice.reset());
        // The kind picks the stub, the file name it is installed under and the entry it answers;
        // these three have to match or the reply is never given.
        const bool web_kassa = fr_kind == 99;
        const QString library = web_kassa ? "WEB_Kassa" : "PrintDriver";
        QVERIFY(install_stub(web_kassa ? STUB_WEB_KASSA : STUB_PRINT_DRIVER, library,
                             web_kassa ? "WEB_Kassa_Internal_MoneyCheck_With_Parser" : "ExtPrintDriverOperation",
                             reply));
        TDM_WEB_KASSA web_kassa_module;
        DM_WEB_KASSA = &web_kassa_module;
        TDM_REPORTS reports;
        DM_REPORTS = &reports;
        printorderpay = 1;
        order_header_struct header = OrderFixture::header();
        // 2 x 400 + 1 x 150 + 3 x 50 = 1100. The quantities 2, 1 and 3 differ so that each line
        // can be found by its quantity in the call to the print driver.
        order_table_type lines = {OrderFixture::line(OrderFixture::soup, 2, 400), OrderFixture::line(501, 1, 150),
                                  OrderFixture::line(502, 3, 50)};
        const int id = print.save(header, lines);
        QVERIFY(id > 0);
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id=?", {id}));
        // Each row's orders start from the same ids: earlier receipts go first.
        QDir checks(PrintFixture::check_folder());
        // The refused row expects no payment receipt at all, so one left by the row before would
        // fail it.
        for (const QString &file : checks.entryList({"*.pdf"}, QDir::Files))
            QVERIFY(checks.remove(file));
        TFM_CASH screen;
        open_screen(screen);
        click(&screen, "btn_pay_order");
        QCOMPARE(fiscal.paid(id), paid);
        const QStringList calls = stub_calls(library);
        // Exactly one call, on a refusal too: the payment is not sent to the library a second
        // time.
        QCOMPARE(calls.size(), 1);
        QString receipt;
        const QMap<QString, QString> printed = PrintFixture::printed_documents();
        for (auto it = printed.begin(); it != printed.end(); ++it)
            if (it.key().endsWith("_Pay.pdf"))
                receipt = it.value();
        // A receipt is there exactly when the order is paid; a refused check must not leave one
        // behind.
        QCOMPARE(receipt.isEmpty(), !paid);
        if (web_kassa) {
            // Both parts of the payment go out in one call: 300 in cash with 0, then 800 by card
            // with 1.
            QVERIFY2(calls[0].contains("payment|300|0\tpayment|800|1"), qPrintable(calls[0]));
            if (paid)
                QVERIFY2(receipt.contains("735012"), qPrintable(receipt));
            else
                QVERIFY(shown_texts(seam).contains("Ошибка при печати на ФР: Нет связи с ОФД"));
        } else {
            const QStringList arguments = calls[0].split('\t');
            // Each quantity must be found in one argument only, and that line must fill the 32
            // characters of the check exactly.
            for (const char *amount : {"x 2 = ", "x 1 = ", "x 3 = "}) {
                const QStringList found = arguments.filter(amount);
                QCOMPARE(found.size(), 1);
                QCOMPARE(found[0].size(), 32);
            }
        }
        // The modules and the screen are locals of this test, so the globals must not point at
        // them after it returns.
        DM_WEB_KASSA = nullptr;
        DM_REPORTS = nullptr;
        FM_CASH = nullptr;
    }

    // "Z-Report" at the online fiscal library previews the library's report text.
    void z_report_data() { TestDatabase::addKinds(); }
    void z_report()
    {
        FISCAL_FIXTURE_OPEN(99);
        // The shift is opened first so that the report has one to close; its status is checked at
        // the end.
        QVERIFY(fixture.open_shift());
        QVERIFY(backoffice.reset());
        // Three fields parted by tabs: font, size and text. Only the third may show up in the
        // previewed memo.
        QVERIFY(install_stub(STUB_WEB_KASSA, "WEB_Kassa", "WEB_Kassa_IntZOperation80",
                             "Courier New\t12\tZ-ОТЧЕТ СМЕНА 5 ИТОГО 1375"));
        TDM_WEB_KASSA web_kassa_module;
        DM_WEB_KASSA = &web_kassa_module;
        TDM_REPORTS reports;
        DM_REPORTS = &reports;
        TReportRecorder recorder;
        TFM_CASH screen;
        open_screen(screen);
        // The answer is queued before the click, because the prompt comes up while the click is
        // still running.
        seam.queue(TPromptAnswer::yes());
        click(&screen, "btn_z_report");
        QVERIFY2(stub_calls("WEB_Kassa") == QStringList{"WEB_Kassa_IntZOperation80"},
                 qPrintable(shown_texts(seam).join('|')));
        // The closed shift's total report follows the Z report.
        QVERIFY(!recorder.reports.isEmpty());
        // The Z report is the first one recorded, since the total report comes after it.
        QCOMPARE(recorder.reports[0].output, QString("preview"));
        const PlacedItem *memo = recorder.reports[0].prepared.pages.value(0).find("MemoReport");
        QVERIFY(memo);
        QCOMPARE(memo->text(), QString("Z-ОТЧЕТ СМЕНА 5 ИТОГО 1375"));
        QCOMPARE(DM_BASE->get_change_status(), 1);
        DM_WEB_KASSA = nullptr;
        DM_REPORTS = nullptr;
        FM_CASH = nullptr;
    }
};

// Written out because the test object takes the environment in its constructor. The environment is
// made before QApplication and the modules after it, and they are destroyed in the reverse order.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    // Each test's screen closes as the only window; without this Qt would ask the application to
    // quit between tests.
    app.setQuitOnLastWindowClosed(false);
    TestModules modules;
    TestFiscalLibraryPayment test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fiscal_library_payment.moc"
