/*
 * Checks how a cashier's action is allowed, refused and recorded. A right is decided by the
 * employee's row in t_employee_front_rights, and without such a row by a password kept as a hash
 * in the point's row; employee codes are looked up by hash in s_employee. TPromptSeam takes the
 * place of the dialogs: answers are queued before the call, and what would have been shown is read
 * from it afterwards. prepare() must run first in a database test, since it creates the tables and
 * sets the session globals the checked code works with. The last tests cover the journal of
 * suspicious actions and the messages to the manager.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QtTest>

namespace {

// Hashes computed apart from the code, with md5sum over the UTF-8 bytes:
//   point:    md5(a7d05c96e2f4b183 + md5(p))
//   employee: q5mrtk27zuvhpa9x + md5(md5(a7d05c96e2f4b183 + md5(p)))
struct hash_vector
{
    // The typed text is UTF-8 and has to be read with fromUtf8, while both hashes are plain ASCII.
    const char *typed, *point, *employee;
};

// Positions matter: hash1234 and employeeCodes() take entry 0, and the cancelled case in
// pointPasswords_data() takes entry 3. The Cyrillic entry fails if the text is hashed in an
// encoding other than UTF-8.
const hash_vector vectors[] = {
    {"1234", "e061091dc380b1cf5979e7365282270b", "q5mrtk27zuvhpa9x4d8d9a7b573ee697062cc1f1a99a6d89"},
    {"0000", "9ab25882119b17f8f17f7c59b6351324", "q5mrtk27zuvhpa9x5f3088b364b5bd39984b415a7324f612"},
    {"9876543210", "a8cfaee109b5b5f3da142302f36dd06c", "q5mrtk27zuvhpa9xb7e3c845bffb36f535794f83e2bef381"},
    {"", "e0fa535d4ee725ad9683405353c6a1cc", "q5mrtk27zuvhpa9x2bddf329170228d1c914b7ef3be8c319"},
    {"пароль7", "9d80cb63bff3eb69c7e45438466506a3", "q5mrtk27zuvhpa9x701087e49043ab8d7c3ca51c43dcbaa3"},
};

const QString hash1234 = QString::fromLatin1(vectors[0].point);
const int test_point = 4;

// Compared whole with the mode of a shown refusal, so the \r\n breaks are part of the expected
// text.
const QString set_password_help =
    "HELP: Для установки пароля нужно: \r\n1) Зайти в \"Личный кабинет\"; \r\n2) На рабочем столе зайти в справочник "
    "\"Торговые точки\" и выбрать нужную торговую точку;\r\n3) Перейти на вкладку пароли и установить нужный пароль.";

}

// Rights of the current employee, the point passwords and employee codes, and the journal of suspicious actions.
class TestRights : public QObject
{
    Q_OBJECT

    // Opens the kind's database with the tables these checks read, the point's row and the order store.
    bool prepare(TestDatabase &database)
    {
        if (!database.applySchema({"s_automated_point", "s_employee", "t_employee_front_rights", "z_strange_actions",
                                   "z_manage_msg", "d_changes"}))
            return false;
        // These globals are set again for each test, so no test depends on what an earlier one
        // left. point_id has to equal the id of the row inserted below, otherwise the lookups of
        // the point's name and passwords find nothing.
        point_id = test_point;
        workplace_id = 2;
        current_emp_id = 17;
        // The password columns are not set here; requiredPasswords() relies on that to mean a
        // point without passwords.
        return database.exec("INSERT INTO s_automated_point (id,name) VALUES (?,?)", {test_point, "Кафе у моря"});
    }

    void setPointPassword(TestDatabase &database, const QString &column, const QVariant &value)
    {
        // A placeholder can stand for a value but not for a column name, so the name is joined
        // into the statement. The value is bound, and an invalid QVariant is stored as NULL.
        QVERIFY2(database.exec("UPDATE s_automated_point SET " + column + "=? WHERE id=?", {value, test_point}),
                 qPrintable(database.lastError()));
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the first test. The one object serves the whole run,
        // because the tests reach it through the global pointer.
        DM_WORK_BASE = new TDM_WORK_BASE();
        register_work_base_slots();
    }

    void cleanupTestCase()
    {
        delete DM_WORK_BASE;
        // Cleared so that nothing running later finds a pointer to the deleted object.
        DM_WORK_BASE = nullptr;
    }

    void hashChains_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("employee");
        // Each vector is repeated for each database kind, and the kind is put into the row name so
        // that a failure tells which server it came from.
        for (const QString &kind : TestDatabase::kinds())
            for (const hash_vector &vector : vectors)
                QTest::newRow(qPrintable(kind + ": \"" + QString::fromUtf8(vector.typed) + "\""))
                    << kind << QString::fromUtf8(vector.typed) << QString::fromLatin1(vector.point)
                    << QString::fromLatin1(vector.employee);
    }

    // The stored hashes of the back office are found from what was typed.
    void hashChains()
    {
        QFETCH(QString, typed);
        QFETCH(QString, point);
        QFETCH(QString, employee);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // The id 31 is what the lookup has to return, as text; "0" is its answer when no employee
        // matches.
        QVERIFY(database.exec("INSERT INTO s_employee (id,password,mark_deleted) VALUES (?,?,0)", {31, employee}));
        QCOMPARE(DM_WORK_BASE->get_pwd_emp_result(typed), QString("31"));
        // One more character gives a different hash, so the same row must no longer be found.
        QCOMPARE(DM_WORK_BASE->get_pwd_emp_result(typed + "1"), QString("0"));

        setPointPassword(database, "pwdDivide", point);
        TPromptSeam seam;
        // Answers are used in the order they are queued: the first call gets the right password,
        // the second gets it with an extra "1".
        seam.queue(TPromptAnswer::typed(typed));
        seam.queue(TPromptAnswer::typed(typed + "1"));
        QVERIFY(DM_WORK_BASE->get_pwd_result("pwdDivide", "\"Разбиение\""));
        // The stored hash has not changed since the call above, so only the typed answer can turn
        // the result to false.
        QVERIFY(!DM_WORK_BASE->get_pwd_result("pwdDivide", "\"Разбиение\""));
        QCOMPARE(seam.shown.size(), 2);
        QCOMPARE(seam.shown[0].kind, QString("keypad"));
        QCOMPARE(seam.shown[0].mode, QString("pwd"));
        QCOMPARE(seam.shown[0].caption, QString("Введите пароль для \"Разбиение\""));
        const QString log = TScreenLog::instance().lines().join('\n');
        QVERIFY(!log.contains(point) && !log.contains(employee));
        // QString::contains() is true for an empty argument, so the check on the typed text is
        // left out for an empty one.
        QVERIFY(typed.isEmpty() || !log.contains(typed));
    }

    void employeeCodes_data() { TestDatabase::addKinds(); }

    // Deleted employees are skipped, the lowest id wins, and the hash is compared exactly even where the server's
    // collation ignores letter case.
    void employeeCodes()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // With this collation a plain comparison in SQL would also accept the capital-letter hash
        // of employee 1, so the test fails if the lookup relies on the server's comparison alone.
        if (kind == "mysql")
            QVERIFY(database.exec("ALTER TABLE s_employee MODIFY password varchar(255) COLLATE utf8mb4_general_ci"));
        const QString hash = QString::fromLatin1(vectors[0].employee);
        // Four candidates for one code: 1 differs in letter case, 3 is deleted, 5 and 9 both
        // match. The answer is 5.
        QVERIFY(database.exec("INSERT INTO s_employee (id,password,mark_deleted) VALUES (1,?,0),(3,?,1),(5,?,0),(9,?,0)",
                              {hash.toUpper(), hash, hash, hash}));
        QCOMPARE(DM_WORK_BASE->get_pwd_emp_result("1234"), QString("5"));
        // Only employee 1 is left undeleted, and the case of its hash still rules it out, so the
        // answer becomes "0".
        QVERIFY(database.exec("UPDATE s_employee SET mark_deleted=1 WHERE id IN (5,9)"));
        QCOMPARE(DM_WORK_BASE->get_pwd_emp_result("1234"), QString("0"));
    }

    void pointPasswords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("typeRight");   // the answer types 1234, else it cancels
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("message");   // the refusal shown, empty when none
        QTest::addColumn<bool>("asked");
        const struct
        {
            const char *name, *column;
            // The states that count as no password are NULL, an empty text and the exact text
            // "Null". "NULL" in capitals is taken for a hash, so the keypad is shown and 1234 does
            // not match it.
            QVariant stored;
            bool typeRight, expected;
            const char *message;
            bool asked;
        } rows[] = {
            {"NULL split goes ahead", "pwdDivide", QVariant(), false, true, "", false},
            {"Null text is no password", "pwdDivide", "Null", false, true, "", false},
            {"empty refund refused", "pwdreturn", "", false, false, "Для возврата необходимо установить пароль!", false},
            {"NULL in capitals is a hash", "pwdDivide", "NULL", true, false, "", true},
            {"hash in capitals never matches", "pwdreturn", hash1234.toUpper(), true, false, "", true},
            {"right password", "pwdreturn", hash1234, true, true, "", true},
            {"cancelled whatever is stored", "pwdreturn", QString::fromLatin1(vectors[3].point), false, false, "",
             true},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                QTest::newRow(qPrintable(kind + ": " + row.name))
                    << kind << QString(row.column) << row.stored << row.typeRight << row.expected
                    << QString::fromUtf8(row.message) << row.asked;
    }

    void pointPasswords()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(bool, typeRight);
        QFETCH(bool, expected);
        QFETCH(QString, message);
        QFETCH(bool, asked);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        setPointPassword(database, column, stored);
        TPromptSeam seam;
        // An answer is queued even where no question is expected, so a prompt opened by mistake
        // would be answered and then be caught by the check of seam.shown.
        seam.queue(typeRight ? TPromptAnswer::typed("1234") : TPromptAnswer::no());
        QCOMPARE(DM_WORK_BASE->get_pwd_result(column, "\"Возврат\""), expected);
        // The keypad appears exactly when the column counts as filled, so both functions have to
        // agree on what an empty password is.
        QCOMPARE(is_point_password_empty(column), !asked);
        if (!message.isEmpty()) {
            QCOMPARE(seam.shown.size(), 1);
            QCOMPARE(seam.shown[0].kind, QString("message"));
            QCOMPARE(seam.shown[0].text, message);
            // For a message the mode field carries the help text, whereas for a keypad it holds
            // "pwd".
            QCOMPARE(seam.shown[0].mode, set_password_help);
        } else {
            // A wrong password also leaves the count at 1: the keypad was shown, and no message
            // follows it.
            QCOMPARE(seam.shown.size(), asked ? 1 : 0);
        }
    }

    void rights_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("granted");   // the employee's can_discount; invalid: no rights row
        QTest::addColumn<QVariant>("stored");    // the point's pwdDiscount
        QTest::addColumn<QString>("pwdType");
        QTest::addColumn<bool>("typeRight");     // the keypad answers 1234, else it cancels
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("shown");      // "" nothing, "keypad", or the message text
        const struct
        {
            const char *name;
            // A rights row settles the matter without the password: 1 grants although the keypad
            // would cancel, while 0 and -1 refuse although the right password is queued. The -1
            // case guards against a test for any nonzero value. The point's password counts only
            // when the employee has no row.
            QVariant granted, stored;
            const char *pwdType;
            bool typeRight, expected;
            const char *shown;
        } rows[] = {
            {"row grants", 1, hash1234, "pwdDiscount", false, true, ""},
            {"row withholds, no password offered", 0, hash1234, "pwdDiscount", true, false, "Нет прав!"},
            {"row below zero withholds", -1, QVariant(), "pwdDiscount", true, false, "Нет прав!"},
            {"no row, no password wanted", QVariant(), QVariant(), "", false, true, ""},
            {"no row, right point password", QVariant(), hash1234, "pwdDiscount", true, true, "keypad"},
            {"no row, prompt cancelled", QVariant(), hash1234, "pwdDiscount", false, false, "keypad"},
            {"no row, no point password", QVariant(), QVariant(), "pwdDiscount", true, false,
             "Для скидки необходимо установить пароль!"},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                QTest::newRow(qPrintable(kind + ": " + row.name)) << kind << row.granted << row.stored
                                                                  << QString(row.pwdType) << row.typeRight
                                                                  << row.expected << QString::fromUtf8(row.shown);
    }

    void rights()
    {
        QFETCH(QVariant, granted);
        QFETCH(QVariant, stored);
        QFETCH(QString, pwdType);
        QFETCH(bool, typeRight);
        QFETCH(bool, expected);
        QFETCH(QString, shown);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // An invalid value means that no row is inserted, which differs from a row that withholds
        // the right: only the former leads on to the point's password.
        if (granted.isValid())
            QVERIFY(database.exec("INSERT INTO t_employee_front_rights (id,empid,can_discount) VALUES (1,?,?)",
                                  {current_emp_id, granted}));
        // The column is filled from the test row even when pwdType is empty; in that case the
        // stored value is NULL as well.
        setPointPassword(database, "pwdDiscount", stored);
        TPromptSeam seam;
        seam.queue(typeRight ? TPromptAnswer::typed("1234") : TPromptAnswer::no());
        const QString title = pwdType.isEmpty() ? QString() : QString("\"Скидки\"");
        QCOMPARE(check_front_right("can_discount", pwdType, title), expected);
        QCOMPARE(seam.shown.size(), shown.isEmpty() ? 0 : 1);
        if (shown == "keypad")
            QCOMPARE(seam.shown[0].caption, QString("Введите пароль для \"Скидки\""));
        else if (!shown.isEmpty())
            QCOMPARE(seam.shown[0].text, shown);
        // has_access() looks at the rights row alone. With no row and the right point password,
        // check_front_right() gives true while has_access() still gives false.
        QCOMPARE(DM_BASE->has_access(current_emp_id, "can_discount"), granted == QVariant(1));
    }

    void requiredPasswords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("pwdType");
        QTest::addColumn<QString>("message");
        // Each row holds the right, the password column and the refusal. An empty refusal means
        // that the feature goes ahead without a password, as the last three do.
        const char *rows[][3] = {
            {"can_unblock_order", "pwdorderunlock", "Для разблокировки счета необходимо установить пароль!"},
            {"can_refuse_row", "pwdrefuse", "Для отказа позиции в счете необходимо установить пароль!"},
            {"can_discount", "pwdDiscount", "Для скидки необходимо установить пароль!"},
            {"can_return", "pwdreturn", "Для возврата необходимо установить пароль!"},
            {"view_remainder_report", "pwdReportRemains",
             "Для просмотра отчета об \"остатках\", необходимо установить пароль!"},
            {"view_material_report", "pwdReportMaterial",
             "Для просмотра отчета \"материальная ведомость\", необходимо установить пароль!"},
            {"can_div_order", "pwdDivide", ""},
            {"can_stop_list", "pwdStopList", ""},
            {"view_total_report", "pwdReportItogoviyReport", ""},
        };
        for (const QString &kind : TestDatabase::kinds())
            for (const auto &row : rows)
                QTest::newRow(qPrintable(kind + ": " + row[1]))
                    << kind << QString(row[0]) << QString(row[1]) << QString::fromUtf8(row[2]);
    }

    // Without a rights row and without a point password, six features are refused and the others go ahead.
    void requiredPasswords()
    {
        QFETCH(QString, right);
        QFETCH(QString, pwdType);
        QFETCH(QString, message);
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // No answer is queued, because without a stored password the call either shows a refusal
        // or goes ahead, and neither opens the keypad.
        TPromptSeam seam;
        // The empty message doubles as the expected result: no refusal text means the right is
        // given.
        QCOMPARE(check_front_right(right, pwdType, "\"Раздел\""), message.isEmpty());
        QCOMPARE(seam.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(seam.shown[0].text, message);
            QCOMPARE(seam.shown[0].mode, set_password_help);
        }
    }

    void unknownColumns_data() { TestDatabase::addKinds(); }

    // Columns outside the fixed sets never reach a statement.
    void unknownColumns()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, check_front_right("id=id OR 1", "", ""));
        // A column name cannot be bound as a value, so it has to be rejected before the statement
        // is built. "name" is a real column of the point's table, as "empid" below is of the
        // rights table, so checking that a column exists would not be enough; only listed names
        // may pass.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DM_WORK_BASE->get_pwd_result("name", "\"x\""));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, is_point_password_empty("pwdorderunlock FROM x"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DM_BASE->has_access(1, "empid"));
    }

    void strangeActions_data() { TestDatabase::addKinds(); }

    // Codes above 1 follow only orders that were unlocked; codes 1 and 11 are always recorded.
    void strangeActions()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // An open shift of this point gives get_change_id() something to find; its id is expected
        // in each recorded row.
        QVERIFY(database.exec("INSERT INTO d_changes (idautomated_point,closed) VALUES (?,0)", {test_point}));
        const int shift = DM_BASE->get_change_id();
        QVERIFY(shift > 0);
        TPromptSeam seam;

        // Order 10 has not been unlocked yet, so its discount leaves no row.
        add_strange_action(sa_discount, 10, 0, 150.5);
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM z_strange_actions").toInt(), 0);
        // The unlock is recorded and also marks order 10 for what follows, so the same kind of
        // discount is now stored. Order 11 was never unlocked, so its refusal is dropped. The
        // change of base has code 11 and is stored although it names no order.
        add_strange_action(sa_unlock, 10, 0, 150.5);
        add_strange_action(sa_discount, 10, 3, 120.25);
        add_strange_action(sa_refuse, 11, 4, 80);
        add_strange_action(sa_new_base, 0, 0, 0);

        QSqlQuery query(database.db());
        QVERIFY(query.exec("SELECT descr,orderid,itemid,order_value,action,change_id,empid,dt,idlink "
                           "FROM z_strange_actions ORDER BY id"));
        // Values are in the order of the first five selected columns. The shift, employee, time
        // and idlink are the same kind of check for each row and are made in the loop.
        const QList<QVariantList> expected = {{"Разблокировка", 10, 0, 150.5, 1}, {"Скидка", 10, 3, 120.25, 3},
                                              {"Смена БД", 0, 0, 0.0, 11}};
        for (const QVariantList &row : expected) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), row[0].toString());
            QCOMPARE(query.value(1).toInt(), row[1].toInt());
            QCOMPARE(query.value(2).toInt(), row[2].toInt());
            // 150.5 and 120.25 have exact binary forms, so the comparison does not hinge on
            // rounding.
            QCOMPARE(query.value(3).toDouble(), row[3].toDouble());
            QCOMPARE(query.value(4).toInt(), row[4].toInt());
            QCOMPARE(query.value(5).toInt(), shift);
            QCOMPARE(query.value(6).toInt(), current_emp_id);
            QVERIFY(!query.value(7).isNull());
            QVERIFY(query.value(8).isNull());
        }
        // Shows that exactly three rows exist, so neither the early discount nor the refusal on
        // order 11 was written later.
        QVERIFY(!query.next());
        // Recording is silent: the cashier gets no message or question that would reveal it.
        QVERIFY(seam.shown.isEmpty());
    }

    void managerMessages_data() { TestDatabase::addKinds(); }

    // A message carries the point's name ("<LOST>" without its row) and the shift, 0 when there is none.
    void managerMessages()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY2(prepare(database), qPrintable(database.lastError()));
        // Sent while the point's row exists but no shift does, so the name is filled in and the
        // shift is 0.
        DM_WORK_BASE->addNewManageMsg("Открытие смены - Анна - 05.03.2026 09:07:03");
        QVERIFY(database.exec("INSERT INTO d_changes (idautomated_point,closed) VALUES (?,0)", {test_point}));
        // The point's row goes while the shift stays, which reverses the first case. The name has
        // to be read again for each message, since one remembered from the first would hide the
        // missing row.
        QVERIFY(database.exec("DELETE FROM s_automated_point"));
        DM_WORK_BASE->addNewManageMsg("Закрытие смены");

        QSqlQuery query(database.db());
        QVERIFY(query.exec("SELECT workplace_id,change_id,title_msg,msg,dt,idlink FROM z_manage_msg ORDER BY id"));
        QVERIFY(query.next());
        // The 2 is the workplace_id set in prepare().
        QCOMPARE(query.value(0).toInt(), 2);
        QCOMPARE(query.value(1).toInt(), 0);
        QCOMPARE(query.value(2).toString(), QString("Кафе у моря"));
        // The text is stored as given, with the date inside it left untouched.
        QCOMPARE(query.value(3).toString(), QString("Открытие смены - Анна - 05.03.2026 09:07:03"));
        QVERIFY(!query.value(4).isNull());
        QVERIFY(query.value(5).isNull());
        QVERIFY(query.next());
        // The shift is still open, so asking for its id now gives the same one the message was
        // stored with.
        QCOMPARE(query.value(1).toInt(), DM_BASE->get_change_id());
        QCOMPARE(query.value(2).toString(), QString("<LOST>"));
        QVERIFY(!query.next());
    }
};

KUMBREX_TEST_MAIN(TestRights)
#include "tst_rights.moc"
