/*
 * Checks what a specialist earns in a shift and how receipts are attached to a specialist by
 * barcode, through the calculation, the shift report, the form and the claiming call itself. Each
 * test row first runs prepare, which opens the shift, seeds employees and items and sets the
 * current employee, and then writes closed orders with add_order. The orders carry the shift
 * number read from DM_BASE, so the shift has to be open before they are written. The data slots
 * repeat their cases for the database kinds that TestDatabase reports.
 */
#include "OrderFixture.h"
#include "TestEnvironment.h"

#include "core/base/Beep.h"
#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "payment/ShiftReportQueries.h"
#include "venue/SalonRegister.h"
#include "venue/U_FM_SALON_REGISTER.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {

constexpr int specialist = 31;
constexpr int colleague = 32;
constexpr int goods_x = 600, goods_y = 601, service = 602, material = 603, unmarked = 604;

struct line_case
{
    int id, parent, item;
    double salesum;
};

// Specialist 31 with 10 % on goods, 40 % on services and 20 % on goods X; items X, Y, a service, its material
// and an item whose kind is not set.
bool prepare(TestDatabase &database, OrderFixture &fixture)
{
    if (!database.applySchema({"t_employee_item_service"}) || !fixture.open_shift())
        return false;
    // Binds NULL as isservice, so the item is neither 0 nor 1. Its case expects the goods rate: 10
    // % of 100 is 10.
    const QVariant none;
    const QString employee =
        "INSERT INTO s_employee (id,name,e_itempercent,e_itemservicepercent,e_servicepercent) VALUES (?,?,?,?,?)";
    const QString item = "INSERT INTO s_items (id,name,isservice) VALUES (?,?,?)";
    const QList<std::pair<QString, QVariantList>> rows = {
        {employee, {specialist, "Мастер", 10, 40, 0}},
        {employee, {colleague, "Коллега", 5, 5, 0}},
        {item, {goods_x, "Шампунь", 0}},
        {item, {goods_y, "Бальзам", 0}},
        {item, {service, "Стрижка", 1}},
        {item, {material, "Краска", 0}},
        {item, {unmarked, "Расческа", none}},
        {"INSERT INTO t_employee_item_service (id,empid,itemid,percent) VALUES (1,?,?,20)", {specialist, goods_x}},
    };
    // The first failed insert ends the setup, so the caller can still print the error that caused
    // it.
    for (const auto &[statement, values] : rows)
        if (!database.exec(statement, values))
            return false;
    // The form in scans() is handed no employee, so the specialist is put into the session globals
    // here, with the id just stored in s_employee.
    current_emp_id = specialist;
    current_emp_name = "Мастер";
    return true;
}

// Writes the lines and then a closed order holding them, stopping at the first failed insert. The
// number in idout is the id as text, which lets scans() look for order 3 as "3". A null owner
// leaves employeeid NULL, a receipt that can still be claimed; without lines the total is 0.
bool add_order(TestDatabase &database, int id, int shift, const QVariant &owner, const QString &barcode,
               const QList<line_case> &lines = {})
{
    double total = 0;
    for (const line_case &line : lines) {
        if (!database.exec("INSERT INTO t_order (id,orderid,parentid,itemid,salesum) VALUES (?,?,?,?,?)",
                           {line.id, id, line.parent, line.item, line.salesum}))
            return false;
        // Only top-level lines enter totalsum: a service of 300 with a material of 50 makes an
        // order of 300, not 350.
        total += line.parent == 0 ? line.salesum : 0;
    }
    return database.exec("INSERT INTO d_order (id,idout,changeid,employeeid,totalsum,barcode,closed,creationdt,"
                         "dtclose) VALUES (?,?,?,?,?,?,1,NOW(),NOW())",
                         {id, QString::number(id), shift, owner, total, barcode});
}

QString text_of(QWidget *form, const char *name)
{
    return form->findChild<QLabel *>(name)->text();
}

}

