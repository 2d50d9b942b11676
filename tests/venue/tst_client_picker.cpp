// The client picker, the certificate check and the new-client dialog offscreen on both kinds of database against
// the back-office emulator: the take-client steps through the prompt seam, the certificate's answers, the new
// client's post and local row, the simulated camera's picture and the photo retake.
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/WindowPresentation.h"
#include "venue/ClientQueries.h"
#include "venue/U_FM_ADD_CLIENT.h"
#include "venue/U_FM_CERTIFICATE_CHECK.h"
#include "venue/U_FM_SELECT_CLIENT.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Both script paths serve as keys for setFault(), and this one also for reading back the posted
// requests.
const QString certificate_script = QStringLiteral("/front/php_local/check_certificate.php");
const QString add_client_script = QStringLiteral("/front/php_local/add_client.php");
// Expected both for a time-out and for a missing sign-in, so the text alone does not tell the two
// cases apart; the number of posted requests does.
const QString no_connection = QStringLiteral("Отсутствует подключение к интернету, использовать сертификат нельзя!");
constexpr int client = 30;
constexpr int card_discount = 40;
constexpr int certificate_kind = 1;

// These come on top of the order fixture's tables. The rows for s_clients and s_discount below go
// into tables not listed here, so prepare_client() must run after the fixture is opened.
const QStringList client_tables = {"t_discount_ap", "t_discount_clients", "t_discount_time", "s_prices_types",
                                   "s_prices_types_link", "d_balance_total", "t_employee_front_rights"};

// Client 30 with card "555" and a 10 % card valid here for every client.
bool prepare_client(TestDatabase &database)
{
    // The chain stops at the first failing step and leaves its error in lastError(). The client id
    // -1 in t_discount_clients is what opens the card to every client; the t_discount_ap row ties
    // it to the fixture's point.
    return database.applySchema(client_tables)
           && database.exec("INSERT INTO s_clients (id,parentid,isgroup,name,shtrih,phone,mark_deleted)"
                            " VALUES (?,0,0,'Сидоров','555','321',0)",
                            {client})
           && database.exec("INSERT INTO s_discount (id,name,percentvalue) VALUES (?,'Карта 10%',10)", {card_discount})
           && database.exec("INSERT INTO t_discount_ap (id,discountid,apid) VALUES (1,?,?)",
                            {card_discount, OrderFixture::point})
           && database.exec("INSERT INTO t_discount_clients (id,discountid,clientid) VALUES (1,?,-1)",
                            {card_discount});
}

// QVERIFY2 returns only from this helper. A missing field marks the test as failed, but the caller
// carries on with its next step.
void type_into(QWidget *window, const char *name, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(name);
    QVERIFY2(edit, name);
    edit->setText(text);
}

// click() runs the connected slots before it returns, so callers can look at the dialog's
// visibility straight afterwards. As in type_into(), a missing button ends only this helper.
void press(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    button->click();
}

// The certificate dialog with the barcode typed and "Принять", closed with "Отмена" when it stays open.
bool check_typed(const QString &barcode, int &issued, bool *stayed_open = nullptr)
{
    // The driver has to exist before check_certificate() is called, because that call blocks while
    // the dialog is open and the steps run from inside it.
    ModalDriver<QDialog> driver("FM_CERTIFICATE_CHECK", [barcode, stayed_open](QDialog *dialog) {
        type_into(dialog, "edt_barcode_cert", barcode);
        press(dialog, "btn_ok_check_certificate");
        // Read before the cancel below, which would hide the dialog and lose the answer.
        if (stayed_open)
            *stayed_open = dialog->isVisible();
        // A refused barcode leaves the dialog open, and without this cancel the blocking call
        // would not return.
        if (dialog->isVisible())
            press(dialog, "btn_cancel_check_certificate");
    });
    return check_certificate("use", issued, certificate_kind);
}

