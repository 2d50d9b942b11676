// The request editor offscreen against the back-office emulator on both database kinds, driven by object names
// with its prompts answered through the seam: a request made from the menu pane and read back, the checks of
// "Создать" and "Изменить", the restricted modes, the order made from a request and the refusals around it.
#include "BackofficeTest.h"
#include "MainWindowParts.h"
#include "OrderFixture.h"
#include "PromptMessages.h"
#include "RequestFixture.h"
#include "TestEnvironment.h"

#include "backroom/U_FM_REQUEST.h"
#include "core/base/SessionState.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

using namespace RequestFixture;

namespace {

// T has to be named by the caller, since no argument determines it. The form goes by reference
// because the tests here keep their editors on the stack.
template <typename T> T *part(TFM_REQUEST &form, const char *name)
{
    return main_part<T>(name, &form);
}

// Looks at neither visibility nor state: a disabled button ignores click(), so such a tap shows up
// only as a missing effect in the checks that follow.
void tap(TFM_REQUEST &form, const char *name)
{
    part<TBigButton>(form, name)->click();
}

// The tiles are read by number from 0, and the first one missing or hidden ends the list, so the
// shown tiles have to be numbered without gaps. isHidden() asks about the tile's own flag, so the
// result doesn't depend on the form being on screen.
QStringList tile_captions(TFM_REQUEST &form)
{
    QStringList captions;
    for (int k = 0;; ++k) {
        auto *tile = form.findChild<TBigButton *>("menu_button_" + QString::number(k));
        if (!tile || tile->isHidden())
            return captions;
        captions << tile->text();
    }
}

QStringList grid_rows(TFM_REQUEST &form)
{
    auto *grid = part<QTableWidget>(form, "rgrid");
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->item(row, column)->text();
        rows << cells.join('|');
    }
    return rows;
}

}

// Each test opens its own database and editor, while the emulator is shared; a test that counts
// requests or expects a certain id therefore has to call reset() before it creates or reads
// anything.
class TestRequestEditor : public TBackofficeTest
{
    Q_OBJECT

    // Shown and sized, so that the menu pane has its tiles.
    void open(TFM_REQUEST &form)
    {
        form.resize(1400, 900);
        form.show();
        // A failure here returns from open() alone; the calling test runs on with a form that may
        // not be exposed, so this message is the one to read first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Lets the pending resize and layout events run before a test looks for tiles.
        QCoreApplication::processEvents();
    }

    // A new request of the point filled in completely: client 3, the phone, address and note typed, the point
    // chosen, two coffees from the pane.
    void fill_new(TFM_REQUEST &form, TPromptSeam &seam)
    {
        form.init_request_form();
        open(form);
        tap(form, "img_client");
        // The quotes here and the tab in the address are deliberate: create_and_read() expects
        // them sent as "+7 701 555" and "ул. Абая 15", the quotes gone and the tab turned into a
        // space.
        part<QLineEdit>(form, "edt_tel")->setText("+7 \"701\" 555");
        part<QLineEdit>(form, "edt_adr")->setText("ул. 'Абая'\t15");
        part<QPlainTextEdit>(form, "edt_note")->setPlainText("Позвонить\nза час");
        // An answer is queued before the tap, because the prompt comes up inside click() and takes
        // it from the queue at once. Index 0 is the point that is later sent as ap_id 101.
        seam.queue(TPromptAnswer::chosen(0));
        tap(form, "img_ap");
        // The quantity for the tile tapped next. At the top level tile 0 is the group "Выпечка"
        // and tile 1 the coffee.
        seam.queue(TPromptAnswer::typed("2"));
        tap(form, "menu_button_1");
    }

private slots:
    void init()
    {
        // Stands in for the client picker: it fills in nothing but the id and reports a choice
        // made. The name "Иванова Анна" that the tests expect is found by the editor from that id.
        select_client_slot = [](int, const QString &, client_struct &client, discount_struct &) {
            client.client_id = 3;
            return true;
        };
        // The same number point_menu() writes to the menu lines and to point 101; with another one
        // the lines it inserts would belong to a different menu.
        point_menu_id = menu;
        use_items_as_menu = false;
        warn_about_remains = 1;
        btn_w = 125;
        btn_h = 80;
    }
    // The slot is a global, so it would otherwise outlive the test that set it.
    void cleanup() { select_client_slot = nullptr; }

