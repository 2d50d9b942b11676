// The online fiscal library's side of the workstation: loading the library of the program folder with its entries,
// and the service's error codes turned into texts.
#include "FiscalFixture.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"
#include "TestModules.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "payment/UWeb_Kassa_type.h"
#include "payment/U_DM_WEB_KASSA.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using Pay = FiscalFixture::Pay;

namespace {

// Only the beginning of the answer: the loader's own text follows it, so the loader test compares
// it with startsWith and requires a longer result.
const QString load_error = QStringLiteral("Ошибка при загрузке библиотеки WEB_Kassa.dll\r\n");

// Does nothing; it only supplies a non-null address with the signature of a report entry, planted
// in the loader test before the load.
void earlier_entry(kumbrex_text_list *, uintptr_t) {}

// A program folder of the row's own under the group's folder (a library once loaded stays loaded under its path),
// with the built stub as WEB_Kassa.so answering the entry so; empty on failure.
QString stub_folder(const QString &root, const QString &group, const QString &built, const QString &entry,
                    const QString &reply)
{
    // The folder name comes from the row's tag with spaces turned into underscores and colons
    // dropped: "X 80 mm" in group "xz" gives root/xz/X_80_mm. Tags of one group must therefore
    // still differ after this replacement.
    const QString folder = root + '/' + group + '/' + QString(QTest::currentDataTag()).replace(' ', '_').remove(':');
    // A folder left by an earlier run has to go first: QFile::copy does not overwrite an existing
    // file, and an old call log would be read as this row's.
    QDir(folder).removeRecursively();
    // An empty built path skips the copy, which gives a valid program folder without the library.
    // The reports subfolder is created for the template that xz_report may copy in.
    if (!QDir().mkpath(folder + "/reports") || (!built.isEmpty() && !QFile::copy(built, folder + "/WEB_Kassa.so")))
        return QString();
    // One line of the entry's name, a tab and the reply; the reply may hold tabs itself, as
    // "Error" plus a text does. The file is closed when the function returns, so the text is on
    // disk before a test calls the library.
    QFile answers(folder + "/WEB_Kassa.answer");
    if (!answers.open(QIODevice::WriteOnly) || answers.write((entry + '\t' + reply + '\n').toUtf8()) <= 0)
        return QString();
    return folder;
}

// The stub's log: one line per call, the entry and its arguments separated by tabs.
QString stub_calls()
{
    // Reads from the current program_dir, so a test must switch to its row's folder first. A
    // missing log gives an empty string, which the tests take as no call made.
    QFile calls(program_dir + "/WEB_Kassa.calls");
    return calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll()) : QString();
}

}