// The new-client dialog filled in and accepted.
bool add_typed(const QString &name, const QString &card, int &new_id)
{
    // Works like check_typed(): the driver is installed first and fills the dialog while
    // show_add_client_form() blocks. The phone keeps its brackets and dash, since add_client()
    // later searches for "2-3".
    ModalDriver<QDialog> driver("FM_ADD_CLIENT", [name, card](QDialog *dialog) {
        type_into(dialog, "edt_fio", name);
        type_into(dialog, "edt_card", card);
        type_into(dialog, "edt_tel", "+7 (701) 2-3");
        type_into(dialog, "edt_adres", "ул. Абая");
        dialog->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(1991, 5, 9));
        press(dialog, "pnl_add_client");
        // Closes the dialog if it did not accept the data, so that a failure shows in the result
        // instead of a hang.
        if (dialog->isVisible())
            dialog->done(mr_cancel);
    });
    return show_add_client_form(new_id, 0);
}

// Reads the member names from the raw text, because QJsonObject keeps its keys sorted and loses
// the written order. The pattern takes a quoted word followed by a colon, so {"fio":"x"} gives
// "fio"; a value containing such a sequence would be counted as well.
QStringList member_names(const QString &json)
{
    QStringList names;
    QRegularExpressionMatchIterator it = QRegularExpression("\"(\\w+)\":").globalMatch(json);
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

}

// One emulator serves the whole run and is reset before each row, while databases are opened per
// test. Most tests call the picker's entry functions directly and let a ModalDriver or the queued
// answers of the prompt seam act for the user. Settings, the clock and the photo folder are shared
// by the process, so init() and cleanup() bring them back to a known state.
class TestClientPicker : public QObject
{
    Q_OBJECT
public:
    explicit TestClientPicker(const TestEnvironment &environment) : environment(environment) {}

private:
    // Held by reference, so the environment has to outlive this object; main() declares it first.
    const TestEnvironment &environment;
    TestBackoffice backoffice;

