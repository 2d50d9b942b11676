/*
 * Exercises the hot key layer: Qt keys become numeric codes, form and code select a row in
 * c_key_bindings, and the action named there is called on the window registered for that form.
 * TestSalesWindow counts its slot calls, so a test can compare the action name returned with what
 * actually ran. A database test first creates the table with prepare(), then fills it through
 * bind() or the default bindings, before it looks up a key. The _data() functions supply the rows
 * for the test of the same name.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/database/U_DM_BASE.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/base/kumbrexLogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest>

#include <stdexcept>

// A window that offers hot keys the way the system's screens do: its key handler asks for the binding.
class TestSalesWindow : public QWidget
{
    Q_OBJECT
public:
    // run_key_binding() receives a form name, not a window, so this registration is what lets it
    // reach the instance.
    TestSalesWindow() { register_form_window("sales_form", this); }

    int pays = 0;
    int fails = 0;
    // Result of the latest key press: empty when the key has no binding, but filled when a bound
    // name could not be called.
    QString lastAction;

public slots:
    void btn_payClick() { ++pays; }
    void btn_failClick()
    {
        // Counted before the throw, so a test can see that the slot was entered although it never
        // returns normally.
        ++fails;
        throw std::runtime_error("касса недоступна");
    }

signals:
    // Qt's meta-object can invoke signals by name as well as slots; this one lets dispatch() check
    // that a binding cannot emit it.
    void btn_exitClick();

protected:
    // QTest::keyClick delivers the event synchronously, so lastAction is already set when keyClick
    // returns.
    void keyPressEvent(QKeyEvent *event) override { lastAction = run_key_binding("sales_form", windows_key_code(event)); }
};

class TestHotKeys : public QObject
{
    Q_OBJECT

    bool prepare(TestDatabase &database)
    {
        return database.applySchema({"c_key_bindings"});
    }

    bool bind(TestDatabase &database, const QString &form, int code, const QString &action)
    {
        // The code is stored as text, 13 becoming "13", while run_key_binding() takes it as an
        // int.
        return database.exec("INSERT INTO c_key_bindings (key_name,key_value,key_system,form,action) VALUES (?,?,?,?,?)",
                             {"Проба", "KEY", QString::number(code), form, action});
    }

private slots:
    void keyCodes_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("code");
        const struct
        {
            const char *name;
            int qtKey;
            // Tells apart keys that share one Qt key: Key_7 gives 55 on the main row and 103 on
            // the keypad, Key_Minus gives 189 and 109.
            bool keypad;
            // 0 stands for a key without a code, as in the volume key row.
            int code;
        } rows[] = {
            {"Return", Qt::Key_Return, false, 13}, {"keypad Enter", Qt::Key_Enter, true, 13},
            {"Escape", Qt::Key_Escape, false, 27}, {"Backspace", Qt::Key_Backspace, false, 8},
            {"Shift", Qt::Key_Shift, false, 16},   {"Home", Qt::Key_Home, false, 36},
            {"Insert", Qt::Key_Insert, false, 45}, {"Delete", Qt::Key_Delete, false, 46},
            {"F1", Qt::Key_F1, false, 112},        {"F6", Qt::Key_F6, false, 117},
            {"F24", Qt::Key_F24, false, 135},      {"digit 7", Qt::Key_7, false, 55},
            {"keypad 7", Qt::Key_7, true, 103},    {"letter Q", Qt::Key_Q, false, 81},
            {"keypad minus", Qt::Key_Minus, true, 109}, {"minus", Qt::Key_Minus, false, 189},
            {"Num Lock", Qt::Key_NumLock, true, 144}, {"no code", Qt::Key_VolumeUp, false, 0},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.qtKey << row.keypad << row.code;
    }

    void keyCodes()
    {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        QFETCH(int, code);
        QCOMPARE(windows_key_code(qtKey, keypad), code);
    }

    void dispatch_data() { TestDatabase::addKinds(); }

    // A bound key runs its slot once; the first binding wins; unknown names, signals, unbound keys and the table
    // picker's form call nothing; an error in the slot stays inside the dispatcher.
    void dispatch()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QVERIFY(bind(database, "sales_form", 13, "btn_payClick"));
        QVERIFY(bind(database, "sales_form", 13, "btn_failClick"));
        QVERIFY(bind(database, "sales_form", 114, "btn_payClik"));
        QVERIFY(bind(database, "sales_form", 27, "btn_exitClick"));
        QVERIFY(bind(database, "sales_form", 46, "btn_failClick"));
        QVERIFY(bind(database, "object_form", 13, "btn_payClick"));

        TestSalesWindow window;
        // The same window also answers for object_form, so a callable slot exists there and an
        // unchanged counter shows that the form itself is skipped.
        register_form_window("object_form", &window);
        QSignalSpy exits(&window, &TestSalesWindow::btn_exitClick);

        // Keypad Enter is a different Qt key from Return but yields the same code 13, so it finds
        // the rows bound to 13.
        QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(window.lastAction, QString("btn_payClick"));
        QCOMPARE(window.pays, 1);
        QCOMPARE(window.fails, 0);

        // Taken after the successful call, so the later comparison shows that the cases which call
        // nothing also log nothing.
        const qsizetype logLines = TScreenLog::instance().lines().size();
        QTest::keyClick(&window, Qt::Key_F3);
        QCOMPARE(window.lastAction, QString("btn_payClik"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(exits.count(), 0);
        QTest::keyClick(&window, Qt::Key_F9);
        QCOMPARE(window.lastAction, QString());
        // Called directly because the window's key handler asks for sales_form only.
        QCOMPARE(run_key_binding("object_form", 13), QString("btn_payClick"));
        QCOMPARE(window.pays, 1);
        QCOMPARE(TScreenLog::instance().lines().size(), logLines);

        // The slot throws inside a Qt event handler, which exceptions must not leave; the
        // dispatcher catches it and logs the action name with the exception text.
        QTest::keyClick(&window, Qt::Key_Delete);
        QCOMPARE(window.lastAction, QString("btn_failClick"));
        QCOMPARE(window.fails, 1);
        QVERIFY(TScreenLog::instance().lines().last().endsWith(
            "Ошибка при вызове процедуры \"btn_failClick\" (внутренний вызов)...\nкасса недоступна"));
    }

    void forgottenWindow_data() { TestDatabase::addKinds(); }

    // A window that is gone is no longer called.
    void forgottenWindow()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QVERIFY(bind(database, "sales_form", 13, "btn_payClick"));
        // The constructor registers the window and it is destroyed at once. Nothing here
        // unregisters it, so the registry has to notice the destruction itself.
        delete new TestSalesWindow;
        QCOMPARE(registered_form_window("sales_form"), nullptr);
        // The row still exists, so its action is returned even though there is no window to call
        // it on.
        QCOMPARE(run_key_binding("sales_form", 13), QString("btn_payClick"));
    }

    void defaults_data() { TestDatabase::addKinds(); }

    // An empty table gets the default bindings, each naming the key it binds; a table with bindings is kept.
    void defaults()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        set_default_hot_keys_when_empty();

        const QHash<QString, int> key_codes = {{"ENTER", 13}, {"ESC", 27}, {"BACKSPACE", 8}, {"HOME", 36},
                                               {"DEL", 46},   {"INS", 45}, {"SHIFT", 16},    {"F1", 112},
                                               {"F2", 113},   {"F3", 114}, {"F4", 115},      {"F5", 116}};
        QSqlQuery query(database.db());
        // The checks below address rows by position, so the order by id is needed.
        QVERIFY(query.exec("SELECT key_name,key_value,key_system,form,action FROM c_key_bindings ORDER BY id"));
        QStringList rows;
        while (query.next()) {
            // A key name such as "F3" is looked up as 114 and compared with the stored text. A
            // name outside the map becomes -1 and so does not match a real code.
            QCOMPARE(query.value(2).toString(), QString::number(key_codes.value(query.value(1).toString(), -1)));
            rows << query.value(3).toString() + " " + query.value(1).toString() + " " + query.value(4).toString();
        }
        QCOMPARE(rows.size(), 27);
        QCOMPARE(rows.first(), QString("sales_form ENTER btn_payClick"));
        QCOMPARE(rows[17], QString("sales_form SHIFT gridListMenuDblClickCell"));
        QCOMPARE(rows[24], QString("waiter_form F3 btn_show_order_ofClick"));
        QCOMPARE(rows.last(), QString("employee_form ESC btn_closeClick"));
        QCOMPARE(database.scalar("SELECT key_name FROM c_key_bindings WHERE form='pay_form' AND key_system='45'")
                     .toString(),
                 QString("Оплатить суммой без сдачи"));

        // Five cash_form rows remain, so the table is not empty and the second call must leave the
        // count at 5 instead of restoring the other forms.
        QVERIFY(database.exec("DELETE FROM c_key_bindings WHERE form<>'cash_form'"));
        set_default_hot_keys_when_empty();
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM c_key_bindings").toInt(), 5);
    }
};

// The Q_OBJECT classes are defined in this source file, so the moc output has to be included after
// them.
KUMBREX_TEST_MAIN(TestHotKeys)
#include "tst_hot_keys.moc"