class TestSalon : public QObject
{
    Q_OBJECT

private slots:
    void earnings_data()
    {
        // newRow receives the kind and the streamed values begin with the second column, so kind
        // has to stay the first column added.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<line_case>>("lines");
        QTest::addColumn<QStringList>("totals");   // goods, services, costs, earned
        // Goods X earn 20 % of 1000 and goods Y 10 % of 500, so 200 + 50 = 250. A service earns 40
        // % of what its material leaves: (1000 - 200) * 0.4 = 320. The material's 200 is shown as
        // costs and earns no goods percentage, so the last case ends at 200 + 320 = 520.
        const QList<std::tuple<QString, QList<line_case>, QStringList>> cases = {
            {"item rate over the goods rate", {{1, 0, goods_x, 1000}, {2, 0, goods_y, 500}}, {"250", "", "", "250"}},
            {"service less its own material", {{1, 0, service, 1000}, {2, 1, material, 200}},
             {"", "320", "200", "320"}},
            {"unset kind counts as goods", {{1, 0, unmarked, 100}}, {"10", "", "", "10"}},
            {"goods and a service", {{1, 0, goods_x, 1000}, {2, 0, service, 1000}, {3, 2, material, 200}},
             {"200", "320", "200", "520"}},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &[name, lines, totals] : cases)
                TestDatabase::newRow(kind, name) << lines << totals;
    }
    void earnings()
    {
        QFETCH(QList<line_case>, lines);
        QFETCH(QStringList, totals);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(database.lastError() + fixture.error()));
        const int shift = DM_BASE->get_change_id();
        QVERIFY(add_order(database, 1, shift, specialist, "2001", lines));
        // The colleague's order and the specialist's order of another shift count nothing.
        QVERIFY(add_order(database, 2, shift, colleague, "2002", {{11, 0, goods_x, 700}}));
        QVERIFY(add_order(database, 3, shift - 1, specialist, "2003", {{21, 0, goods_y, 900}}));