// Qt Test runs each slot once per row of its _data partner. The rows of check, money and xz_report
// point the global program_dir at a folder of their own and leave it there, so a test must not
// assume it still names the environment's folder.
class TestWebKassa : public QObject
{
    Q_OBJECT
public:
    explicit TestWebKassa(const TestEnvironment &environment) : environment(environment) {}

private:
    // Held by reference: the environment must outlive this object, which main ensures by declaring
    // it first.
    const TestEnvironment &environment;
    TestBackoffice backoffice;

private slots:
    void initTestCase()
    {
        program_dir = environment.programDir();
        // A failure here makes Qt Test skip the test functions, since money and xz_report need the
        // backoffice to answer.
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase()
    {
        // Undoes what the rows leave behind: the last row's program folder and the paper width set
        // by xz_report.
        program_dir = environment.programDir();
        set_registry_value("paper_58", QString());
        backoffice.close();
    }

    // The check of a paid order from the stub's log, both kinds: its positions and payments, the fiscal number
    // stored on the payment's transaction, a payment by a third type registering nothing, a refused check or a
    // library without the check leaving the order unpaid, and a number that cannot be stored leaving it paid.
    void check_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");   // "cash", "card", "mixed", "refund", "two soups -10 %"
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("table");   // d_ofd_numbers takes rows
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("logged");   // the check's positions and payments, empty for no call
        QTest::addColumn<bool>("stored");
        // The library's reply to a check: the fiscal number, a tab, and a time. The number is
        // expected in d_ofd_numbers, the time in the option web_kassa_last_time.
        const QString number = QStringLiteral("735012\t27.12.2026 06:00:00");
        // The first figure is the direction, 2 for a sale and 1 in the refund row; then come the
        // quantity 2 and the price of one, 400. The figure after the name is the discount, 0 here
        // and 80 in the discounted row.
        const QString soup = QStringLiteral("position|2|2|400|0|0|Суп|0|0|1|0|0|0");
        const QString tea = QStringLiteral("position|2|1|150|0|0|Чай|0|0|1|0|0|0");
        for (const QString &kind : TestDatabase::kinds()) {
            // The payment is the sum of the positions: 2 * 400 + 1 * 150 = 950. Its last figure is
            // 0 for cash and 1 for card.
            TestDatabase::newRow(kind, "cash") << "cash" << STUB_WEB_KASSA << true << number << "ok"
                                               << QStringList{soup, tea, "payment|950|0"} << true;
            TestDatabase::newRow(kind, "card") << "card" << STUB_WEB_KASSA << true << number << "ok"
                                               << QStringList{soup, tea, "payment|950|1"} << true;
            // The answer is "ok" and the order counts as paid although the library is not called
            // and no number is stored; the cashier sees a message instead.
            TestDatabase::newRow(kind, "a third type") << "mixed" << STUB_WEB_KASSA << true << number << "ok" << QStringList{} << false;
            // Against the cash sale only the direction of the positions changes, from 2 to 1; the
            // payment stays a positive 950.
            TestDatabase::newRow(kind, "refund")
                << "refund" << STUB_WEB_KASSA << true << number << "ok"
                << QStringList{"position|1|2|400|0|0|Суп|0|0|1|0|0|0", "position|1|1|150|0|0|Чай|0|0|1|0|0|0",
                               "payment|950|0"}
                << true;
            // The group's discount, not its first line's.
            TestDatabase::newRow(kind, "two discounted lines of an item")
                << "two soups -10 %" << STUB_WEB_KASSA << true << number << "ok"
                << QStringList{"position|2|2|400|0|0|Суп|80|0|1|0|0|0", "payment|720|0"} << true;
            // The check does reach the library, so its positions are logged, but the text after
            // "Error" becomes the answer and the order stays unpaid.
            TestDatabase::newRow(kind, "refused") << "cash" << STUB_WEB_KASSA << true << "Error\tНет связи с ОФД"
                                                  << "Нет связи с ОФД" << QStringList{soup, tea, "payment|950|0"}
                                                  << false;
            // The answer is an empty string rather than an error text; as it is not "ok", the
            // order must stay unpaid.
            TestDatabase::newRow(kind, "no check entry") << "cash" << STUB_WEB_KASSA_NO_CHECK << true << number << ""
                                                         << QStringList{} << false;
            // The library has already registered the check, so the answer stays "ok" and the order
            // paid; the failed save shows up only as one message.
            TestDatabase::newRow(kind, "number not stored") << "cash" << STUB_WEB_KASSA << false << number << "ok"
                                                            << QStringList{soup, tea, "payment|950|0"} << false;
        }
    }
    void check()
    {
        QFETCH(QString, order);
        QFETCH(QString, library);
        QFETCH(bool, table);
        QFETCH(QString, reply);
        QFETCH(QString, answer);
        QFETCH(QStringList, logged);
        QFETCH(bool, stored);
        // The fixture brings the database, print, fiscal and seam used below.
        FISCAL_FIXTURE_OPEN(99);
        // The reply is filed under the check entry, the one a payment is expected to call. An
        // empty result means the folder could not be prepared, and the row stops there.
        program_dir = stub_folder(environment.programDir(), "check", library,
                                  "WEB_Kassa_Internal_MoneyCheck_With_Parser", reply);
        QVERIFY(!program_dir.isEmpty());
        // A table that takes no rows but still reads.
        if (!table)
            QVERIFY(FiscalFixture::refuse_fiscal_numbers(database));
        // The payment code finds the module through the global pointer, so a local one is put
        // there for the length of the row.
        TDM_WEB_KASSA web_kassa;
        DM_WEB_KASSA = &web_kassa;
        order_header_struct header;
        if (order == "two soups -10 %") {
            // Two separate lines of one soup each, under a 10 % discount, must reach the library
            // as one position of quantity 2. Its discount is 10 % of 800 = 80, where the first
            // line alone would give 40, and 800 - 80 = 720 is paid.
            header = OrderFixture::header(10, 0);
            order_table_type lines = {OrderFixture::line(OrderFixture::soup, 1, 400),
                                      OrderFixture::line(OrderFixture::soup, 1, 400)};
            QVERIFY(print.save(header, lines) > 0);
            // Paid in cash with exactly the total, as this branch does not go through
            // fiscal.order.
            header.payment_id = OrderFixture::cash_type;
            header.sum_from_client = header.total_sum;
        } else {
            // Cash is the fallback, so the refund row also starts from a cash sale.
            const Pay pay = order == "card" ? Pay::card : order == "mixed" ? Pay::mixed : Pay::cash;
            QVERIFY(fiscal.order(header, pay) > 0);
        }
        // A refund needs a paid sale before it. That sale leaves its own call log and fiscal
        // number, so both are deleted; otherwise the comparisons below would see the sale's check
        // together with the refund's.
        if (order == "refund") {
            QCOMPARE(FiscalFixture::pay(header), QString("ok"));
            QFile::remove(program_dir + "/WEB_Kassa.calls");
            QVERIFY(database.exec("DELETE FROM d_ofd_numbers"));
            QVERIFY(fiscal.refund(header) > 0);
        }
        const QString result = FiscalFixture::pay(header, order == "refund" ? "return" : "sale");
        // Cleared before the first comparison: a failed QCOMPARE returns at once, and the pointer
        // would then be left on a destroyed local.
        DM_WEB_KASSA = nullptr;
        QCOMPARE(result, answer);
        // Paid goes strictly with the answer "ok": both the refusal text and the empty answer must
        // leave the order unpaid.
        QCOMPARE(fiscal.paid(header.id), answer == "ok");
        // mid(1) drops the entry's name and leaves its arguments: a cash sale gives two positions
        // and a payment. The log is not split by lines, so a second call would add to the list and
        // fail the row. An empty log gives an empty list.
        QCOMPARE(stub_calls().trimmed().split('\t', Qt::SkipEmptyParts).mid(1), logged);
        QCOMPARE(shown_texts(seam).filter("Ошибка при попытке сохранить номер ОФД в базе!\r\n").size(), table ? 0 : 1);
        // With the table refusing rows there is no number to look for, so the row ends here and
        // its stored column is not used.
        if (!table)
            return;
        // The whole list is compared, so a duplicate number or one kept for another order fails
        // too.
        QCOMPARE(FiscalFixture::fiscal_numbers(),
                 stored ? QStringList{QString::number(header.id) + "|735012|web_kassa"} : QStringList{});
        if (stored)
            QCOMPARE(DM_BASE->get_option("web_kassa_last_time", QString(), DM_BASE->dbConnect()),
                     QString("27.12.2026 06:00:00"));
        // Checked both ways: the message must appear for the third type and must be absent for
        // cash, card and refund.
        QCOMPARE(shown_texts(seam).contains("Не фискальный способ оплаты!"), order == "mixed");
    }