    // Made in the editor, read back in another: the fields in order, the texts cleaned, the note's line break.
    void create_and_read_data() { TestDatabase::addKinds(); }
    void create_and_read()
    {
        ORDER_FIXTURE_OPEN();
        // Before point_menu(), which inserts into t_menu_items and s_request_status from this
        // list.
        QVERIFY(database.applySchema(tables));
        QVERIFY(point_menu(database));
        // Empties the emulator's log and brings back its three demo requests, which is why a
        // single request is expected below and the new one gets number 4.
        QVERIFY(reset(backoffice));
        TFM_REQUEST form;
        fill_new(form, seam);
        QCOMPARE(grid_rows(form), QStringList{"1|Кофе|2|700|1400"});
        QCOMPARE(part<QLabel>(form, "lbl_total")->text(), QString("Сумма: 1400"));
        // Tomorrow, so the check for past dates passes, and with no seconds, so the value can be
        // compared exactly after the trip through the text format.
        const QDateTime dt(QDate::currentDate().addDays(1), QTime(18, 30));
        part<QDateTimeEdit>(form, "dtp_date")->setDateTime(dt);
        tap(form, "btn_create");

        // The choice of the point and the quantity keypad were shown too, but they don't count as
        // messages.
        QCOMPARE(prompt_messages(seam), QStringList());
        QCOMPARE(form.result(), 1);
        const QList<TestBackoffice::Request> sent = backoffice.requests(script);
        QCOMPARE(sent.size(), 1);
        // Names are compared as they go over the wire, spelling and order included, so a tidied
        // name in the editor fails here.
        QCOMPARE(sent[0].fieldNames(), QStringList({"opearation", "head_data", "item0", "item_count"}));
        QCOMPARE(sent[0].field("opearation"), QString("add"));
        // Compared as text, not as parsed JSON: the order of the keys and the quotes around
        // numbers are part of the check. The line break of the note travels as <br>.
        QCOMPARE(sent[0].field("head_data"),
                 "{\"client_id\":\"3\",\"ap_id\":\"101\",\"emp_id\":\"5\",\"tel\":\"+7 701 555\","
                 "\"adress\":\"ул. Абая 15\",\"status_id\":\"0\",\"note\":\"Позвонить<br>за час\",\"dt\":\""
                     + dt.toString("yyyy.MM.dd hh:mm:ss") + "\",\"create_ap_id\":\"101\"}");
        // A line goes in a field of its own, numbered from 0, and item_count gives their number;
        // here 2 x 700 = 1400.
        QCOMPARE(sent[0].field("item0"),
                 QString("{\"item_id\":\"12\",\"quantity\":\"2\",\"price\":\"700\",\"sum\":\"1400\",\"note\":\"\"}"));
        QCOMPARE(sent[0].field("item_count"), QString("1"));
        // The cleaned texts are put back into the editor's fields as well, not just into what is
        // sent.
        QCOMPARE(part<QLineEdit>(form, "edt_tel")->text(), QString("+7 701 555"));
        QCOMPARE(part<QLineEdit>(form, "edt_adr")->text(), QString("ул. Абая 15"));
        QVERIFY(OrderFixture::journal(1).contains(
            "Создание заявки №4; Клиент: Иванова Анна; Торговая точка: Кафе у моря; Статус:Необработанные"));

        // A second editor, so that nothing left over in the first can pass for data read back.
        TFM_REQUEST read;
        QVERIFY(read.init_request_form_show(4));
        QCOMPARE(part<QPlainTextEdit>(read, "edt_note")->toPlainText(), QString("Позвонить\nза час"));
        QCOMPARE(part<QLineEdit>(read, "edt_client")->text(), QString("Иванова Анна"));
        QCOMPARE(part<QDateTimeEdit>(read, "dtp_date")->dateTime(), dt);
        // The name differs from the "Кофе" that point_menu() stored locally, so a line read back
        // isn't named from the local menu.
        QCOMPARE(grid_rows(read), QStringList{"1|Кофе американо|2|700|1400"});
        // This editor is never shown, so isVisible() would be false for every button;
        // isVisibleTo() tells whether the button would appear along with the form.
        QVERIFY(part<TBigButton>(read, "btn_update")->isVisibleTo(&read));
        QVERIFY(part<TBigButton>(read, "btn_create_order")->isVisibleTo(&read));
        QVERIFY(!part<TBigButton>(read, "btn_create")->isVisibleTo(&read));
    }

