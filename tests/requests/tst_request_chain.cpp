// A delivery request from the editor to the paid order, offscreen against the back-office emulator on both kinds
// of database with the real windows: the client from the client picker, the order from the order screen, the bill
// printed on the order screen or by the print queue, and the payment at the cashier's screen through the payment
// dialog. The request's status in the emulator's store follows each step.
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "PrintFixture.h"
#include "PromptMessages.h"
#include "RequestFixture.h"
#include "TestEnvironment.h"

#include "backroom/U_BACKROOM_SLOTS.h"
#include "backroom/U_FM_REQUEST.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_SALES.h"
#include "orders/U_WORK_BASE.h"
#include "payment/U_CASH.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_PAY_FORM.h"
#include "payment/U_PRINT_THREAD.h"
#include "venue/U_VENUE_SLOTS.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace RequestFixture;

namespace {

// What the order screen, the client picker and the cashier's screen read beyond the request tables.
const QStringList chain_tables = {"t_employee_front_rights", "chat", "s_prices_types", "d_stop_list", "s_shtrih",
                                  "c_key_bindings", "t_discount_ap", "t_discount_clients", "t_discount_time",
                                  "s_prices_types_link", "d_balance_total", "z_strange_actions",
                                  "t_employee_workplace", "t_employee_interface", "r_print_order"};
constexpr int new_request = 4;   // the emulator's demo holds three

void tap(QWidget *window, const char *name)
{
    auto *button = main_part<QPushButton>(name, window);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    button->click();
}

QStringList grid_rows(QWidget *window, const char *name)
{
    auto *grid = main_part<QTableWidget>(name, window);
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        rows << cells.join('|');
    }
    return rows;
}

// In the client picker: the client's row of the list chosen, then "Выбрать".
void pick_client(QDialog *picker, const QString &name)
{
    auto *grid = main_part<QTableWidget>("client_grid", picker);
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == name)
            emit grid->cellClicked(row, 0);
    tap(picker, "btn_ok_select_client");
}

}

// In a test whose data has the column "kind": the point of the order and print fixtures with the menu, the
// client picker's and the cashier's tables, an open shift, the emulator's demo requests and no bill printed yet;
// the editor at the administrator's interface.
#define CHAIN_OPEN()                                                                                             \
    TEST_DATABASE_OPEN(database);                                                                                \
    seam.emplace();                                                                                              \
    OrderFixture fixture(database);                                                                              \
    QVERIFY2(fixture.prepare(), qPrintable(fixture.error()));                                                    \
    PrintFixture print(fixture, database);                                                                       \
    QVERIFY2(print.prepare(), qPrintable(print.error()));                                                        \
    QVERIFY(database.applySchema(tables + chain_tables));                                                        \
    QVERIFY(point_menu(database));                                                                               \
    QVERIFY(database.exec("UPDATE s_types_of_payment SET mark_deleted=0"));                                      \
    QVERIFY(fixture.open_shift());                                                                               \
    QVERIFY(reset(backoffice));                                                                                  \
    QDir(PrintFixture::check_folder()).removeRecursively();                                                      \
    printorder = 1;                                                                                              \
    current_interface = 12