    // Till money through the library: the direction and the whole amount it is given, its refusal, an operation
    // tried without internet after the message, and no library.
    void money_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("called");
        QTest::addColumn<QStringList>("messages");
        // The expected log line is the entry, the direction (1 for in, 0 for out) and the amount,
        // separated by tabs, so 102 put in gives "1" and "102".
        const QString entry = QStringLiteral("WEB_Kassa_Internal_MoneyOperation_With_Parser");
        QTest::newRow("in 102") << "in" << 102 << true << true << "ok\t" << true << entry + "\t1\t102" << QStringList{};
        QTest::newRow("out 50") << "out" << 50 << true << true << "ok\t" << true << entry + "\t0\t50" << QStringList{};
        // The operation returns false but shows nothing itself: the list of messages is expected
        // to be empty.
        QTest::newRow("Error") << "in" << 102 << true << true << "Error\tСмена не открыта" << false
                               << entry + "\t1\t102" << QStringList{};
        // Being offline only warns: the library is still called and its "ok" still counts. The X
        // and Z reports differ, as they stop before the call.
        QTest::newRow("no internet") << "in" << 7 << true << false << "ok\t" << true << entry + "\t1\t7"
                                     << QStringList{"Проверьте интернет соединение!"};
        QTest::newRow("no library") << "in" << 7 << false << true << "" << false << ""
                                    << QStringList{"Не удалось загрузить библиотеку WEB_Kassa.dll"};
    }
    void money()
    {
        QFETCH(QString, type);
        QFETCH(int, value);
        QFETCH(bool, installed);
        QFETCH(bool, online);
        QFETCH(QString, reply);
        QFETCH(bool, taken);
        QFETCH(QString, called);
        QFETCH(QStringList, messages);
        // The reset comes before the fault, so that it cannot undo it.
        QVERIFY(backoffice.reset());
        if (!online)
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "answer", "no"));
        // Without the library the answer file is still written, but nothing is there to read it.
        program_dir = stub_folder(environment.programDir(), "money", installed ? STUB_WEB_KASSA : "",
                                  "WEB_Kassa_Internal_MoneyOperation_With_Parser", reply);
        QVERIFY(!program_dir.isEmpty());
        TPromptSeam seam;
        TDM_WEB_KASSA web_kassa;
        QCOMPARE(web_kassa.moneyOperation_dll(type, value), taken);
        // The log is compared whole with its line end, so a repeated call would fail the row.
        QCOMPARE(stub_calls(), called.isEmpty() ? QString() : called + "\n");
        QCOMPARE(shown_texts(seam), messages);
    }

    // The X and Z reports by the paper width from the stub's answer: the entry called, the answer, and the preview
    // of the report text in the library's font, from the reports folder's template or the page of our own.
    void xz_report_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("paper_58");
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("with_template");
        QTest::addColumn<QString>("reply");   // the entry's answer after its name
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("called");   // the entry called, empty for none
        QTest::addColumn<bool>("previewed");
        // Font family, size and text, separated by tabs; the preview's memo must carry all three.
        // The X rows use the same text, so what tells X from Z is the entry called.
        const QString report = QStringLiteral("Courier New\t12\tZ-ОТЧЕТ СМЕНА 5 ИТОГО 1375");
        QTest::newRow("X 80 mm") << "XReport" << false << STUB_WEB_KASSA << true << report << "ok"
                                 << "WEB_Kassa_IntXOperation80" << true;
        QTest::newRow("X 58 mm") << "XReport" << true << STUB_WEB_KASSA << true << report << "ok"
                                 << "WEB_Kassa_IntXOperation58" << true;
        QTest::newRow("Z 80 mm") << "ZReport" << false << STUB_WEB_KASSA << true << report << "ok"
                                 << "WEB_Kassa_IntZOperation80" << true;
        QTest::newRow("Z 58 mm") << "ZReport" << true << STUB_WEB_KASSA << true << report << "ok"
                                 << "WEB_Kassa_IntZOperation58" << true;
        // The answer names the entry the library lacks, and the log stays empty: there is no
        // fallback to the 80 mm report.
        QTest::newRow("Z 58 mm without its entry")
            << "ZReport" << true << STUB_WEB_KASSA_NO_Z58 << true << report
            << "Функция не найдена... WEB_Kassa_IntZOperation58" << "" << false;
        QTest::newRow("Error") << "ZReport" << false << STUB_WEB_KASSA << true << "Error\tСмена уже закрыта"
                               << "Смена уже закрыта" << "WEB_Kassa_IntZOperation80" << false;
        // The size must be a whole number. The library has been called by then, so the call is
        // logged, but the conversion error becomes the answer and no preview opens.
        QTest::newRow("size not whole") << "XReport" << false << STUB_WEB_KASSA << true << "Arial\t12.5\tX"
                                        << "Ошибка при печати XZ отчета из WebKassa\r\n\"12.5\" не является целым числом"
                                        << "WEB_Kassa_IntXOperation80" << false;
        QTest::newRow("no template: our page") << "XReport" << false << STUB_WEB_KASSA << false << report << "ok"
                                               << "WEB_Kassa_IntXOperation80" << true;
        // The reply is a good one, yet it must not be asked for: offline, the message is returned
        // as the answer before any call.
        QTest::newRow("no internet") << "XReport" << false << STUB_WEB_KASSA << true << report
                                     << "Проверьте интернет соединение!" << "" << false;
    }
    void xz_report()
    {
        QFETCH(QString, type);
        QFETCH(bool, paper_58);
        QFETCH(QString, library);
        QFETCH(bool, with_template);
        QFETCH(QString, reply);
        QFETCH(QString, answer);
        QFETCH(QString, called);
        QFETCH(bool, previewed);
        QVERIFY(backoffice.reset());
        // There is no column for being offline; it is read from the expected answer. A new row
        // whose answer begins this way gets the fault as well.
        if (answer.startsWith("Проверьте"))
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "answer", "no"));
        // The reply is filed under the entry that type and width should lead to, for example
        // ZReport on 58 mm paper under WEB_Kassa_IntZOperation58.
        const QString entry = type == "ZReport" ? (paper_58 ? "WEB_Kassa_IntZOperation58" : "WEB_Kassa_IntZOperation80")
                                                : (paper_58 ? "WEB_Kassa_IntXOperation58" : "WEB_Kassa_IntXOperation80");
        program_dir = stub_folder(environment.programDir(), "xz", library, entry, reply);
        QVERIFY(!program_dir.isEmpty());
        // The copy goes into the reports folder that stub_folder created; without it the module
        // has to build its own page.
        if (with_template)
            QVERIFY(QFile::copy(KUMBREX_SOURCE_DIR "/reports/webKassaXZReport.fr3",
                                program_dir + "/reports/webKassaXZReport.fr3"));
        // Written in every row, the empty value included, because the setting outlives the row and
        // a 58 mm row would otherwise affect the next one.
        set_registry_value("paper_58", paper_58 ? "1" : QString());
        TPromptSeam seam;
        TReportRecorder recorder;
        TDM_WEB_KASSA web_kassa;
        QCOMPARE(web_kassa.getXZReport_dll(type), answer);
        QCOMPARE(stub_calls(), called.isEmpty() ? QString() : called + "\n");
        QCOMPARE(recorder.reports.size(), previewed ? 1 : 0);
        if (!previewed)
            return;
        QCOMPARE(recorder.reports[0].output, QString("preview"));
        // An empty file name marks the page built in code; a named one means the template was
        // used.
        QCOMPARE(recorder.reports[0].file.isEmpty(), !with_template);
        // The item is found by name, so the template and the page built in code must both keep an
        // item called MemoReport.
        const PlacedItem *memo = recorder.reports[0].prepared.pages.value(0).find("MemoReport");
        QVERIFY(memo);
        QCOMPARE(memo->family, QString("Courier New"));
        QCOMPARE(memo->size, 12.0);
        QCOMPARE(memo->text(), QString("Z-ОТЧЕТ СМЕНА 5 ИТОГО 1375"));
        // The page is 80 wide in the 58 mm rows too: the paper setting chooses the library's
        // entry, not the size of the preview page.
        QCOMPARE(recorder.reports[0].prepared.pages[0].size.width(), 80.0);
    }

    // The library by what lies in the program folder: the answer of an operation that cannot load it, and the
    // entries a loaded one has.
    void loader_data()
    {
        QTest::addColumn<QString>("installed");   // a built library, a file of that text, or nothing
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("with_loader_text");   // the answer goes on with the loader's own text
        QTest::addColumn<int>("entries");
        QTest::newRow("no file") << "" << "Не удалось загрузить библиотеку WEB_Kassa.dll" << false << 0;
        // The text "no library" is written as the content of WEB_Kassa.so, so the file exists but
        // cannot be loaded. That has to give a different answer from a missing file.
        QTest::newRow("not a library") << "no library" << load_error << true << 0;
        QTest::newRow("whole") << STUB_WEB_KASSA << "" << false << 7;
        QTest::newRow("without the 58 mm Z report") << STUB_WEB_KASSA_NO_Z58 << "" << false << 6;
    }
    void loader()
    {
        QFETCH(QString, installed);
        QFETCH(QString, answer);
        QFETCH(bool, with_loader_text);
        QFETCH(int, entries);
        // Each row in a folder of its own: a library once loaded stays loaded under its path.
        const QString folder = program_dir + "/loader/" + QString(QTest::currentDataTag()).replace(' ', '_');
        // The folder hangs from whatever program_dir is by now: the environment's folder when this
        // test runs alone, the last xz_report row's folder in a full run. Removing it first lets
        // the copy below succeed on a repeated run.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/WEB_Kassa.so";
        // The column holds two kinds of value: a leading slash means the absolute path of a built
        // stub, anything else that is not empty is the file's text.
        if (installed.startsWith('/'))
            QVERIFY(QFile::copy(installed, file));
        else if (!installed.isEmpty()) {
            // The file closes at the end of this block, before the load, so the loader meets the
            // complete text.
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly) && text.write(installed.toUtf8()) > 0);
        }
        // Entries of an earlier load never stay.
        TWebKassaEntries loaded;
        // Entries are planted before the load because the rows that fail expect 0 of them: the
        // loader must clear the structure even when it loads nothing.
        loaded.x_report_80 = earlier_entry;
        // The name asked for ends in .dll while the file in the folder is WEB_Kassa.so; an empty
        // result means it was loaded.
        const QString result = load_web_kassa_dll(folder + "/WEB_Kassa.dll", loaded);
        if (with_loader_text)
            QVERIFY2(result.startsWith(answer) && result.size() > answer.size(), qPrintable(result));
        else
            QCOMPARE(result, answer);
        // Each comparison adds 1 for an entry that is present, up to 7.
        const int found = (loaded.set_login_data != nullptr) + (loaded.money_check != nullptr)
                          + (loaded.money_operation != nullptr) + (loaded.x_report_80 != nullptr)
                          + (loaded.x_report_58 != nullptr) + (loaded.z_report_80 != nullptr)
                          + (loaded.z_report_58 != nullptr);
        QCOMPARE(found, entries);
        // The count alone does not tell which entry is absent, so the 58 mm Z report is checked by
        // name, with the 80 mm one still there.
        if (entries == 6)
            QVERIFY(!loaded.z_report_58 && loaded.z_report_80);
    }

    void error_texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Неверный логин и/или пароль";
        QTest::newRow("11") << 11
                            << "Продолжительность смены превышает 24 часа. Для продолжения работы необходимо "
                               "закрыть смену.";
        QTest::newRow("13") << 13 << "Не найдена открытая смена!";
        // A negative code with a text of its own; the codes on either side of the known ones, 0
        // and 14, fall back to "error".
        QTest::newRow("-1") << -1 << "Неизвестная ошибка =(";
        QTest::newRow("0 unknown") << 0 << "error";
        QTest::newRow("14 unknown") << 14 << "error";
    }
    void error_texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(TDM_WEB_KASSA::getWebKassaErrorText(code), text);
    }

    // The service's error arrays gathered ("get") or shown one by one, Code 12 ending them with "ok", an error
    // without its members ending them with a message.
    void errors_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        // Code 1 comes with an empty Text, yet its full text is expected in the answer, so it has
        // to be looked up by the code.
        const QString two = R"([{"Code":1,"Text":""},{"Code":9,"Text":"Цена не указана"}])";
        QTest::newRow("get two") << two << "get" << "1:Неверный логин и/или пароль\r\n9:Цена не указана\r\n"
                                 << QStringList{};
        // Shown errors are not gathered as well: the answer is empty, and each message comes
        // without the line end that "get" adds.
        QTest::newRow("show two") << two << "show" << ""
                                  << QStringList{"1:Неверный логин и/или пароль", "9:Цена не указана"};
        // Code 12 stops the walk, so the error after it is not shown.
        QTest::newRow("Code 12 first") << R"([{"Code":12,"Text":"Смена закрыта"},{"Code":1,"Text":""}])" << "show"
                                       << "ok" << QStringList{};
        // The text already gathered for code 2 is dropped: the answer is "ok" alone.
        QTest::newRow("Code 12 after another")
            << R"([{"Code":2,"Text":""},{"Code":12,"Text":""}])" << "get" << "ok" << QStringList{};
        // The second error has no Text, so the walk stops there: the text of code 3 is kept, code
        // 5 is not reached, and the message is shown even though the type is "get".
        QTest::newRow("a member missing")
            << R"([{"Code":3,"Text":""},{"Code":4},{"Code":5,"Text":""}])" << "get"
            << "3:Пользователь не авторизован\r\n" << QStringList{"Не удалось распознать ошибку!"};
        QTest::newRow("an unknown code") << R"([{"Code":77,"Text":""}])" << "get" << "77:error\r\n" << QStringList{};
        QTest::newRow("none") << "[]" << "get" << "" << QStringList{};
    }
    void errors()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        TPromptSeam seam;
        // Text that does not parse gives an empty array here, so a mistyped row would behave like
        // the "none" row instead of reporting bad JSON.
        const QJsonArray errors = QJsonDocument::fromJson(json.toUtf8()).array();
        QCOMPARE(TDM_WEB_KASSA::showWebKassaErrors(errors, type), answer);
        QCOMPARE(shown_texts(seam), messages);
    }
};

int main(int argc, char **argv)
{
    // Locals are destroyed in reverse order, so the environment outlives the application, the
    // modules and the test that refers to it.
    TestEnvironment environment;
    QApplication app(argc, argv);
    // Otherwise closing the last window during a test would ask the application to quit.
    app.setQuitOnLastWindowClosed(false);
    TestModules modules;
    TestWebKassa test(environment);
    // The result becomes the exit code: 0 when nothing failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_kassa.moc"
