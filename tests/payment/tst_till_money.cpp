// Till money in and out and the client deposit top-up offscreen on both kinds of database against the back-office
// emulator: the menu without a cash desk, the checks before the money dialog, the document posted with its fields,
// the repeat question, the slip's number, a refusal reversing the register's operation, and the top-up's refusals
// and fields.
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "PrintFixture.h"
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
#include "payment/TillMoney.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_FM_ADD_CLIENT_DEPOSIT.h"
#include "payment/U_FM_ADD_MONEY.h"
#include "payment/U_FM_CASH_OPTIONS.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString cash_script = QStringLiteral("/front/php_local/work_with_cash.php");
const QString deposit_script = QStringLiteral("/front/php_local/add_client_deposit.php");
constexpr int client = 7;
constexpr int organisation = 12;

bool prepare_point(TestDatabase &database, OrderFixture &fixture)
{
    return database.applySchema({"s_type_inout", "t_discount_clients", "t_employee_front_rights"})
           && fixture.open_shift()
           && database.exec("UPDATE s_automated_point SET organisation=?", {organisation})
           && database.exec("INSERT INTO s_type_inout (id,name) VALUES (1,'Закуп товара'),(2,'Размен')")
           && database.exec("INSERT INTO s_clients (id,name) VALUES (?,'Петров'),(8,'Сидоров')", {client})
           && database.exec("INSERT INTO t_discount_clients (id,discountid,clientid) VALUES (1,9,?)", {client});
}

void release(QWidget *window, const char *name)
{
    auto *edit = window->findChild<QLineEdit *>(name);
    QVERIFY2(edit, name);
    QTest::mouseClick(edit, Qt::LeftButton);
}

void press(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    button->click();
}

}

class TestTillMoney : public QObject
{
    Q_OBJECT
public:
    explicit TestTillMoney(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;
    TestBackoffice backoffice;
    QStringList register_calls;
    bool register_answer = true;
    int picked_client = client;

    // The money dialog of the direction filled with the amount, the comment and the client chosen, then "Принять"
    // with the questions answered as queued; what the dialog answered.
    bool money_operation(TPromptSeam &seam, const QString &type_d, const QString &amount, const QString &note,
                         const QList<TPromptAnswer> &questions, bool choose_client = true)
    {
        seam.queue(TPromptAnswer::typed(amount));
        seam.queue(TPromptAnswer::typed(note));
        for (const TPromptAnswer &answer : questions)
            seam.queue(answer);
        ModalDriver<QDialog> driver("FM_ADD_MONEY", [choose_client](QDialog *dialog) {
            release(dialog, "edt_amount");
            release(dialog, "edt_note");
            if (choose_client)
                release(dialog, "edt_client");
            press(dialog, "btn_ok");
            if (dialog->isVisible())
                dialog->done(mr_cancel);
        });
        return show_add_money(type_d);
    }

    // The client's deposit as the payment dialog reads it.
    static double emulator_deposit()
    {
        return DM_HTTP->postQuery("/front/php_local/get_deposit.php", {"clientid=" + QString::number(client)}, 10000)
            .toDouble();
    }

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        FR_money_slot = [this](const QString &direction, int amount) {
            register_calls << direction + " " + QString::number(amount);
            return register_answer;
        };
        select_till_client_slot = [](int &id, QString &name) {
            id = client;
            name = "Петров";
            return true;
        };
        pick_client_id_slot = [this] { return picked_client; };
    }

    void cleanupTestCase()
    {
        FR_money_slot = nullptr;
        select_till_client_slot = nullptr;
        pick_client_id_slot = nullptr;
        backoffice.close();
    }

    void init()
    {
        QVERIFY(backoffice.reset());
        QVERIFY(backoffice.control({"action=reset_tables"}));
        QVERIFY(backoffice.control({"action=clear_documents"}));
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        QDir(PrintFixture::check_folder()).removeRecursively();
        DM_PRINT = new TDM_PRINT;
        last_till_operation() = till_operation();
    }