        const salon_totals got = salon_shift_totals(DM_BASE->dbConnect(), shift, specialist);
        const QStringList shown = {got.goods, got.services, got.costs, got.earned};
        // An empty expected total demands empty text, so a "0" would fail. The others are compared
        // as numbers, so "250" and "250.00" both pass.
        for (int column = 0; column < 4; ++column)
            QVERIFY2(totals[column].isEmpty() ? shown[column].isEmpty()
                                              : qFuzzyCompare(shown[column].toDouble(), totals[column].toDouble()),
                     qPrintable(shown.join('|')));
        // The shift report counts the same earnings.
        QSqlQuery report = shift_salon_sql(shift, DM_BASE->dbConnect());
        // The comparison sits inside the loop, so a report without the specialist's row would go
        // unnoticed; found turns that into a failure. Rows of other employees are skipped by name.
        bool found = false;
        while (report.next())
            if (report.value("waitername").toString() == "Мастер") {
                found = true;
                QCOMPARE(report.value("sumsalary").toDouble(), totals[3].toDouble());
            }
        QVERIFY(found);
    }

    void scans_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("sound");
        // 0 marks the barcode that has no order, for which scans() skips the owner check.
        QTest::addColumn<int>("owner");
        const QList<std::tuple<QString, QString, QString, beep_sound, int>> cases = {
            {"unknown barcode", "9999", "Чеков по данному штрихкоду не найдено...", beep_sound::exclamation, 0},
            {"own receipt", "3001", "Чек с таким штрихкодом уже зарегистрирован на данного сотрудника...",
             beep_sound::asterisk, specialist},
            {"colleague's receipt", "3002", "Чек с таким штрихкодом уже зарегистрирован на другого сотрудника...",
             beep_sound::asterisk, colleague},
            {"free receipt", "3003", "", beep_sound::none, specialist},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &[name, barcode, message, sound, owner] : cases)
                TestDatabase::newRow(kind, name) << barcode << message << int(sound) << owner;
    }
    void scans()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, message);
        QFETCH(int, sound);
        QFETCH(int, owner);
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(database.lastError() + fixture.error()));
        const int shift = DM_BASE->get_change_id();
        const QVariant none;
        QVERIFY(add_order(database, 1, shift, specialist, "3001", {{1, 0, goods_y, 100}}));
        QVERIFY(add_order(database, 2, shift, colleague, "3002", {{2, 0, goods_y, 200}}));
        QVERIFY(add_order(database, 3, shift, none, "3003", {{3, 0, service, 300}, {4, 3, material, 50}}));
        // The owner is right but the shift is the previous number, so a list that ignored the
        // shift would show a "4" and a larger total.
        QVERIFY(add_order(database, 4, shift - 1, specialist, "3004", {{5, 0, goods_y, 400}}));

        TBeepRecorder beeps;
        TFM_SALON_REGISTER form;
        form.init_salon_reg_form();
        form.show();
        auto *edit = form.findChild<QLineEdit *>("edt_barcode");
        QTest::keyClicks(edit, barcode);
        QTest::keyClick(edit, Qt::Key_Return);
        // The field is cleared whatever the outcome of the scan. The rescan below relies on this,
        // as it types into the same field without erasing anything.
        QCOMPARE(edit->text(), QString());
        QVERIFY(form.isVisible());
        QCOMPARE(seam.shown.isEmpty() ? QString() : seam.shown.last().text, message);
        QCOMPARE(beeps.played.isEmpty() ? beep_sound::none : beeps.played.last(), beep_sound(sound));
        if (owner)
            QCOMPARE(database.scalar("SELECT employeeid FROM d_order WHERE barcode=?", {barcode}).toInt(), owner);

        // Only this shift's own receipts are listed; their totals follow.
        auto *orders = form.findChild<QTableWidget *>("grid_regs_orders");
        QStringList numbers;
        for (int row = 0; row < orders->rowCount(); ++row)
            numbers << orders->item(row, 0)->text();
        // Sorted because the row order of the grid is not what is checked here.
        numbers.sort();
        QCOMPARE(numbers, message.isEmpty() ? QStringList({"1", "3"}) : QStringList{"1"});
        // The claimed receipt adds its 300 to the 100 of receipt 1; a scan that claims nothing
        // leaves 100.
        QCOMPARE(text_of(&form, "lbl_total"), message.isEmpty() ? QString("Общий итог: 400") : "Общий итог: 100");
        QCOMPARE(text_of(&form, "Label2"), QString("Процент с товаров: 10%"));
        QCOMPARE(text_of(&form, "Label3"), QString("Процент с услуг: 40%"));
        if (message.isEmpty()) {
            QCOMPARE(text_of(&form, "lbl_services").left(7), QString("Услуги:"));
            // Seven characters of caption and one separator precede the number. The service brings
            // (300 - 50) * 40 % = 100.
            QCOMPARE(text_of(&form, "lbl_services").mid(8).toDouble(), 100.0);
            // The claimed receipt's lines: the material shows its service's sum and name.
            const int row = int(orders->findItems("3", Qt::MatchExactly).first()->row());
            QTest::mouseClick(orders->viewport(), Qt::LeftButton, {},
                              orders->visualItemRect(orders->item(row, 0)).center());
            auto *items = form.findChild<QTableWidget *>("grid_items");
            QCOMPARE(items->rowCount(), 2);
            QCOMPARE(items->item(0, 4)->text(), QString("Услуга"));
            QCOMPARE(items->item(1, 0)->text(), QString("Краска"));
            QCOMPARE(items->item(1, 1)->text().toDouble(), 300.0);
            QCOMPARE(items->item(1, 2)->text(), QString("Стрижка"));
            QCOMPARE(items->item(1, 3)->text(), QString("Общий"));
            QCOMPARE(items->item(1, 4)->text(), QString("Товар"));
            // A rescan finds it already the specialist's.
            QTest::keyClicks(edit, barcode);
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(seam.shown.last().text, QString("Чек с таким штрихкодом уже зарегистрирован на данного сотрудника..."));
        }
    }

    void two_connections_data() { TestDatabase::addKinds(); }
    // The two claims run one after the other on separate connections. The second has to see the
    // owner written by the first and answer other, and the last query confirms that it did not
    // overwrite employeeid. The order needs no lines, since only its barcode and owner matter.
    void two_connections()
    {
        ORDER_FIXTURE_OPEN();
        QVERIFY2(prepare(database, fixture), qPrintable(database.lastError() + fixture.error()));
        QVERIFY(add_order(database, 1, DM_BASE->get_change_id(), QVariant(), "4001"));
        QSqlDatabase second = DM_BASE->ConnectSync("salon_second");
        QVERIFY(second.isOpen());
        QCOMPARE(claim_salon_order(DM_BASE->dbConnect(), "4001", specialist), salon_claim_result::claimed);
        QCOMPARE(claim_salon_order(second, "4001", colleague), salon_claim_result::other);
        TDM_BASE::remove_connection(second);
        QCOMPARE(database.scalar("SELECT employeeid FROM d_order WHERE id=1").toInt(), specialist);
    }
};

KUMBREX_TEST_MAIN(TestSalon)
#include "tst_salon.moc"