class TestRequestChain : public QObject
{
    Q_OBJECT
public:
    explicit TestRequestChain(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;
    TestBackoffice backoffice;

    // Every message the seams recorded, whichever seam was installed at the time.
    QStringList messages;
    std::optional<TPromptSeam> seam;

    // A window shown through show_form_modal shows only while no seam answers for it: the seam goes before the
    // opening and comes back as soon as the window is up, so that the window's own prompts are answered again.
    template <class Open>
    QString on_order_screen(const std::function<void(TFM_SALES *)> &act, Open open)
    {
        messages += prompt_messages(*seam);
        seam.reset();
        ModalDriver<TFM_SALES> driver("FM_SALES", [this, &act](TFM_SALES *screen) {
            seam.emplace();
            act(screen);
        });
        open();
        if (!seam)
            seam.emplace();
        return driver.seen;
    }

    // The request's status as the emulator's store holds it.
    QString status()
    {
        return stored(backoffice, "df_request", new_request, "closed");
    }

    // The operator's new request: Anna from the client picker, two coffees and a croissant from the pane; the
    // object name of the picker that came up, empty when the editor did not close with the request created.
    QString create_request()
    {
        QString picker;
        ModalDriver<TFM_REQUEST> editor("FM_REQUEST", [&](TFM_REQUEST *form) {
            QCoreApplication::processEvents();
            ModalDriver<QDialog> clients("FM_SELECT_CLIENT",
                                         [](QDialog *window) { pick_client(window, "Иванова Анна"); });
            tap(form, "img_client");
            picker = clients.seen;
            main_part<QPlainTextEdit>("edt_note", form)->setPlainText("Позвонить за час");
            main_part<QDateTimeEdit>("dtp_date", form)
                ->setDateTime(QDateTime(QDate::currentDate().addDays(1), QTime(18, 30)));
            seam->queue(TPromptAnswer::chosen(0));
            tap(form, "img_ap");
            main_part<QTabWidget>("pages", form)->setCurrentIndex(1);
            QCoreApplication::processEvents();
            seam->queue(TPromptAnswer::typed("2"));
            tap(form, "menu_button_1");
            tap(form, "menu_button_0");
            seam->queue(TPromptAnswer::typed("1"));
            tap(form, "menu_button_2");
            tap(form, "btn_create");
        });
        return show_request_form(0) ? picker : QString();
    }

    // What the editor and the order screen showed of a request made into an order.
    struct order_made
    {
        bool closed = false;   // the editor closed with OK
        QStringList editor;    // its client, then its lines
        QString screen;        // the object name of the order screen that came up
        QString client;        // the order screen's client
        int client_id = 0;
        QStringList lines;     // the order screen's lines, "name xcount"
    };

    // The request read in the editor and made into an order by "Создать счет" on the order screen, left by
    // "Выход", which saves it.
    order_made make_order(int request_id)
    {
        order_made made;
        ModalDriver<TFM_REQUEST> reader("FM_REQUEST", [&](TFM_REQUEST *form) {
            made.editor << main_part<QLineEdit>("edt_client", form)->text() << grid_rows(form, "rgrid");
            made.screen = on_order_screen(
                [&](TFM_SALES *sales) {
                    made.client = main_part<QLineEdit>("edt_client", sales)->text();
                    made.client_id = sales->order_header.client_id;
                    for (const order_table_struct &line : sales->order_table)
                        made.lines << line.item_name + " x" + amount_text(line.count);
                    tap(sales, "btn_exit");
                },
                [form] { tap(form, "btn_create_order"); });
        });
        made.closed = show_request_form(request_id);
        return made;
    }

private slots:
    // The report templates, for the bill.
    void initTestCase()
    {
        environment.installProgramFiles();
        QVERIFY2(backoffice.open(), qPrintable(backoffice.error()));
    }

    void cleanupTestCase() { backoffice.close(); }

    void init()
    {
        register_work_base_slots();
        register_print_slots();
        register_pay_form_slots();
        register_client_slots();
        register_backroom_slots();
        DM_PRINT = new TDM_PRINT;
        point_menu_id = menu;
        use_items_as_menu = false;
        warn_about_remains = 1;
        btn_w = 125;
        btn_h = 80;
        show_modal = true;
        cash_id = OrderFixture::cash_type;
        messages.clear();
    }

    void cleanup()
    {
        if (print_thread_running())
            stop_print_thread();
        seam.reset();
        print_order_slot = nullptr;
        print_ord_pay_slot = nullptr;
        print_sub_ord_slot = nullptr;
        print_fiscal_check_slot = nullptr;
        printPrepay_slot = nullptr;
        print_doc_request_slot = nullptr;
        show_pay_form_slot = nullptr;
        select_client_slot = nullptr;
        set_request_status_order_slot = nullptr;
        clear_request_menu_slot = nullptr;
        delete DM_PRINT;
        DM_PRINT = nullptr;
        FM_CASH = nullptr;
        show_modal = false;
        printorder = 0;
        current_interface = 0;
    }

    // The request made, its order made, printed on the waiter's order screen or by the print queue for another
    // terminal, then paid at the cashier's: the statuses 1, 2 and 3, each once.
    void chain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("printer");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "printed on the order screen") << "screen";
            TestDatabase::newRow(kind, "printed by the print queue") << "queue";
        }
    }
    void chain()
    {
        QFETCH(QString, printer);
        CHAIN_OPEN();
        QCOMPARE(create_request(), QString("FM_SELECT_CLIENT"));
        QCOMPARE(stored(backoffice, "df_request", new_request, "client_id"), QString("3"));
        QCOMPARE(status(), QString("0"));

        // Read back and made into an order on the order screen, which shows the request's client.
        const order_made made = make_order(new_request);
        QVERIFY(made.closed);
        QCOMPARE(made.editor, QStringList({"Иванова Анна", "1|Кофе американо|2|700|1400", "2|Круассан|1|600|600"}));
        QCOMPARE(made.screen, QString("FM_SALES"));
        QCOMPARE(made.lines, QStringList({"Кофе x2", "Круассан x1"}));
        QCOMPARE(made.client_id, 3);
        QCOMPARE(made.client, QString("Иванова Анна"));
        const int order = database.scalar("SELECT id FROM d_order WHERE request_id=?", {new_request}).toInt();
        QVERIFY(order > 0);
        QCOMPARE(database.scalar("SELECT clientid FROM d_order WHERE id=?", {order}).toInt(), 3);
        QCOMPARE(stored(backoffice, "df_request", new_request, "order_id"), QString::number(order));
        QCOMPARE(status(), QString("1"));

        // Printed: on the waiter's order screen, or by this terminal's print queue for another one.
        if (printer == "screen") {
            current_interface = 3;
            bool waiter = false;
            QCOMPARE(on_order_screen([](TFM_SALES *sales) { tap(sales, "btn_print"); },
                                     [&] { show_sales_form(3, waiter, order); }),
                     QString("FM_SALES"));
        } else {
            // The queue's thread marks the order; the status goes from the main thread.
            QVERIFY(database.exec("INSERT INTO r_print_order (id,orderid,status) VALUES (1,?,2)", {order}));
            start_print_thread(std::make_shared<TPrintQueuePrinter>(), 20);
            QTRY_COMPARE_WITH_TIMEOUT(status(), QString("2"), 20000);
            stop_print_thread();
        }
        QCOMPARE(status(), QString("2"));
        QCOMPARE(database.scalar("SELECT printed FROM d_order WHERE id=?", {order}).toInt(), 1);
        // The bill, for Anna.
        const QMap<QString, QString> bills = PrintFixture::printed_documents();
        QCOMPARE(bills.size(), 1);
        QVERIFY2(bills.first().contains("Круассан") && bills.first().contains("Иванова Анна"),
                 qPrintable(bills.first()));

        // Paid in cash at the cashier's screen.
        current_interface = 2;
        TFM_CASH cash;
        FM_CASH = &cash;
        cash.resize(1024, 768);
        cash.show();
        QVERIFY(cash.init_cash_interface());
        QCOMPARE(cash.current_order()->order_id, order);
        ModalDriver<QDialog> payment("FM_PAY_FORM", [](QDialog *form) { tap(form, "btn_pay_without_cash"); });
        tap(&cash, "btn_pay_order");
        QCOMPARE(payment.seen, QString("FM_PAY_FORM"));
        QCOMPARE(database.scalar("SELECT closed FROM d_order WHERE id=?", {order}).toInt(), 1);
        QCOMPARE(status(), QString("3"));

        messages += prompt_messages(*seam);
        QCOMPARE(messages, QStringList());
        QStringList statuses;
        for (const QString &entry : OrderFixture::journal(jt_create))
            if (entry.startsWith("Изменение статуса заявки №" + QString::number(new_request)))
                statuses << entry.section("Статус: ", 1);
        QCOMPARE(statuses, QStringList({"Обработанные", "Распечатанные", "Оплаченные"}));
    }

    // A request whose client this workstation has not downloaded yet (the first synchronisation brings the
    // requests, the clients come with the next): the order screen still shows the request's client, and the
    // order is the client's.
    void client_not_downloaded_data() { TestDatabase::addKinds(); }
    void client_not_downloaded()
    {
        CHAIN_OPEN();
        QVERIFY(database.exec("DELETE FROM s_clients WHERE id=3"));
        const order_made made = make_order(1);
        QVERIFY(made.closed);
        QCOMPARE(made.client, QString("Иванова Анна"));
        QCOMPARE(database.scalar("SELECT clientid FROM d_order WHERE request_id=1").toInt(), 3);
        QCOMPARE(stored(backoffice, "df_request", 1, "closed"), QString("1"));
        messages += prompt_messages(*seam);
        QCOMPARE(messages, QStringList());
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestRequestChain test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_request_chain.moc"