    // Uses the current database connection, so the test must have opened its database before
    // calling this.
    bool sign_in()
    {
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        return DM_HTTP->auth(DM_BASE->dbConnect());
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase() { backoffice.close(); }

    void init()
    {
        QVERIFY(backoffice.reset());
        // Global switches that single tests change. With client_photo off, the tests that do not
        // turn it on get no question about a photo and need no queued answer for it.
        m_usediscount = true;
        m_usecertificate = true;
        client_photo = false;
        // Removes pictures left by an earlier row, so a photo found later was made by the row that
        // checks it.
        QDir(program_dir + "/clients_photo").removeRecursively();
    }

    void cleanup()
    {
        TestBackoffice::forgetSignIn();
        // The birthday row replaces the clock. Restoring it here works even when a check ended
        // that test early, because cleanup() still runs.
        venue_clock = [] { return QDateTime::currentDateTime(); };
    }

    // The card's client taken without the window: its discount, points, greeting and price type.
    void take_client_data()
    {
        QTest::addColumn<QString>("kind");
        // The setup column names a branch in take_client() that adds rows or changes a switch; an
        // empty one keeps just the base client and card.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<TPromptAnswer>>("answers");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("price_type");
        QTest::addColumn<QStringList>("prompts");
        const QList<TPromptAnswer> none;
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "one discount unasked")
                << "" << "555" << none << true << "Сидоров" << 0 << QStringList();
            TestDatabase::newRow(kind, "discounts switched off")
                << "discounts off" << "555" << none << false << "" << 0 << QStringList();
            // The balance is put in front of the client's name, so 120 points turn "Сидоров" into
            // "(120) Сидоров".
            TestDatabase::newRow(kind, "points before the name")
                << "points" << "555" << none << true << "(120) Сидоров" << 0 << QStringList();
            TestDatabase::newRow(kind, "birthday greeting")
                << "birthday" << "555" << QList<TPromptAnswer>{TPromptAnswer::yes()} << true << "Сидоров" << 0
                << QStringList({"message:У клиента сегодня день рожденье! Поздравьте его =)"});
            // The first entry stands for the price on the goods card itself, followed by the
            // client's linked types. Choosing 2 takes "Сотрудники" and leaves price_type_id at 2.
            TestDatabase::newRow(kind, "two price types")
                << "price types" << "555" << QList<TPromptAnswer>{TPromptAnswer::chosen(2)} << true << "Сидоров" << 2
                << QStringList({"picker:[Карточка товара]\nОптовая\nСотрудники"});
            // No answer is queued, which the picker treats as cancelled. That drops the whole
            // take: the client is not taken with price type 0 instead.
            TestDatabase::newRow(kind, "price type cancelled")
                << "price types" << "555" << none << false << "" << 0
                << QStringList({"picker:[Карточка товара]\nОптовая\nСотрудники"});
            TestDatabase::newRow(kind, "unknown card") << "" << "999" << none << false << "" << 0 << QStringList();
        }
    }
    void take_client()
    {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QList<TPromptAnswer>, answers);
        QFETCH(bool, taken);
        QFETCH(QString, name);
        QFETCH(int, price_type);
        QFETCH(QStringList, prompts);
        // Also supplies the database and seam objects used below, so it has to come before
        // prepare_client() and the queued answers.
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_client(database), qPrintable(database.lastError()));
        m_usediscount = setup != "discounts off";
        if (setup == "points")
            QVERIFY(database.exec("INSERT INTO d_balance_total (id,clientid,points,deposit) VALUES (1,?,120,0)", {client}));
        if (setup == "birthday") {
            // The clock shows 15 March 2027 and the birthday is 15 March 1988: day and month agree
            // while the year differs, which must be enough for the greeting.
            venue_clock = [] { return QDateTime(QDate(2027, 3, 15), QTime(12, 0)); };
            QVERIFY(database.exec("UPDATE s_clients SET birthday='1988-03-15 00:00:00'"));
        }
        if (setup == "price types") {
            // Three types exist but only 1 and 2 are linked to the client, so "Иная" must be
            // missing from the expected picker text.
            QVERIFY(database.exec("INSERT INTO s_prices_types (id,NAME) VALUES (1,'Оптовая'),(2,'Сотрудники'),(3,'Иная')"));
            QVERIFY(database.exec("INSERT INTO s_prices_types_link (id,clientid,pricetypeid) VALUES (1,?,1),(2,?,2)",
                                  {client, client}));
        }
        // Queued before the call, because select_client() meets its prompts while it runs.
        for (const TPromptAnswer &answer : answers)
            seam.queue(answer);
        client_struct chosen;
        // A marker value no client has: if the take is refused, it must still be there afterwards.
        chosen.client_id = -5;
        discount_struct card;
        // Watches for the picker window and would reject it, so an unwanted window shows up in
        // window.seen instead of blocking the run.
        ModalDriver<QDialog> window("FM_SELECT_CLIENT", [](QDialog *dialog) { dialog->reject(); });
        QCOMPARE(select_client(chosen, card, code, 0), taken);
        QVERIFY(window.seen.isEmpty());
        QStringList shown;
        for (const TPromptShown &prompt : seam.shown)
            shown << prompt.kind + ":" + prompt.text;
        // Compares the whole list, so an extra prompt, a missing one or a changed order fails,
        // including the rows where no prompt is expected.
        QCOMPARE(shown, prompts);
        if (!taken) {
            QCOMPARE(chosen.client_id, -5);
            return;
        }
        QCOMPARE(chosen.client_id, client);
        QCOMPARE(chosen.client_name, name);
        QCOMPARE(chosen.price_type_id, price_type);
        QCOMPARE(card.discount_id, card_discount);
        QCOMPARE(card.percentvalue, 10);
    }

    // A preload id without a client answers false and leaves the caller's records as they were.
    void preload_without_client_data() { TestDatabase::addKinds(); }
    void preload_without_client()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_client(database), qPrintable(database.lastError()));
        // The ids 7 and 8 are markers. The failed call must not touch them, and the second call
        // then overwrites the same records, which shows that the preload works with a valid id.
        client_struct chosen;
        chosen.client_id = 7;
        discount_struct card;
        card.discount_id = 8;
        // The card code is empty and the last argument alone names the client; nobody has id 999.
        QVERIFY(!select_client(chosen, card, QString(), 999));
        QCOMPARE(chosen.client_id, 7);
        QCOMPARE(card.discount_id, 8);
        QVERIFY(select_client(chosen, card, QString(), client));
        QCOMPARE(chosen.client_id, client);
        QCOMPARE(card.discount_id, card_discount);
    }

    // A discount with a certificate is taken only once the back office cleared the barcode.
    void certificate_take_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("taken");
        for (const QString &kind : TestDatabase::kinds()) {
            // No fault is set in this test, so the emulator's own script decides which of the two
            // barcodes passes.
            TestDatabase::newRow(kind, "cleared") << "2900000000011" << true;
            TestDatabase::newRow(kind, "refused") << "2900000000099" << false;
        }
    }
    void certificate_take()
    {
        QFETCH(QString, barcode);
        QFETCH(bool, taken);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_client(database), qPrintable(database.lastError()));
        // Turns the card into one that needs a certificate. The update has no condition and so
        // applies to every discount row.
        QVERIFY(database.exec("UPDATE s_discount SET usecertificates=1, certificateid=?", {certificate_kind}));
        // The fraction is deliberate for the check on certificate_sum: 5000.7 has to arrive as
        // 5000.0, so it is cut off, while rounding would give 5001.
        QVERIFY(database.exec("INSERT INTO s_certificates (id,name,sum) VALUES (?,'Сертификат',5000.7)",
                              {certificate_kind}));
        // Without a sign-in the check ends with the no-connection message before the barcode is
        // posted.
        QVERIFY(sign_in());
        // The same steps as in check_typed(), but here select_client() opens the dialog itself.
        // Cancelling after a refusal lets that call return false.
        ModalDriver<QDialog> driver("FM_CERTIFICATE_CHECK", [barcode](QDialog *dialog) {
            type_into(dialog, "edt_barcode_cert", barcode);
            press(dialog, "btn_ok_check_certificate");
            if (dialog->isVisible())
                press(dialog, "btn_cancel_check_certificate");
        });
        client_struct chosen;
        discount_struct card;
        QCOMPARE(select_client(chosen, card, "555", 0), taken);
        // Confirms that the dialog really came up; otherwise a refused row could pass its first
        // check for another reason.
        QCOMPARE(driver.seen, QString("FM_CERTIFICATE_CHECK"));
        if (!taken) {
            QCOMPARE(prompt_messages(seam), QStringList({"Не найден"}));
            return;
        }
        QCOMPARE(card.usecertificates, 1);
        // The record carries the id of the issued certificate, 101, and no longer the kind 1 that
        // was written to s_discount.
        QCOMPARE(card.certificateid, 101);
        QCOMPARE(card.certificate_sum, 5000.0);
    }

    // The back office's answers to a barcode: the issued id, a refusal shown with the dialog left open, an answer
    // without an id, the cloud client's substitutes, and no request at all without a sign-in.
    void certificate_answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signed_in");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("issued");
        QTest::addColumn<bool>("stays_open");
        QTest::addColumn<QStringList>("messages");
        // The first line of an answer is a code and the second its content: "001" brings the
        // issued id, "002" the text of the refusal.
        QTest::newRow("issued") << "001\n57" << true << true << 57 << false << QStringList();
        QTest::newRow("refused") << "002\nНе найден" << true << false << 0 << true << QStringList({"Не найден"});
        // A "001" without a usable number closes the dialog but is not accepted: the function
        // answers false and the issued id is 0. The row after it does the same with text in place
        // of the number.
        QTest::newRow("no id") << "001" << true << false << 0 << false << QStringList();
        QTest::newRow("id not a number") << "001\nabc" << true << false << 0 << false << QStringList();
        // These two bodies have no code line. "timeout" becomes the no-connection message, and
        // "error" is shown behind a general prefix; both leave the dialog open.
        QTest::newRow("time-out") << "timeout" << true << false << 0 << true << QStringList({no_connection});
        QTest::newRow("no text") << "error" << true << false << 0 << true
                                 << QStringList({"Сертификат не прошел проверку: error"});
        // The empty answer means that no fault is set; the row ends before a request would go out.
        QTest::newRow("not signed in") << "" << false << false << 0 << true << QStringList({no_connection});
    }
    void certificate_answers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signed_in);
        QFETCH(bool, accepted);
        QFETCH(int, issued);
        QFETCH(bool, stays_open);
        QFETCH(QStringList, messages);
        TEST_DATABASE(database, "sqlite");
        TPromptSeam seam;
        QVERIFY(database.open());
        if (signed_in)
            QVERIFY(sign_in());
        if (!answer.isEmpty())
            QVERIFY(backoffice.setFault(certificate_script, "answer", answer));
        // Starts at -1 so that an expected 0 proves the function wrote the value, even when it
        // answers false.
        int id = -1;
        bool open = false;
        QCOMPARE(check_typed("2900000000011", id, &open), accepted);
        QCOMPARE(id, issued);
        QCOMPARE(open, stays_open);
        QCOMPARE(prompt_messages(seam), messages);
        const QList<TestBackoffice::Request> posts = backoffice.requests(certificate_script);
        // Counts the posts as well as the messages, since the time-out and the missing sign-in
        // show the same text.
        QCOMPARE(posts.size(), signed_in ? 1 : 0);
        if (signed_in) {
            QCOMPARE(posts[0].fieldNames(), QStringList({"type", "bar_code", "certificate_id"}));
            QCOMPARE(posts[0].field("type"), QString("use"));
            QCOMPARE(posts[0].field("bar_code"), QString("2900000000011"));
            QCOMPARE(posts[0].field("certificate_id"), QString::number(certificate_kind));
        }
    }

    // The posted value: seven text members in order, quotes and line breaks escaped so that they come back whole.
    void client_value()
    {
        // The quote, line break and backslash in these values are the characters that would break
        // the JSON text if they were inserted without escaping.
        new_client_form form;
        form.parent_id = 3;
        form.fio = "Анна \"Вторая\"\nИванова";
        form.card = "";
        form.tel = "+7 701";
        form.adr = "ул. \\Абая";
        form.sup_inf = "VIP";
        form.birthday = QDate(1990, 3, 5);
        const QString value = new_client_value(form);
        // The order is checked on the raw text, as the parsed object below no longer has it.
        QCOMPARE(member_names(value), QStringList({"parent_id", "fio", "card", "tel", "adr", "sup_inf", "dbir"}));
        const QJsonObject parsed = QJsonDocument::fromJson(value.toUtf8()).object();
        // toString() gives an empty string for a JSON number, so this also checks that the id was
        // written as quoted text.
        QCOMPARE(parsed.value("parent_id").toString(), QString("3"));
        QCOMPARE(parsed.value("fio").toString(), form.fio);
        QCOMPARE(parsed.value("adr").toString(), form.adr);
        QCOMPARE(parsed.value("card").toString(), QString());
        // The birthday is written with dots and a zero time: 5 March 1990 becomes "1990.03.05
        // 00:00:00".
        QCOMPARE(parsed.value("dbir").toString(), QString("1990.03.05 00:00:00"));
    }

    // The back office's id gives the local row with its search copies and the camera's picture; an id that is no
    // number is shown, and the dialog still ends as added, with id 0.
    void add_client_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("expected_id");
        QTest::addColumn<QStringList>("messages");
        for (const QString &kind : TestDatabase::kinds()) {
            // The expected messages include both questions, and the one about the photo comes
            // between the confirmation and the final notice.
            TestDatabase::newRow(kind, "id given") << "ok\n345" << 345
                                                   << QStringList({"Добавить клиента с этими данными?",
                                                                   "Сфотографировать клиента?",
                                                                   "Клиент Анна \"Вторая\" был успешно добавлен!"});
            // With "abc" for an id the photo question does not come up, so the second queued
            // answer stays unused.
            TestDatabase::newRow(kind, "id not a number")
                << "ok\nabc" << 0
                << QStringList({"Добавить клиента с этими данными?", "'abc' is not a valid integer value",
                                "Клиент Анна \"Вторая\" был успешно добавлен!"});
        }
    }
    void add_client()
    {
        QFETCH(QString, answer);
        QFETCH(int, expected_id);
        QFETCH(QStringList, messages);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_client(database), qPrintable(database.lastError()));
        QVERIFY(sign_in());
        client_photo = true;
        // QFile::copy() does not overwrite an existing file, so a library left from an earlier row
        // has to go first or the copy would fail.
        QFile::remove(program_dir + "/clientPhoto.so");
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_BINARY_DIR) + "/clientPhoto.so", program_dir + "/clientPhoto.so"));
        // A fixed answer makes the new id known in advance, which the photo path and the queries
        // below rely on.
        QVERIFY(backoffice.setFault(add_client_script, "answer", answer));
        // The first yes confirms the client's data and the second agrees to the photo.
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::yes());
        int new_id = -1;
        QVERIFY(add_typed("Анна \"Вторая\"", "777", new_id));
        QCOMPARE(new_id, expected_id);
        QCOMPARE(prompt_messages(seam), messages);
        // Without a valid id the remaining checks have nothing to look up, as they all go by
        // client 345.
        if (expected_id == 0)
            return;
        const QString photo = program_dir + "/clients_photo/345.jpg";
        // QImage is null for a missing file and for one that cannot be decoded, so this covers
        // both.
        QVERIFY(!QImage(photo).isNull());
        QCOMPARE(database.scalar("SELECT photo FROM s_clients WHERE id=345").toString(), photo);
        // The search copy of the name is in capitals, Cyrillic letters included.
        QCOMPARE(database.scalar("SELECT search_client_name FROM s_clients WHERE id=345").toString(),
                 QString("АННА \"ВТОРАЯ\""));
        // Looks the new client up through the list query by a piece of the phone with its dash, as
        // typed in add_typed(). Exactly one row must match, so the base client's phone 321 has to
        // stay out.
        client_list_request request;
        request.filter_type = "tel";
        request.filter = "2-3";
        const QList<client_row> rows = list_clients(database.db(), request);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].client_id, 345);
        QCOMPARE(rows[0].parent_id, 0);
    }

    // The real script keeps the client, so that the download brings it.
    void add_client_at_back_office_data() { TestDatabase::addKinds(); }
    void add_client_at_back_office()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_client(database), qPrintable(database.lastError()));
        QVERIFY(sign_in());
        // One answer is enough: client_photo is off here, so only the confirmation is asked.
        seam.queue(TPromptAnswer::yes());
        int new_id = 0;
        QVERIFY(add_typed("Новый Гость", "888", new_id));
        // No fault is set, so the id comes from the script itself and its value is not known
        // beforehand; the checks below use whatever was returned.
        QVERIFY(new_id > 0);
        QByteArray row;
        QVERIFY(backoffice.control({"action=get_row", "table=s_clients", "id=" + QString::number(new_id)}, &row));
        const QJsonObject stored = QJsonDocument::fromJson(row).object();
        // Going through QVariant accepts a column sent either as a JSON string or as a number,
        // which matters for the digits of the card.
        QCOMPARE(stored.value("name").toVariant().toString(), QString("Новый Гость"));
        QCOMPARE(stored.value("shtrih").toVariant().toString(), QString("888"));
        QCOMPARE(database.scalar("SELECT name FROM s_clients WHERE id=?", {new_id}).toString(), QString("Новый Гость"));
    }

    // A retake deletes the client's own picture only, whatever s_clients.photo names.
    void photo_retake_data() { TestDatabase::addKinds(); }
    void photo_retake()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare_client(database), qPrintable(database.lastError()));
        client_photo = true;
        const QString folder = program_dir + "/clients_photo/";
        QVERIFY(QDir().mkpath(folder));
        const QString other = program_dir + "/keep.jpg";
        // Creates three empty files: the client's own picture, a neighbour's in the same folder
        // and one outside the folder. Each is closed at the end of its loop pass, before the
        // retake deletes anything.
        for (const QString &file : {folder + "30.jpg", folder + "31.jpg", other}) {
            QFile picture(file);
            QVERIFY(picture.open(QIODevice::WriteOnly));
        }
        // Points the photo column at the file outside the folder, so a deletion that followed the
        // column would remove keep.jpg and fail the last check.
        QVERIFY(database.exec("UPDATE s_clients SET photo=?", {other}));
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::no());
        // The picker is built but not shown. The grid is filled first, with client 30 passed as
        // the row to stand on, because the retake acts on the current client.
        TFM_SELECT_CLIENT picker;
        picker.fill_clients_grid(0, "fio", QString(), client);
        picker.editImgClick();
        QVERIFY(!QFile::exists(folder + "30.jpg"));
        QVERIFY(QFile::exists(folder + "31.jpg"));
        QVERIFY(QFile::exists(other));
        // This file lies outside clients_photo, so the clean-up in init() would not remove it.
        QFile::remove(other);
    }
};

// Has its own main() because the test object takes the environment in its constructor. The
// environment is built before the application and, as locals are destroyed in reverse order,
// outlives both the application and the test.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    // Closing a dialog often closes the last window, which would otherwise ask the application to
    // quit while more tests are waiting.
    app.setQuitOnLastWindowClosed(false);
    TestClientPicker test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_client_picker.moc"
