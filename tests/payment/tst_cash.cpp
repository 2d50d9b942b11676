// The cashier screen offscreen on both kinds of database: the shift's order list per filter, the layout per mode,
// the payment of a printed order with stand-ins for the payment dialog and the fiscal register and the back-office
// emulator for certificates and deposits, the shift opened and closed, and the order operations.
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"
#include "payment/CashOrders.h"
#include "payment/U_CASH.h"
#include "payment/U_DM_REPORTS.h"
#include "platform/DeviceDrivers.h"
#include "platform/report/ReportRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QtTest>

namespace {

const QStringList screen_tables = {"t_employee_front_rights", "z_strange_actions", "t_employee_workplace",
                                   "t_employee_interface", "d_balance_total", "c_key_bindings"};
constexpr int deposit_type = OrderFixture::other_type;
constexpr int client = 7;

// The employee 5 with the rights of the screen, a second employee 6 of the workplace, a client and a table.
bool prepare_point(TestDatabase &database, OrderFixture &fixture)
{
    return database.applySchema(screen_tables) && fixture.open_shift()
           && database.exec("INSERT INTO t_employee_front_rights (id,empid,can_unblock_order,can_return) "
                            "VALUES (1,5,1,1)")
           && database.exec("UPDATE s_employee SET isuser=1, mark_deleted=0")
           && database.exec("INSERT INTO s_employee (id,name,isuser,mark_deleted) VALUES (6,'Петров',1,0)")
           && database.exec("INSERT INTO t_employee_workplace (id,employeeid,wpid) VALUES (1,5,?),(2,6,?)",
                            {OrderFixture::workplace, OrderFixture::workplace})
           && database.exec("UPDATE s_automated_point SET cumulativeTypePay=?", {deposit_type})
           && database.exec("INSERT INTO s_clients (id,name) VALUES (?,'Петров')", {client})
           && database.exec("INSERT INTO s_objects (id,name) VALUES (4,'Стол 4')");
}

// An order of soup 3 x 100 and tea 2 x 50 saved in the open shift; 0 on failure.
int saved_order(OrderFixture &fixture)
{
    order_header_struct header = OrderFixture::header();
    order_table_type lines = {OrderFixture::line(OrderFixture::soup, 3, 100), OrderFixture::line(501, 2, 50)};
    return fixture.save(header, lines);
}

void click(QWidget *form, const char *name)
{
    auto *button = main_part<QPushButton>(name, form);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    button->click();
}

// The screen laid out and shown, the newest order highlighted.
void open_screen(TFM_CASH &screen, bool full_mode)
{
    FM_CASH = &screen;
    screen.cash_full_mode = full_mode;
    screen.resize(1024, 768);
    screen.show();
    screen.init_cash_interface();
}

// The simulated Shtrih-M register as new with its shift opened by a sale of 950 in cash; the reports module
// exists and the close prints its total report.
void open_register_shift(TDM_REPORTS &reports)
{
    DM_REPORTS = &reports;
    register_reports_slots();
    DeviceDrivers::clearSettings();
    DeviceDrivers::clearRegister(DeviceDrivers::drvFR);
    use_FR = 1;
    which_fr_use = 0;
    drv_fr = DeviceDrivers::createDrvFR();
    drv_fr->Connect();
    drv_fr->setQuantity(1);
    drv_fr->setPrice(950);
    drv_fr->Sale();
    drv_fr->setSumm1(1000);
    drv_fr->CloseCheck();
    drv_fr->Disconnect();
}

// Whether the register's shift is open.
bool register_shift_open()
{
    drv_fr->Connect();
    const bool open = drv_fr->GetShortECRStatus() == 0 && drv_fr->ECRMode() == 2;
    drv_fr->Disconnect();
    return open;
}

QString row_text(const cash_order_row &row)
{
    return QStringList{row.visible_id, row.status, row.pay_name, row.table_name, row.emp_name}.join('|');
}

}