    void cleanup()
    {
        delete DM_PRINT;
        DM_PRINT = nullptr;
        register_calls.clear();
        register_answer = true;
        picked_client = client;
        use_FR = 0;
        workplace_cash_id = 0;
        TestBackoffice::forgetSignIn();
    }

    // Without the workplace's cash desk only the top-up and "Закрыть" are offered, with the warning.
    void menu_data()
    {
        QTest::addColumn<int>("cash_desk");
        QTest::newRow("no cash desk") << 0;
        QTest::newRow("cash desk") << 7;
    }
    void menu()
    {
        QFETCH(int, cash_desk);
        workplace_cash_id = cash_desk;
        TFM_CASH_OPTIONS menu;
        menu.show();
        QCOMPARE(menu.findChild<QLabel *>("lbl_no_cash")->isVisible(), cash_desk == 0);
        for (const char *name : {"btn_add_money", "btn_take_money", "btn_cash_report"})
            QCOMPARE(menu.findChild<QPushButton *>(name)->isEnabled(), cash_desk != 0);
        QVERIFY(menu.findChild<QPushButton *>("btn_add_deposit")->isEnabled());
        press(&menu, "btn_close");
        QCOMPARE(menu.result(), int(mr_cancel));
    }

    // A closed shift, no internet and a failed sign-in stop before the dialog, in that order of checks.
    void before_dialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "closed shift") << "closed shift" << "Смена не открыта!";
            TestDatabase::newRow(kind, "no internet") << "no internet" << "Отсутствует интеренет соединение...";
            TestDatabase::newRow(kind, "signed out") << "signed out" << "Не удалось авторизоваться повторите попытку!";
        }
    }
    void before_dialog()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        if (state == "closed shift")
            QVERIFY(database.exec("UPDATE d_changes SET closed=1"));
        if (state == "no internet")
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "status", "500"));
        if (state == "signed out")
            TestBackoffice::forgetSignIn();
        ModalDriver<QDialog> driver("FM_ADD_MONEY", [](QDialog *dialog) { dialog->done(mr_cancel); });
        QVERIFY(!show_add_money("add"));
        QCOMPARE(driver.seen, QString());
        QCOMPARE(prompt_messages(seam), QStringList{message});
        QVERIFY(backoffice.requests(cash_script).isEmpty());
    }

    // Money in without a register: the document's fields with a comment of quotes and a line break, the slip with
    // the back office's number; the same operation again asks first, and "Нет" posts nothing.
    void money_in_data() { TestDatabase::addKinds(); }
    void money_in()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        const QString note = "Размен \"мелочью\"\nдля бара";
        QVERIFY(money_operation(seam, "add", "500", note, {TPromptAnswer::yes()}));
        QList<TestBackoffice::Request> posts = backoffice.requests(cash_script);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].fieldNames(), QStringList({"doc_type", "value"}));
        QCOMPARE(posts[0].field("doc_type"), QString("add"));
        const QJsonDocument value = QJsonDocument::fromJson(posts[0].field("value").toUtf8());
        QVERIFY(value.isObject());
        QCOMPARE(value.object().keys().size(), 7);
        const QJsonObject object = value.object();
        for (const QString &member : object.keys())
            QVERIFY2(object.value(member).isString(), qPrintable(member));
        QCOMPARE(object.value("employee_id").toString(), QString::number(OrderFixture::employee));
        QCOMPARE(object.value("organization_id").toString(), QString::number(organisation));
        QCOMPARE(object.value("clientid").toString(), QString::number(client));
        QCOMPARE(object.value("amount").toString(), QString("500"));
        QCOMPARE(object.value("note").toString(), note);
        QCOMPARE(object.value("type_inout").toString(), QString("1"));
        QCOMPARE(object.value("cash_id").toString(), QString("7"));
        QByteArray kept;
        QVERIFY(backoffice.control({"action=documents"}, &kept));
        const QJsonArray documents = QJsonDocument::fromJson(kept).array();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents[0].toObject().value("kind").toString(), QString("add"));
        QCOMPARE(documents[0].toObject().value("content").toString(), posts[0].field("value"));
        QVERIFY(posts[0].field("value").startsWith("{\"employee_id\":"));
        const QMap<QString, QString> slips = PrintFixture::printed_documents();
        QCOMPARE(slips.size(), 1);
        QVERIFY(slips.first().contains("Петров"));

        // Again with the same client and amount: the repeat question, "Нет" ends.
        QVERIFY(!money_operation(seam, "add", "500", note, {TPromptAnswer::no()}));
        QCOMPARE(prompt_messages(seam).last(),
                 QString("Предыдущая операция была с теми же параметрами.\n\rВыполнить операцию?"));
        QCOMPARE(backoffice.requests(cash_script).size(), 1);

        // The back office numbers the document 123: the slip shows it.
        QDir(PrintFixture::check_folder()).removeRecursively();
        QVERIFY(backoffice.setFault(cash_script, "answer", "ok\n123"));
        QVERIFY(money_operation(seam, "take", "200", "Сдача", {TPromptAnswer::yes()}));
        const QMap<QString, QString> numbered = PrintFixture::printed_documents();
        QCOMPARE(numbered.size(), 1);
        QVERIFY2(numbered.first().contains("123"), qPrintable(numbered.first()));
    }

    // Refusals: no counterparty; the back office refusing keeps the dialog open, and with a register its operation
    // is reversed; accepted with a register, the dialog closes without a slip.
    void money_refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fiscal");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "no register") << 0;
            TestDatabase::newRow(kind, "register") << 1;
        }
    }
    void money_refusals()
    {
        QFETCH(int, fiscal);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        use_FR = fiscal;
        QVERIFY(!money_operation(seam, "add", "500", "", {}, false));
        QCOMPARE(prompt_messages(seam).last(), QString("Не выбран контрагент!"));
        QVERIFY(backoffice.requests(cash_script).isEmpty());

        // An employee whose rights withhold the money functions is refused before the dialog.
        QVERIFY(database.exec("INSERT INTO t_employee_front_rights (id,empid,can_add_money,can_take_money) "
                              "VALUES (1,?,0,1)",
                              {OrderFixture::employee}));
        workplace_cash_id = 7;
        {
            TFM_CASH_OPTIONS menu;
            menu.show();
            ModalDriver<QDialog> driver("FM_ADD_MONEY", [](QDialog *dialog) { dialog->done(mr_cancel); });
            press(&menu, "btn_add_money");
            QCOMPARE(prompt_messages(seam).last(), QString("Нет прав!"));
            QCOMPARE(driver.seen, QString());
        }

        QVERIFY(backoffice.setFault(cash_script, "answer", "Касса закрыта", 1));
        QVERIFY(!money_operation(seam, "take", "300", "", {TPromptAnswer::yes()}));
        QCOMPARE(prompt_messages(seam).last(), QString("Ошибка при добавлении документа! Касса закрыта"));
        QCOMPARE(register_calls, fiscal ? QStringList({"out 300", "in 300"}) : QStringList());
        QCOMPARE(last_till_operation(), till_operation());

        // A refused operation is no previous one: the same again is asked only once; with a register the dialog
        // closes with 8 once accepted.
        QCOMPARE(money_operation(seam, "take", "300", "", {TPromptAnswer::yes()}), fiscal == 0);
        QCOMPARE(prompt_messages(seam).filter("Предыдущая операция").size(), 0);
        QCOMPARE(backoffice.requests(cash_script).size(), 2);
        QCOMPARE(register_calls.size(), fiscal ? 3 : 0);
        QCOMPARE(PrintFixture::printed_documents().size(), fiscal ? 0 : 1);
    }

    // The top-up: refusals before anything is posted, then the fields in order, the deposit raised, the client
    // named after the reset; a back office refusal names the client chosen before it.
    void top_up_data() { TestDatabase::addKinds(); }
    void top_up()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        // The top-up posts on the workstation's session.
        QVERIFY(DM_HTTP->auth(DM_BASE->dbConnect()));
        const double deposit_before = emulator_deposit();
        TFM_CLIENT_ADD_DEPOSIT dialog;
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>("edt_client")->text(), QString("НЕ ВЫБРАНО"));
        press(&dialog, "btn_add");
        QCOMPARE(prompt_messages(seam).last(), QString("Не выбран контрагент!"));

        picked_client = 8;
        release(&dialog, "edt_client");
        QCOMPARE(dialog.findChild<QLineEdit *>("edt_client")->text(), QString("Сидоров"));
        press(&dialog, "btn_add");
        QCOMPARE(prompt_messages(seam).last(), QString("Клиент не учавствует в депозитной системе..."));

        picked_client = client;
        release(&dialog, "edt_client");
        press(&dialog, "btn_add");
        QCOMPARE(prompt_messages(seam).last(), QString("Проверьте начисляемую сумму!"));

        // A text that is no number keeps the amount; typed on the keypad it is refused.
        seam.queue(TPromptAnswer::typed("500"));
        release(&dialog, "edtSum");
        QCOMPARE(dialog.value, 500.0);
        dialog.findChild<QLineEdit *>("edtSum")->setText("5x");
        QCOMPARE(dialog.value, 500.0);
        seam.queue(TPromptAnswer::typed("abc"));
        release(&dialog, "edtSum");
        QCOMPARE(dialog.value, 0.0);
        QCOMPARE(prompt_messages(seam).last(), QString("Проверьте введеные данные"));
        QVERIFY(backoffice.requests(deposit_script).isEmpty());

        // Refused by the back office: the message names the client, the values are reset.
        seam.queue(TPromptAnswer::typed("500"));
        release(&dialog, "edtSum");
        QVERIFY(backoffice.setFault(deposit_script, "answer", "Ошибка: нет карты", 1));
        seam.queue(TPromptAnswer::yes());
        press(&dialog, "btn_add");
        QCOMPARE(prompt_messages(seam).last(),
                 QString("Ошибка при пополнении депозита у контрагента \"Петров\"... Ответ от сервера: Ошибка: нет карты"));
        QCOMPARE(dialog.clientId, 0);
        QCOMPARE(dialog.value, 0.0);
        QVERIFY(dialog.isVisible());

        release(&dialog, "edt_client");
        seam.queue(TPromptAnswer::typed("500"));
        release(&dialog, "edtSum");
        seam.queue(TPromptAnswer::yes());
        press(&dialog, "btn_add");
        QCOMPARE(seam.shown[seam.shown.size() - 2].text,
                 QString("Вы уверены, что хотите начислить контрагенту \"Петров\" депозит, равный сумме \"500\" ?"));
        QCOMPARE(prompt_messages(seam).last(), QString("Депозит контрагента \"Петров\", успешно пополнен на сумму \"500\""));
        QCOMPARE(dialog.result(), int(mr_ok));
        const QList<TestBackoffice::Request> posts = backoffice.requests(deposit_script);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[1].fieldNames(), QStringList({"employee_id", "client_id", "value", "wpid"}));
        QCOMPARE(posts[1].field("employee_id"), QString::number(OrderFixture::employee));
        QCOMPARE(posts[1].field("client_id"), QString::number(client));
        QCOMPARE(posts[1].field("value"), QString("500"));
        QCOMPARE(posts[1].field("wpid"), QString::number(workplace_id));
        QCOMPARE(emulator_deposit() - deposit_before, 500.0);
        QCOMPARE(PrintFixture::printed_documents().size(), 1);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestTillMoney test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_till_money.moc"