    // One field spoiled in a complete new request: the message "Создать" shows, and nothing sent.
    void create_checks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("spoil");
        // Empty where the request is expected to go through.
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "no lines") << "lines" << "Выберите элементы!";
            // With the next row this pins the check to the day: yesterday at 23:59 is refused,
            // today at 00:00 passes although that hour is over.
            TestDatabase::newRow(kind, "yesterday") << "yesterday" << "Нельзя указать прошедшие дату/время!";
            TestDatabase::newRow(kind, "today at a past hour passes") << "past_hour" << QString();
            TestDatabase::newRow(kind, "no client") << "client" << "Выберите клиента!";
            // Cleaning leaves nothing of a text made of quotes, so it is refused as a missing
            // phone.
            TestDatabase::newRow(kind, "a phone of quotes") << "phone" << "Введите  телефон!";
            TestDatabase::newRow(kind, "no address") << "address" << "Введите  адрес!";
            TestDatabase::newRow(kind, "no point") << "point" << "Выберите торговую точку!";
            TestDatabase::newRow(kind, "no note") << "note" << "Введите  примечание!";
            // The one refusal that comes from the back office: the request is sent, and its answer
            // "error" is the message shown.
            TestDatabase::newRow(kind, "not taken") << "answer" << "error";
        }
    }
    void create_checks()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        QVERIFY(point_menu(database));
        QVERIFY(reset(backoffice));
        TFM_REQUEST form;
        // fill_new() chooses a point, so this case fills the form by hand and leaves that step
        // out.
        if (spoil == "point") {
            form.init_request_form();
            open(form);
            tap(form, "img_client");
        } else {
            fill_new(form, seam);
        }
        if (spoil == "lines") {
            // The deletion works on the current row. The line is not stored yet, so it may go;
            // modes() covers the stored ones.
            part<QTableWidget>(form, "rgrid")->setCurrentCell(0, 0);
            tap(form, "btn_delete");
        }
        if (spoil == "point") {
            // Lines come from the whole catalogue while no point is chosen.
            seam.queue(TPromptAnswer::typed("1"));
            // Choosing a point would normally fill the pane. Here the top level is selected with
            // an empty search and the tiles are then built from it.
            form.menu_sql_r(0, QString());
            form.construct_menu_r();
            tap(form, "menu_button_1");
            // Any text will do, so that the missing point is the only thing left to complain
            // about.
            part<QLineEdit>(form, "edt_tel")->setText("1");
            part<QLineEdit>(form, "edt_adr")->setText("a");
            part<QPlainTextEdit>(form, "edt_note")->setPlainText("n");
        }
        auto *date = part<QDateTimeEdit>(form, "dtp_date");
        if (spoil == "yesterday")
            date->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59)));
        if (spoil == "past_hour")
            date->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        if (spoil == "client") {
            // With no picker installed the tap leaves the request without a client. Phone and
            // address are typed again afterwards, so that neither can be the reason for the
            // refusal.
            select_client_slot = nullptr;
            tap(form, "img_client");
            part<QLineEdit>(form, "edt_tel")->setText("1");
            part<QLineEdit>(form, "edt_adr")->setText("a");
        }
        if (spoil == "phone")
            part<QLineEdit>(form, "edt_tel")->setText("\"''\"");
        if (spoil == "address")
            part<QLineEdit>(form, "edt_adr")->clear();
        // A lone space counts as no note.
        if (spoil == "note")
            part<QPlainTextEdit>(form, "edt_note")->setPlainText(" ");
        if (spoil == "answer")
            QVERIFY(backoffice.setFault(script, "answer", "error", 1));
        tap(form, "btn_create");
        // Two cases reach the script: the one that passes and the one the back office refuses. The
        // others have to stop in the editor.
        const bool sent = message.isEmpty() || spoil == "answer";
        QCOMPARE(prompt_messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(backoffice.requests(script).size(), sent ? 1 : 0);
        // 1 is the result of an accepted request; after a refusal it is still 0.
        QCOMPARE(form.result(), message.isEmpty() ? 1 : 0);
        // A refused request may be sent again.
        if (!message.isEmpty())
            QVERIFY(part<TBigButton>(form, "btn_create")->isEnabled());
    }

    // An existing request: of this point unprocessed, processed, or of another point; which controls stay.
    void modes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("point");   // the request's
        QTest::addColumn<QString>("enabled");   // of edt_tel, img_status, btn_delete, dtp_date as 0/1
        QTest::addColumn<QString>("visible");   // of btn_update, btn_create_order, btn_create
        for (const QString &kind : TestDatabase::kinds()) {
            // Digits follow the order of the names in the column comments: "1111" is all four
            // controls enabled, "110" is "Изменить" and "Создать счет" without "Создать".
            TestDatabase::newRow(kind, "unprocessed") << 1 << 101 << "1111" << "110";
            TestDatabase::newRow(kind, "processed: only the status") << 2 << 101 << "0100" << "100";
            // The same request 1 as in the first row, moved to point 102, so the point alone makes
            // the difference.
            TestDatabase::newRow(kind, "another point's: read-only") << 1 << 102 << "0000" << "000";
        }
    }
    void modes()
    {
        QFETCH(int, request);
        QFETCH(int, point);
        QFETCH(QString, enabled);
        QFETCH(QString, visible);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        QVERIFY(reset(backoffice));
        // Overrides the named columns of the demo row, and has to come before the editor reads it.
        QVERIFY(backoffice.control({"action=put_row", "table=df_request",
                                    QString("row={\"id\":%1,\"ap_id\":%2}").arg(request).arg(point)}));
        TFM_REQUEST form;
        QVERIFY(form.init_request_form_show(request));
        QString on;
        for (const char *name : {"edt_tel", "img_status", "btn_delete", "dtp_date"})
            on += form.findChild<QWidget *>(name)->isEnabled() ? '1' : '0';
        QCOMPARE(on, enabled);
        QString shown;
        for (const char *name : {"btn_update", "btn_create_order", "btn_create"})
            shown += part<TBigButton>(form, name)->isVisibleTo(&form) ? '1' : '0';
        QCOMPARE(shown, visible);
        // The demo's request 1 has two lines, request 2 has one.
        QCOMPARE(grid_rows(form).size(), request == 1 ? 2 : 1);
        // A stored line stays.
        part<QTableWidget>(form, "rgrid")->setCurrentCell(0, 0);
        // The handler is called directly, because the button is disabled in two of the three modes
        // and a click would do nothing there.
        form.btn_deleteMouseUp();
        QCOMPARE(grid_rows(form).size(), request == 1 ? 2 : 1);
        QCOMPARE(prompt_messages(seam), QStringList{"Нельзя удалить сохраненный элемент!"});
    }

    // "Изменить" of a request whose lines are all stored sends no line; without a status it asks for one.
    void update_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("status");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "header only") << true;
            TestDatabase::newRow(kind, "no status") << false;
        }
    }
    void update()
    {
        QFETCH(bool, status);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        QVERIFY(point_menu(database));
        QVERIFY(reset(backoffice));
        // Status 2 is one of the two that point_menu() stores; 0 matches neither and stands for no
        // status.
        QVERIFY(backoffice.control({"action=put_row", "table=df_request",
                                    QString("row={\"id\":1,\"status_id\":%1}").arg(status ? 2 : 0)}));
        TFM_REQUEST form;
        QVERIFY(form.init_request_form_show(1));
        // Yesterday's date is no reason to refuse a change.
        part<QDateTimeEdit>(form, "dtp_date")->setDateTime(QDateTime::currentDateTime().addDays(-1));
        tap(form, "btn_update");
        const QList<TestBackoffice::Request> sent = backoffice.requests(script);
        // The first entry in the log is the reading of the request, the second the change; without
        // a status the editor stops before the second.
        QCOMPARE(sent.size(), status ? 2 : 1);
        if (!status) {
            QCOMPARE(prompt_messages(seam), QStringList{"Выберите статус!"});
            return;
        }
        // No item0 as in create_and_read(): stored lines are not sent again, and the count is 0.
        QCOMPARE(sent[1].fieldNames(), QStringList({"opearation", "head_data", "item_count"}));
        QCOMPARE(sent[1].field("item_count"), QString("0"));
        // Only the beginning is compared, since the rest carries a date that depends on the day of
        // the run.
        QVERIFY(sent[1].field("head_data").startsWith("{\"id\":\"1\",\"client_id\":\"3\",\"tel\":"));
        QCOMPARE(form.result(), 1);
        // No line was added to the stored ones.
        QCOMPARE(stored(backoffice, "tf_request", 5, "requestid"), QString());
        QVERIFY(OrderFixture::journal(1).first().startsWith("Изменение заявки № 1; Клиент: Иванова Анна;"));
    }

    // "Создать счет" with a stand-in order screen: the interface it runs in, and what its answer leads to.
    void create_order_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("before");   // "ordered" a local order holds the request already
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "order 42") << 42 << QString() << QString();
            TestDatabase::newRow(kind, "no order") << 0 << QString() << "Не удалось создать счет на основании заявки!";
            TestDatabase::newRow(kind, "a second order refused") << 42 << "ordered" << "По заявке уже создан счет!";
        }
    }
    void create_order()
    {
        QFETCH(int, answer);
        QFETCH(QString, before);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        QVERIFY(reset(backoffice));
        // A local copy of the request, so that its closed mark can be checked here as well as in
        // the emulator's store.
        QVERIFY(database.exec("INSERT INTO df_request (id,ap_id,closed) VALUES (1,101,0)"));
        QVERIFY(database.exec("INSERT INTO d_order (id,creationdt,request_id) VALUES (42,'2026-12-27 10:11:12',?)",
                              {before == "ordered" ? QVariant(1) : QVariant()}));
        current_interface = 12;
        TFM_REQUEST form;
        QVERIFY(form.init_request_form_show(1));
        QList<int> interfaces;
        QString note;
        QList<std::pair<int, double>> lines;
        QString client_name;
        // Replaces the real order screen and keeps what it was given; the interface is noted
        // during the call, because it is switched back before the tap returns.
        form.order_screen = [&](int client_id, const QString &name, int request_id,
                                const QList<std::pair<int, double>> &items, const QString &order_note) {
            interfaces << current_interface << client_id << request_id;
            client_name = name;
            lines = items;
            note = order_note;
            return answer;
        };
        tap(form, "btn_create_order");
        // Back to 12 in all three cases, also when no order came of it.
        QCOMPARE(current_interface, 12);
        QCOMPARE(prompt_messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
        if (before == "ordered") {
            QVERIFY(interfaces.isEmpty());
            return;
        }
        // Interface 3 while the order screen runs, then client 3 and request 1.
        QCOMPARE(interfaces, QList<int>({3, 3, 1}));
        QCOMPARE(client_name, QString("Иванова Анна"));
        // Item id and quantity, without a price: two of item 21 and one of item 12.
        QCOMPARE(lines, (QList<std::pair<int, double>>{{21, 2}, {12, 1}}));
        // Phone, address and the request's own note, joined by line breaks.
        QCOMPARE(note, QString("+7 701 555 01 02\r\nул. Абая, 15, кв. 3\r\nПозвонить за час"));
        const QList<TestBackoffice::Request> sent = backoffice.requests(script);
        // The reading, and after a successful order the change of status.
        QCOMPARE(sent.size(), answer > 0 ? 2 : 1);
        // A NULL reads as 0 here, so a failed attempt has to leave order 42 unlinked.
        QCOMPARE(database.scalar("SELECT request_id FROM d_order WHERE id=42").toInt(), answer > 0 ? 1 : 0);
        if (answer > 0) {
            // The order is named to the back office by its creation time, not by its id.
            QCOMPARE(sent[1].field("idlink"), QString("2026-12-27 10:11:12"));
            QCOMPARE(sent[1].field("status"), QString("1"));
            QCOMPARE(form.result(), 1);
            QCOMPARE(stored(backoffice, "df_request", 1, "closed"), QString("1"));
            QCOMPARE(database.scalar("SELECT closed FROM df_request WHERE id=1").toInt(), 1);
            QVERIFY(OrderFixture::journal(1).contains("Изменение статуса заявки №1; Статус: Обработанные"));
        }
    }

    // The pane: nothing before a point is chosen, the top level, a Cyrillic search, a group with its path, the stock
    // badges, and the quantities a tile takes.
    void pane_data() { TestDatabase::addKinds(); }
    void pane()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY(database.applySchema(tables));
        QVERIFY(point_menu(database));
        TFM_REQUEST form;
        form.init_request_form();
        open(form);
        auto *search = part<QLineEdit>(form, "edt_search");
        search->setText("круа");
        // Without a point even a search brings no tiles.
        form.edt_searchChange();
        QCOMPARE(tile_captions(form), QStringList());
        seam.queue(TPromptAnswer::chosen(0));
        tap(form, "img_ap");
        // The "круа" typed before doesn't narrow the list once the point is chosen. The coffee has
        // no stock row, hence the 0; the group has no stock figure.
        QCOMPARE(tile_captions(form), QStringList({"Выпечка", "(0) Кофе"}));
        const QString badge = part<TBigButton>(form, "menu_button_1")->findChild<QLabel *>("badge")->styleSheet();
        QVERIFY2(badge.contains("#000000"), qPrintable(badge));
        search->setText("круа");
        tap(form, "img_search");
        // The 5.7 in stock appear as 5, the fraction cut and not rounded. Lower-case Cyrillic has
        // to match on both databases, and the croissant is found from the top level though it lies
        // inside a group.
        QCOMPARE(tile_captions(form), QStringList({"(5) Круассан"}));
        tap(form, "Image8");
        QCOMPARE(search->text(), QString());
        QCOMPARE(tile_captions(form), QStringList({"Выпечка", "(0) Кофе"}));
        tap(form, "menu_button_0");
        // "Все" takes tile 0 inside a group and shifts the rest: the croissant is tile 2, the
        // biscuits tile 3.
        QCOMPARE(tile_captions(form), QStringList({"Все", "Выпечка", "(5) Круассан", "(0) Печенье"}));
        QCOMPARE(part<TBigButton>(form, "btn_up_scroll")->text(), QString("Вверх  1 из 1"));

        // In turn: 2.5 x 2500 = 6250 for the weighed biscuits; 1000000.5 croissants add no line
        // and show no message; 1000000 x 600 = 600000000 is taken; "abc" brings the message about
        // a wrong number.
        const QList<std::pair<QString, QString>> taps = {
            {"menu_button_3", "2.5"}, {"menu_button_2", "1000000.5"}, {"menu_button_2", "1000000"},
            {"menu_button_2", "abc"}};
        for (const auto &[tile, typed] : taps) {
            seam.queue(TPromptAnswer::typed(typed));
            tap(form, tile.toLatin1().constData());
        }
        QCOMPARE(grid_rows(form), QStringList({"1|Печенье|2.5|2500|6250", "2|Круассан|1000000|600|600000000"}));
        QStringList modes;
        // The choice of the point is among the recorded prompts too, so the keypads are picked
        // out. The weighed biscuits ask for a fraction, the croissant for a number.
        for (const TPromptShown &shown : seam.shown)
            if (shown.kind == "keypad")
                modes << shown.mode + ":" + shown.caption;
        QCOMPARE(modes, QStringList({"fraction:Введите количество", "number:Введите количество",
                                     "number:Введите количество", "number:Введите количество"}));
        QCOMPARE(prompt_messages(seam), QStringList{"'abc' не является правильным числом"});
        // "Все" leads back to the top level.
        tap(form, "menu_button_0");
        QCOMPARE(tile_captions(form), QStringList({"Выпечка", "(0) Кофе"}));
        // The order screen closing empties the pane.
        clear_request_menu();
        QCOMPARE(tile_captions(form), QStringList());
    }

    // A request that cannot be read closes the editor: not there, or the sign-in failing.
    void failed_read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("message");
        for (const QString &kind : TestDatabase::kinds()) {
            // No message is expected here; the editor just doesn't open. In this test an empty
            // message also means that the password stays right.
            TestDatabase::newRow(kind, "not there") << 999 << QString();
            TestDatabase::newRow(kind, "signed out") << 1 << "Не удалось авторизоваться повторите попытку!";
        }
    }
    void failed_read()
    {
        QFETCH(int, request);
        QFETCH(QString, message);
        ORDER_FIXTURE_OPEN();
        QVERIFY(reset(backoffice));
        // After reset(), which writes the valid password to the same setting.
        if (!message.isEmpty())
            set_registry_value("pass", "wrong");
        // Nothing here drives a modal window, so the call has to come back by itself with false.
        QVERIFY(!show_request_form(request));
        QCOMPARE(prompt_messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

// The .moc include after it is needed because the Q_OBJECT class is declared in a source file and
// not in a header.
KUMBREX_TEST_MAIN(TestRequestEditor)
#include "tst_request_editor.moc"