class TestCash : public QObject
{
    Q_OBJECT
public:
    explicit TestCash(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

    TestBackoffice backoffice;
    QStringList dialog_calls;
    QStringList fiscal_calls;
    QString fiscal_answer = "ok";
    // What the payment dialog stand-in answers: "cash" pays in cash, "cancel", "no shares" a split without shares,
    // "deposit" from the client's deposit, "certificate" with a gift certificate.
    QString dialog_answer = "cash";

private slots:
    void initTestCase()
    {
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
        register_work_base_slots();
        register_cash_slots();
        show_pay_form_slot = [this](order_header_struct &header, order_table_type &, const QString &mode, bool) {
            dialog_calls << mode;
            if (dialog_answer == "cancel")
                return false;
            header.sum_from_client = header.total_sum + 50;
            header.payment_id = dialog_answer == "no shares" ? 0
                                : dialog_answer == "deposit" ? deposit_type
                                                             : OrderFixture::cash_type;
            header.payTypes.clear();
            if (dialog_answer == "deposit")
                header.client_id = client;
            if (dialog_answer == "certificate") {
                header.use_certificates = 1;
                header.t_certificate_id = 55;
            }
            return true;
        };
        print_fiscal_check_slot = [this](int order_id, const QString &operation) {
            fiscal_calls << QString::number(order_id) + " " + operation;
            if (fiscal_answer != "ok, then the connection is lost")
                return fiscal_answer;
            DM_BASE->dbConnect().close();
            return QString("ok");
        };
    }

    void cleanupTestCase()
    {
        show_pay_form_slot = nullptr;
        print_fiscal_check_slot = nullptr;
        backoffice.close();
    }

    void init()
    {
        QVERIFY(backoffice.reset());
        QVERIFY(backoffice.control({"action=reset_tables"}));
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        current_interface = 2;
    }

    void cleanup()
    {
        dialog_calls.clear();
        fiscal_calls.clear();
        fiscal_answer = "ok";
        dialog_answer = "cash";
        loyalty_plg = false;
        use_FR = 0;
        which_fr_use = -1;
        zreportonclose = 0;
        drv_fr.reset();
        DM_REPORTS = nullptr;
        do_total_report_slot = nullptr;
        DeviceDrivers::clearSettings();
        cash_can_change_order = 0;
        format_sale = 0;
        TestBackoffice::forgetSignIn();
        FM_CASH = nullptr;
    }

    // Open, pre-paid, printed, paid by one type and by shares, without employee and without table, per filter.
    void list_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("rows");
        const QString paid_shares = "5|Оплачен|Смешанный|Не выбран|Иванова";
        const QString paid_cash = "4|Оплачен|Наличные|Не выбран|Иванова";
        const QStringList unpaid = {"7|Распечатан||Не выбран|Иванова", "6|Распечатан||Стол 4|",
                                    "3|Распечатан||Не выбран|Иванова", "2|Предоплата||Не выбран|Иванова",
                                    "1|Открыт||Не выбран|Иванова"};
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "paid") << int(cash_filter_paid) << QStringList{paid_shares, paid_cash};
            TestDatabase::newRow(kind, "unpaid") << int(cash_filter_unpaid) << unpaid;
            TestDatabase::newRow(kind, "all")
                << int(cash_filter_all) << QStringList{unpaid[0], unpaid[1], paid_shares, paid_cash}
                                               + unpaid.mid(2);
        }
    }
    void list()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, rows);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QList<int> ids;
        for (int i = 0; i < 7; ++i)
            ids << saved_order(fixture);
        QVERIFY(!ids.contains(0));
        QVERIFY(database.exec("UPDATE d_order SET printed=1 WHERE id IN (?,?,?,?,?)",
                              {ids[2], ids[3], ids[4], ids[5], ids[6]}));
        QVERIFY(database.exec("UPDATE d_order SET sumfromclient=100 WHERE id=?", {ids[1]}));
        QVERIFY(database.exec("UPDATE d_order SET closed=1, paymentid=? WHERE id=?", {OrderFixture::cash_type, ids[3]}));
        QVERIFY(database.exec("UPDATE d_order SET closed=1, paymentid=0 WHERE id=?", {ids[4]}));
        QVERIFY(database.exec("INSERT INTO t_order_price_type (orderid,pricetypeid,sum) VALUES (?,1,100),(?,2,300),"
                              "(?,1,400)",
                              {ids[4], ids[4], ids[3]}));
        QVERIFY(database.exec("UPDATE d_order SET employeeid=NULL, objectid=4 WHERE id=?", {ids[5]}));
        // An order of another shift is never listed.
        QVERIFY(database.exec("UPDATE d_order SET changeid=changeid+1 WHERE id=?", {ids[6]}));
        rows.removeAll("7|Распечатан||Не выбран|Иванова");

        QStringList listed;
        for (const cash_order_row &row : read_cash_orders(DM_BASE->get_change_id(), filter))
            listed << row_text(row);
        QCOMPARE(listed, rows);

        // The screen shows the same rows, the order without employee marked.
        TFM_CASH screen;
        open_screen(screen, true);
        screen.show_orders(filter);
        auto *grid = main_part<QTableView>("grid_cash_order", &screen);
        QCOMPARE(grid->model()->rowCount(), rows.size());
        for (int row = 0; row < rows.size(); ++row)
            QCOMPARE(grid->model()->index(row, 2).data().toString(), rows[row].section('|', 0, 0));
    }

    // On MySQL with format_sale 1 cents show only when there are some; otherwise the stored value.
    void totals_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mysql whole") << "mysql" << 1 << 1500.0 << "1500";
        QTest::newRow("mysql cents") << "mysql" << 1 << 1500.5 << "1500.50";
        QTest::newRow("mysql unformatted") << "mysql" << 0 << 1500.5 << "1500.5";
        QTest::newRow("sqlite") << "sqlite" << 1 << 1500.0 << "1500";
    }
    void totals()
    {
        QFETCH(QString, base);
        QFETCH(int, format);
        QFETCH(double, total);
        QFETCH(QString, shown);
        const QString kind_before = base_type;
        base_type = base;
        format_sale = format;
        QCOMPARE(cash_total_text(total), shown);
        base_type = kind_before;
    }

    // Full and reduced mode, with and without a fiscal register.
    void layout_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("full_mode");
        QTest::addColumn<int>("fiscal");
        QTest::addColumn<int>("register_kind");
        QTest::addColumn<QStringList>("visible");
        const QStringList always = {"btn_show_order", "btn_options", "btn_paid_orders", "btn_exit"};
        const QStringList full = {"btn_open_change", "btn_close_change", "btn_pay_order", "btn_cash", "btn_pre_pay"};
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "cashier") << true << 0 << -1 << always + full;
            TestDatabase::newRow(kind, "hall administrator") << false << 0 << -1 << always;
            TestDatabase::newRow(kind, "register") << true << 1 << 0 << always + full + QStringList{"btn_x_report"};
            TestDatabase::newRow(kind, "online register")
                << false << 1 << 99 << always + QStringList{"btn_x_report", "btn_z_report"};
        }
    }
    void layout()
    {
        QFETCH(bool, full_mode);
        QFETCH(int, fiscal);
        QFETCH(int, register_kind);
        QFETCH(QStringList, visible);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        use_FR = fiscal;
        which_fr_use = register_kind;
        TFM_CASH screen;
        open_screen(screen, full_mode);
        const QStringList all = {"btn_show_order", "btn_options",  "btn_paid_orders", "btn_exit",
                                 "btn_open_change", "btn_close_change", "btn_pay_order", "btn_cash",
                                 "btn_pre_pay",    "btn_x_report", "btn_z_report"};
        QStringList shown;
        for (const QString &name : all)
            if (screen.findChild<QPushButton *>(name)->isVisible())
                shown << name;
        std::sort(shown.begin(), shown.end());
        std::sort(visible.begin(), visible.end());
        QCOMPARE(shown, visible);
        QCOMPARE(main_part<QLabel>("lbl_emp", &screen)->text(), QString("Сотрудник: Иванова"));
        QVERIFY(main_part<QLabel>("lbl_date_time", &screen)->text().startsWith("ОТ: "));
        QVERIFY(QDateTime::fromString(main_part<QLabel>("lbl_time_cash", &screen)->text(), "d.M.yyyy hh:mm").isValid());
        // The shift is open: only its close is offered.
        QVERIFY(!main_part<QPushButton>("btn_open_change", &screen)->isEnabled());
        QVERIFY(main_part<QPushButton>("btn_close_change", &screen)->isEnabled());
        QVERIFY(main_part<QPushButton>("btn_other_reports", &screen)->isEnabled());
        QVERIFY(!main_part<QPushButton>("btn_journal", &screen)->isEnabled());
        // The venue fills the journal's slot after the screen was built: the next showing offers it.
        show_journal_form_slot = [](const QString &) {};
        screen.init_cash_interface();
        QVERIFY(main_part<QPushButton>("btn_journal", &screen)->isEnabled());
        show_journal_form_slot = nullptr;
    }

    // Refusals before the dialog: no row, paid, not printed, hall administrator's mode, the employee question.
    void refusals_data() { TestDatabase::addKinds(); }
    void refusals()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        TFM_CASH screen;
        open_screen(screen, true);
        click(&screen, "btn_pay_order");
        QCOMPARE(prompt_messages(seam), QStringList{"Выберите счет..."});

        const int id = saved_order(fixture);
        QVERIFY(id > 0);
        screen.show_orders(cash_filter_all);
        click(&screen, "btn_pay_order");
        QCOMPARE(prompt_messages(seam).last(), QString("Счет не распечатан!"));
        QVERIFY(database.exec("UPDATE d_order SET printed=1, closed=1 WHERE id=?", {id}));
        screen.show_orders(cash_filter_all);
        click(&screen, "btn_pay_order");
        QCOMPARE(prompt_messages(seam).last(), QString("Счет оплачен!"));

        // Without an employee: "Нет" ends; "Да" with the second employee chosen writes it before the payment.
        QVERIFY(database.exec("UPDATE d_order SET closed=0, employeeid=NULL WHERE id=?", {id}));
        screen.show_orders(cash_filter_unpaid);
        seam.queue(TPromptAnswer::no());
        click(&screen, "btn_pay_order");
        QCOMPARE(prompt_messages(seam).last(),
                 QString("За данным счетом сотрудник не закреплен! Хотите выбрать сотрудника?"));
        QVERIFY(dialog_calls.isEmpty());
        seam.queue(TPromptAnswer::yes());
        seam.queue(TPromptAnswer::chosen(2));
        dialog_answer = "cancel";
        click(&screen, "btn_pay_order");
        QCOMPARE(database.scalar("SELECT employeeid FROM d_order WHERE id=?", {id}).toInt(), 6);
        QCOMPARE(dialog_calls, QStringList{"pay"});

        // The hall administrator's screen has no payment, its hot key included.
        TFM_CASH reduced;
        open_screen(reduced, false);
        QVERIFY(!main_part<QPushButton>("btn_pay_order", &reduced)->isVisible());
        reduced.btn_pay_orderClick();
        QCOMPARE(dialog_calls.size(), 1);
    }

    // A failure at each step leaves the order printed, unpaid and without payment rows; the order is locked again
    // only when the payment unlocked it for the loyalty step.
    void payment_failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("loyalty");
        for (const QString &kind : TestDatabase::kinds())
            for (const QString step : {"cancel", "store", "sum", "certificate", "deposit", "fiscal", "commit"})
                for (bool loyalty : {false, true})
                    // A lost connection fails the commit; it cannot lock the order again either.
                    if (step != "commit" || !loyalty)
                        TestDatabase::newRow(kind, step + (loyalty ? " loyalty" : "")) << step << loyalty;
    }
    void payment_failures()
    {
        QFETCH(QString, step);
        QFETCH(bool, loyalty);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        const int id = saved_order(fixture);
        QVERIFY(id > 0);
        QVERIFY(database.exec("UPDATE d_order SET printed=1, idlink_online='cloud-1' WHERE id=?", {id}));
        if (step == "sum")
            QVERIFY(database.exec("UPDATE d_order SET totalsum=totalsum+50 WHERE id=?", {id}));
        if (step == "certificate")
            TestBackoffice::forgetSignIn();
        if (step == "fiscal")
            fiscal_answer = "Ошибка ФР";
        if (step == "commit")
            fiscal_answer = "ok, then the connection is lost";
        dialog_answer = step == "store" ? "no shares" : QStringList{"sum", "fiscal", "commit"}.contains(step) ? "cash" : step;
        loyalty_plg = loyalty;
        TFM_CASH screen;
        open_screen(screen, true);
        click(&screen, "btn_pay_order");
        if (step == "commit") {
            QSqlDatabase db = DM_BASE->dbConnect();
            QVERIFY(db.open());
            QVERIFY(prompt_messages(seam).last().endsWith("\r\nПроверьте последний чек на ФР перед повторной оплатой!"));
        }

        QCOMPARE(dialog_calls, QStringList{"pay"});
        QCOMPARE(fiscal_calls.size(), step == "fiscal" || step == "commit" ? 1 : 0);
        QCOMPARE(fixture.count("d_order", "id=? AND printed=1 AND closed=0 AND dtclose IS NULL AND emp_pay IS NULL",
                               {id}),
                 1);
        QCOMPARE(fixture.count("t_order_price_type"), 0);
        const QStringList locks = OrderFixture::journal(jt_unlock);
        QCOMPARE(locks.size(), loyalty ? 2 : 0);
        if (loyalty) {
            QVERIFY(locks[0].contains("был разблокирован"));
            QCOMPARE(locks[1], database.scalar("SELECT idout FROM d_order").toString().prepend("Счет под номером №")
                                   + " был заблокирован... Иванова");
        }
        // The lock and unlock leave the order's cloud id alone: it is not uploaded again for them.
        QCOMPARE(fixture.count("d_order", "idlink_online='cloud-1'"), 1);
        // Only the unlock is a suspicious action.
        QCOMPARE(fixture.count("z_strange_actions", "action=1"), loyalty ? 1 : 0);
        QCOMPARE(screen.active_filter(), int(cash_filter_unpaid));
    }

    // Paid in cash: closed with its pay type, the fiscal check of the order, the list back to the unpaid orders; an
    // order paid meanwhile at another till is not paid again.
    void payment_data() { TestDatabase::addKinds(); }
    void payment()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        const int id = saved_order(fixture);
        const int other = saved_order(fixture);
        QVERIFY(database.exec("UPDATE d_order SET printed=1"));
        TFM_CASH screen;
        open_screen(screen, true);
        QCOMPARE(screen.current_order()->order_id, other);
        click(&screen, "btn_pay_order");
        QCOMPARE(fixture.count("d_order", "id=? AND closed=1 AND paymentid=? AND sumfromclient=450",
                               {other, OrderFixture::cash_type}),
                 1);
        QCOMPARE(fiscal_calls, QStringList{QString::number(other) + " sale"});
        QCOMPARE(OrderFixture::journal(jt_pay).size(), 1);
        QCOMPARE(OrderFixture::journal(jt_unlock), QStringList());
        QCOMPARE(screen.current_order()->order_id, id);

        // The list is a few seconds old: another till has paid the order since.
        QVERIFY(database.exec("UPDATE d_order SET closed=1, paymentid=? WHERE id=?", {OrderFixture::card_type, id}));
        click(&screen, "btn_pay_order");
        QCOMPARE(prompt_messages(seam).last(), QString("Счет оплачен!"));
        QCOMPARE(fiscal_calls.size(), 1);
        QCOMPARE(OrderFixture::journal(jt_pay).size(), 1);
        QCOMPARE(fixture.count("d_order", "id=? AND paymentid=?", {id, OrderFixture::card_type}), 1);
    }

    // "Предоплата" pre-pays the highlighted open order, which then shows as pre-paid among the unpaid ones.
    void pre_pay_data() { TestDatabase::addKinds(); }
    void pre_pay()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        const int id = saved_order(fixture);
        QVERIFY(id > 0);
        TFM_CASH screen;
        open_screen(screen, true);
        click(&screen, "btn_pre_pay");
        QCOMPARE(dialog_calls, QStringList{"prePay"});
        QCOMPARE(screen.current_order()->order_id, id);
        QCOMPARE(screen.current_order()->status, QString("Предоплата"));
        QCOMPARE(screen.active_filter(), int(cash_filter_unpaid));
    }

    // Opening; a close refused with an unpaid order and after "Нет"; a close with the register's Z report, the
    // screen closing with a synchronisation started unless one runs.
    void shifts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sync_running");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "no synchronisation") << false;
            TestDatabase::newRow(kind, "synchronisation running") << true;
        }
    }
    void shifts()
    {
        QFETCH(bool, sync_running);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        const int id = saved_order(fixture);
        TFM_CASH screen;
        open_screen(screen, true);
        main_part<QPushButton>("btn_close_change", &screen)->click();
        QCOMPARE(prompt_messages(seam).last(), QString("Нельзя закрыть смену, если есть неоплаченные счета! "));
        QVERIFY(database.exec("UPDATE d_order SET closed=1 WHERE id=?", {id}));
        seam.queue(TPromptAnswer::no());
        click(&screen, "btn_close_change");
        QCOMPARE(prompt_messages(seam).last(), QString("Хотите закрыть смену?"));
        QCOMPARE(DM_BASE->get_change_status(), 0);

        TDM_REPORTS reports;
        TReportRecorder recorder;
        open_register_shift(reports);
        zreportonclose = 1;
        QThread running;
        if (sync_running)
            sync_thread = &running;
        seam.queue(TPromptAnswer::yes());
        click(&screen, "btn_close_change");
        sync_thread = nullptr;
        QCOMPARE(DeviceDrivers::fiscalReports(DeviceDrivers::drvFR).size(), 1);
        QVERIFY(!register_shift_open());
        QCOMPARE(DM_BASE->get_change_status(), 1);
        QCOMPARE(OrderFixture::journal(jt_shift_close).size(), 1);
        QCOMPARE(screen.isVisible(), sync_running);
        QCOMPARE(screen.result(), sync_running ? int(mr_none) : int(mr_close));
        QVERIFY(main_part<QPushButton>("btn_open_change", &screen)->isEnabled());

        // A new shift from the closed one, the screen shown again.
        screen.show();
        seam.queue(TPromptAnswer::yes());
        click(&screen, "btn_open_change");
        QCOMPARE(DM_BASE->get_change_status(), 0);
        QVERIFY(main_part<QPushButton>("btn_close_change", &screen)->isEnabled());
        QVERIFY(main_part<QLabel>("lbl_date_time", &screen)->text().endsWith("ДО: --:--:--"));
    }

    // A close with the Z report on: the register's Z, the shift closed and its total report printed; a Z the register
    // refuses keeps both shifts open, the screen closing for the synchronisation all the same, and the close taken
    // again once the register works closes both.
    void close_with_z_report_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refused");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "Z printed") << false;
            TestDatabase::newRow(kind, "Z refused, then repeated") << true;
        }
    }
    void close_with_z_report()
    {
        QFETCH(bool, refused);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(database.applySchema({"s_subdivision"}));
        TDM_REPORTS reports;
        TReportRecorder recorder;
        open_register_shift(reports);
        zreportonclose = 1;
        if (refused)
            DeviceDrivers::setSetting(DeviceDrivers::drvFR, "PrintReportWithCleaning_code", 3);
        TFM_CASH screen;
        open_screen(screen, true);
        seam.queue(TPromptAnswer::yes());
        click(&screen, "btn_close_change");
        QCOMPARE(screen.result(), int(mr_close));
        if (refused) {
            QCOMPARE(prompt_messages(seam).last(), QString("Ошибка печати Z-Отчета! Ошибка печати на ККМ: 3. Ошибка 3"));
            QCOMPARE(DM_BASE->get_change_status(), 0);
            QVERIFY(register_shift_open());
            QVERIFY(recorder.reports.isEmpty());
            QCOMPARE(OrderFixture::journal(jt_shift_close).size(), 0);
            DeviceDrivers::clearSettings();
            screen.show();
            seam.queue(TPromptAnswer::yes());
            click(&screen, "btn_close_change");
        }
        QCOMPARE(DM_BASE->get_change_status(), 1);
        QVERIFY(!register_shift_open());
        const QList<DeviceDrivers::TFiscalReport> printed = DeviceDrivers::fiscalReports(DeviceDrivers::drvFR);
        QCOMPARE(printed.size(), 1);
        QVERIFY(printed[0].closed && printed[0].sales == 1 && printed[0].sale_cash == 950);
        QCOMPARE(prompt_messages(seam).last(), QString("Хотите закрыть смену?"));
        QCOMPARE(recorder.reports.size(), 1);
        QVERIFY(recorder.reports[0].file.endsWith("/reports/total_report.fr3"));
    }

    // "X-Report" with the right prints the register's X report and shows any other answer; without the right
    // "Нет прав!" and nothing printed. "Z-Report" of an online fiscal point keeps the shift open while its library
    // is missing, and takes nothing of a closed shift.
    void fiscal_report_buttons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("x_reports");
        QTest::addColumn<int>("shift_status");   // d_changes.closed before and after
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "X printed") << "btn_x_report" << 1 << "" << QStringList{} << 1 << 0;
            TestDatabase::newRow(kind, "X refused without the right")
                << "btn_x_report" << 0 << "" << QStringList{"Нет прав!"} << 0 << 0;
            TestDatabase::newRow(kind, "X failing")
                << "btn_x_report" << 1 << "WaitForPrinting_code" << QStringList{"Ошибка X-report на ККМ: 7. Ошибка 7"}
                << 1 << 0;
            TestDatabase::newRow(kind, "Z of the online fiscal library")
                << "btn_z_report" << 1 << ""
                << QStringList{"Хотите закрыть смену WEB-Kassa?",
                               "Ошибка печати Z-Отчета! Не удалось загрузить библиотеку WEB_Kassa.dll"}
                << 0 << 0;
            TestDatabase::newRow(kind, "Z of a closed shift")
                << "btn_z_report" << 1 << "" << QStringList{"Смена уже закрыта!"} << 0 << 1;
        }
    }
    void fiscal_report_buttons()
    {
        QFETCH(QString, button);
        QFETCH(int, right);
        QFETCH(QString, switches);
        QFETCH(QStringList, messages);
        QFETCH(int, x_reports);
        QFETCH(int, shift_status);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(database.exec("UPDATE d_changes SET closed=?", {shift_status}));
        QVERIFY(database.exec("UPDATE t_employee_front_rights SET view_x_report=?", {right}));
        TDM_REPORTS reports;
        TReportRecorder recorder;
        open_register_shift(reports);
        if (!switches.isEmpty())
            DeviceDrivers::setSetting(DeviceDrivers::drvFR, switches, 7);
        if (button == "btn_z_report")
            which_fr_use = 99;
        TFM_CASH screen;
        open_screen(screen, true);
        if (messages.contains("Хотите закрыть смену WEB-Kassa?"))
            seam.queue(TPromptAnswer::yes());
        click(&screen, qPrintable(button));
        QCOMPARE(prompt_messages(seam), messages);
        QCOMPARE(DeviceDrivers::fiscalReports(DeviceDrivers::drvFR).size(), x_reports);
        QCOMPARE(DM_BASE->get_change_status(), shift_status);
        QVERIFY(register_shift_open());
    }

    // "Итоговый отчет" previews the current shift's total report with the right, and shows "Нет прав!" without it.
    void total_report_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("right");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "granted") << 1;
            TestDatabase::newRow(kind, "denied") << 0;
        }
    }
    void total_report()
    {
        QFETCH(int, right);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(database.applySchema({"s_subdivision"}));
        QVERIFY(database.exec("UPDATE t_employee_front_rights SET view_total_report=?", {right}));
        TDM_REPORTS reports;
        DM_REPORTS = &reports;
        TReportRecorder recorder;
        TFM_CASH screen;
        open_screen(screen, true);
        click(&screen, "btn_total_report");
        DM_REPORTS = nullptr;
        QCOMPARE(prompt_messages(seam), right ? QStringList() : QStringList{"Нет прав!"});
        QCOMPARE(recorder.reports.size(), right);
        if (right)
            QVERIFY(recorder.reports[0].file.endsWith("/reports/total_report.fr3"));
    }

    // A hot key acts only while its button can be pressed: Ins asks to open the closed shift in the cashier's mode
    // only, and the key goes no further.
    void hot_keys_data() { TestDatabase::addKinds(); }
    void hot_keys()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        set_default_hot_keys();
        QVERIFY(database.exec("UPDATE d_changes SET closed=1"));
        for (bool full_mode : {false, true}) {
            TFM_CASH screen;
            open_screen(screen, full_mode);
            screen.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&screen));
            seam.queue(TPromptAnswer::no());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            QCOMPARE(prompt_messages(seam).filter("Хотите открыть смену?").size(), full_mode ? 1 : 0);
        }
        QCOMPARE(DM_BASE->get_change_status(), 1);
    }

    // "Просмотр" opens the highlighted order on the order screen, the cashier's with changes under the waiter's
    // interface; "Опции" offers the refund in the cashier's mode only.
    void show_and_options_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("full_mode");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "cashier") << true;
            TestDatabase::newRow(kind, "hall administrator") << false;
        }
    }
    void show_and_options()
    {
        QFETCH(bool, full_mode);
        ORDER_FIXTURE_OPEN();
        QVERIFY(prepare_point(database, fixture));
        QVERIFY(database.applySchema({"chat", "s_prices_types", "t_menu_items", "d_stop_list", "s_shtrih"}));
        current_interface = full_mode ? 2 : 5;
        TFM_CASH screen;
        open_screen(screen, full_mode);
        click(&screen, "btn_show_order");
        QCOMPARE(prompt_messages(seam).last(), QString("Выберите счет..."));
        QVERIFY(saved_order(fixture) > 0);
        screen.show_orders(cash_filter_unpaid);
        cash_can_change_order = 1;
        click(&screen, "btn_show_order");
        QCOMPARE(seam.shown.last().kind, QString("form"));
        QCOMPARE(current_interface, full_mode ? 2 : 5);

        bool refund = !full_mode;
        ModalDriver<QDialog> options("FM_MORE_OPTIONS", [&refund](QDialog *dialog) {
            refund = !dialog->findChild<QPushButton *>("btn_return")->isHidden();
            dialog->done(mr_cancel);
        });
        click(&screen, "btn_options");
        QCOMPARE(options.seen, QString("FM_MORE_OPTIONS"));
        QCOMPARE(refund, full_mode);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestCash test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cash.moc"
