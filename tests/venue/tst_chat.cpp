/*
 * Drives the chat window over a seeded database and an emulated back office, checking both what
 * the window shows and what reaches the chat table. Each test fills the tables, signs in, opens
 * the window through its global entry point and then works the widgets by object name. Prompts and
 * the opened form are recorded by a seam instead of being shown to a person. The database must be
 * filled and connected before the sign-in, and the sign-in must precede the window. The form is
 * held in a global pointer, so it is deleted after every test row.
 */
#include "BackofficeTest.h"
#include "PromptMessages.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/RegistrySettings.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/PromptSeam.h"
#include "venue/U_FM_CHAT.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Key under which the emulator logs the posted messages and under which a fault is set; sign-in
// and download use other paths, so they do not disturb the counts.
const QString chat_path = QStringLiteral("/front/php_local/chat.php");
constexpr int here = 101;
constexpr int second = 102;

// Points 101 (this one) and 102, the user 7 Айгуль; the deleted user and the non-user stay out of the tree.
// Unread for this point: one from point 102 and one from the account; the rest is read or meant for others.
bool prepare_chat(TestDatabase &database)
{
    if (!database.applySchema({"chat", "s_automated_point", "s_employee"}))
        return false;
    // Eight placeholders, so each message row below must bind eight values in this column order;
    // an empty QVariant binds NULL for a side that is not used.
    const QString message = "INSERT INTO chat (id,from_ap,to_ap,from_employee,to_employee,msg,dt,viewed) "
                            "VALUES (?,?,?,?,?,?,?,?)";
    // Message 4 has NULL in viewed and still counts as unread, while message 5 goes to point 103
    // and must not raise the count of point 102. Message 3 has a higher id than message 1 but an
    // earlier time, which shows whether the conversation is ordered by time.
    const QList<std::pair<QString, QVariantList>> rows = {
        {"INSERT INTO s_automated_point (id,name) VALUES (?,?),(?,?)", {here, "Кафе Демо", second, "Кафе Демо 2"}},
        {"INSERT INTO s_employee (id,name,isuser,mark_deleted) VALUES (7,'Айгуль',1,0),(8,'Уволенный',1,1),"
         "(9,'Гость',0,0)",
         {}},
        {message, {1, second, here, QVariant(), QVariant(), "<b>Привет</b>", "2026-03-05 09:00:00", 0}},
        {message, {2, here, second, QVariant(), QVariant(), "Здравствуйте", "2026-03-05 09:05:00", 1}},
        {message, {3, second, here, QVariant(), QVariant(), "Вчерашнее", "2026-03-04 09:00:00", 1}},
        {message, {4, QVariant(), here, -3, QVariant(), "От аккаунта", "2026-03-05 08:00:00", QVariant()}},
        {message, {5, second, 103, QVariant(), QVariant(), "Не нам", "2026-03-05 08:00:00", 0}},
    };
    // Stops at the first failing statement, so lastError() still describes it when the test
    // reports it.
    for (const auto &[statement, values] : rows)
        if (!database.exec(statement, values))
            return false;
    // Process-wide identity of this point. It has to be set before the window opens: the tests
    // expect it in the title and as ap_from=101 in the posted fields.
    point_id = here;
    point_name = "Кафе Демо";
    return true;
}

// Flattens the two-level tree into one list, with contacts indented by two spaces under their
// group. The tests index into it: with the seeded rows, 2 is the second point and 4 is the
// account.
QStringList captions(QTreeWidget *tree)
{
    QStringList texts;
    for (int root = 0; root < tree->topLevelItemCount(); ++root) {
        QTreeWidgetItem *group = tree->topLevelItem(root);
        texts << group->text(0);
        for (int child = 0; child < group->childCount(); ++child)
            texts << "  " + group->child(child)->text(0);
    }
    return texts;
}

// Matches by prefix because an unread count is appended to the caption: "Кафе Демо 2" finds "Кафе
// Демо 2(1)" as well as the bare name. A shorter name such as "Кафе Демо" would match both points
// and give the first. The search is recursive since contacts sit below the groups; nullptr when
// nothing matches.
QTreeWidgetItem *contact(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Each line of the conversation with its colour as "#rrggbb|text".
QStringList coloured_lines(QTextEdit *memo)
{
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QList<QTextLayout::FormatRange> formats = block.textFormats();
        // Only the first format of a line is read, so a line is taken to have one colour. An empty
        // line has no format and comes out as "|".
        const QString colour = formats.isEmpty() ? QString() : formats.first().format.foreground().color().name();
        lines << colour + "|" + block.text();
    }
    return lines;
}

}

class TestChat : public TBackofficeTest
{
    Q_OBJECT

    bool sign_in()
    {
        // The credentials go into the settings first, because auth() is given only the connection
        // and no login or password.
        set_registry_value("login", TestBackoffice::demoLogin());
        set_registry_value("pass", TestBackoffice::demoPassword());
        return DM_HTTP->auth(DM_BASE->dbConnect());
    }

    // The chat over the prepared database, signed in; nullptr when it did not open.
    TFM_CHAT *open_chat(TestDatabase &database, TPromptSeam &seam)
    {
        // The order matters: sign_in() passes the database connection on, so the tables are
        // prepared first, and a failed preparation skips the sign-in.
        if (!prepare_chat(database) || !sign_in())
            return nullptr;
        show_chat_form();
        // Exactly one recorded entry of kind "form" is accepted, so a message raised on the way
        // also counts as a failed opening.
        return seam.shown.size() == 1 && seam.shown.first().kind == "form" ? FM_CHAT : nullptr;
    }

private slots:
    void init() { QVERIFY(backoffice.reset()); }
    void cleanup()
    {
        // Deleting a null pointer is harmless, so this also serves rows where no window was
        // created. The reset to null keeps the next row from meeting a dangling pointer.
        delete FM_CHAT;
        FM_CHAT = nullptr;
        TestBackoffice::forgetSignIn();
    }

    // The tree with unread counts; opening a conversation shows it in colours, marks it read and drops the count;
    // a row written locally shows at the next poll.
    void conversation_data() { TestDatabase::addKinds(); }
    void conversation()
    {
        TEST_DATABASE_OPEN(database);
        TPromptSeam seam;
        TFM_CHAT *chat = open_chat(database, seam);
        QVERIFY2(chat, qPrintable(database.lastError()));
        QCOMPARE(chat->windowTitle(), QString("Сеанс: Кафе Демо"));
        // isHidden() reports the panel's own flag, whereas isVisible() would also depend on its
        // parents being shown. The panel stays hidden until a contact is chosen.
        QVERIFY(chat->findChild<QFrame *>("Panel2")->isHidden());
        auto *tree = chat->findChild<QTreeWidget *>("cl_list");
        QCOMPARE(captions(tree), (QStringList{"Торговые точки", "  Кафе Демо", "  Кафе Демо 2(1)", "Сотрудники",
                                              "  [Аккаунт](1)", "  Айгуль"}));

        // Changing the current item is what opens the conversation; no click is needed.
        tree->setCurrentItem(contact(tree, "Кафе Демо 2"));
        auto *memo = chat->findChild<QTextEdit *>("memo1");
        // Each message takes a header, its text and an empty line. Incoming headers are blue and
        // carry the sender, the point's own are grey with the time alone. The markup in
        // "<b>Привет</b>" must appear literally, so the text has to be inserted as plain text.
        QCOMPARE(coloured_lines(memo),
                 (QStringList{"#0000ff|[Кафе Демо 2]  [2026-03-04 09:00:00]", "#000000|Вчерашнее", "|",
                              "#0000ff|[Кафе Демо 2]  [2026-03-05 09:00:00]", "#000000|<b>Привет</b>", "|",
                              "#808080|[2026-03-05 09:05:00]", "#000000|Здравствуйте", "|"}));
        QCOMPARE(chat->findChild<QLabel *>("Label1")->text(), QString("Кафе Демо 2"));
        // Three rows start unread (1, 4 and 5). Opening point 102 marks only message 1, leaving
        // the account's message and the one for point 103.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM chat WHERE COALESCE(viewed,0)=0").toInt(), 2);
        QVERIFY(!chat->findChild<QFrame *>("Panel2")->isHidden());

        QVERIFY(database.exec("INSERT INTO chat (id,from_ap,to_ap,msg,dt,viewed) VALUES (6,?,?,'Новое',?,0)",
                              {second, here, "2026-03-05 10:00:00"}));
        // The poll is called directly, so the test does not wait for the timer's interval.
        chat->Timer1Timer();
        QVERIFY(memo->toPlainText().contains("Новое"));
        QCOMPARE(database.scalar("SELECT viewed FROM chat WHERE id=6").toInt(), 1);
        // The new message belongs to the open conversation, so the same poll marks it read and no
        // "(1)" returns. The refresh must also keep the selection, which the next check covers.
        QCOMPARE(captions(tree).at(2), QString("  Кафе Демо 2"));
        QCOMPARE(tree->currentItem()->text(0), QString("Кафе Демо 2"));

        // A group heading is not a contact, so choosing it hides the panel again.
        tree->setCurrentItem(tree->topLevelItem(1));
        QVERIFY(chat->findChild<QFrame *>("Panel2")->isHidden());
        tree->setCurrentItem(contact(tree, "[Аккаунт]"));
        // The header wraps the contact's name in brackets, and this name already has its own,
        // hence the doubled pair. The final line break comes from the empty line after each
        // message.
        QCOMPARE(memo->toPlainText(), QString("[[Аккаунт]]  [2026-03-05 08:00:00]\nОт аккаунта\n"));
        QCOMPARE(captions(tree).at(4), QString("  [Аккаунт]"));
    }

    // The fields go in order; only an answer with the message's id stores it and clears the input.
    void send_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // The fault and value columns are passed to setFault(); an empty fault lets the emulator's
        // own script answer.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("stored");
        const QString text = "msg=Два ящика\nводы";
        const QStringList none;
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "to a point")
                << "Кафе Демо 2" << "" << "" << QStringList{"opearation=send", "ap_from=101", "ap_to=102", text}
                << true;
            // The recipient decides the field name: points go out as ap_to, while the account and
            // employees go out as emp_to, the account with id -3.
            TestDatabase::newRow(kind, "to the account")
                << "[Аккаунт]" << "" << "" << QStringList{"opearation=send", "ap_from=101", "emp_to=-3", text}
                << true;
            TestDatabase::newRow(kind, "to an employee")
                << "Айгуль" << "" << "" << QStringList{"opearation=send", "ap_from=101", "emp_to=7", text} << true;
            // The failing rows leave the field list empty, because the fields are compared only
            // when the message is stored.
            TestDatabase::newRow(kind, "error answer")
                << "Кафе Демо 2" << "answer" << "{\"type\":\"error\"}" << none << false;
            TestDatabase::newRow(kind, "server error") << "Кафе Демо 2" << "status" << "500" << none << false;
            TestDatabase::newRow(kind, "broken body") << "Кафе Демо 2" << "garbage" << "" << none << false;
            TestDatabase::newRow(kind, "answer without id")
                << "[Аккаунт]" << "answer" << "{\"type\":\"ok\",\"id\":\"\"}" << none << false;
        }
    }
    void send()
    {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        QFETCH(QString, value);
        QFETCH(QStringList, fields);
        QFETCH(bool, stored);
        TEST_DATABASE_OPEN(database);
        TPromptSeam seam;
        TFM_CHAT *chat = open_chat(database, seam);
        QVERIFY2(chat, qPrintable(database.lastError()));
        auto *tree = chat->findChild<QTreeWidget *>("cl_list");
        tree->setCurrentItem(contact(tree, name));
        auto *input = chat->findChild<QPlainTextEdit *>("Memo2");
        auto *memo = chat->findChild<QTextEdit *>("memo1");
        // The first click comes with an empty input and must post nothing.
        chat->findChild<QPushButton *>("btn_send")->click();
        QVERIFY(backoffice.requests(chat_path).isEmpty());
        input->setPlainText("Два ящика\nводы");
        if (!fault.isEmpty())
            QVERIFY(backoffice.setFault(chat_path, fault, value));
        const int before = database.scalar("SELECT COUNT(*) FROM chat").toInt();
        chat->findChild<QPushButton *>("btn_send")->click();
        const QList<TestBackoffice::Request> sent = backoffice.requests(chat_path);
        // One request is expected in the failing rows too, so a bad answer must not lead to a
        // second post.
        QCOMPARE(sent.size(), 1);
        if (stored) {
            QStringList posted;
            // Joins the fields in the order they were sent, so the comparison below also fails on
            // a changed order.
            for (const auto &[field, text] : sent.first().fields)
                posted << field + "=" + text;
            QCOMPARE(posted, fields);
            QCOMPARE(database.scalar("SELECT COUNT(*) FROM chat").toInt(), before + 1);
            QCOMPARE(database.scalar("SELECT msg FROM chat WHERE id=(SELECT MAX(id) FROM chat)").toString(),
                     QString("Два ящика\nводы"));
            // Under the back office's id (after its demo messages) and its time.
            QVERIFY(database.scalar("SELECT MAX(id) FROM chat").toInt() > 4401);
            // The two kinds of database may render the time differently. The first 19 characters
            // with "T" replaced reduce "2026-03-05T10:00:00.000" to "2026-03-05 10:00:00", which
            // the format can parse.
            const QString dt = database.scalar("SELECT dt FROM chat WHERE id=(SELECT MAX(id) FROM chat)").toString();
            QVERIFY(QDateTime::fromString(dt.left(19).replace('T', ' '), "yyyy-MM-dd hh:mm:ss").isValid());
            // The back office holds it under that id, for the download to bring back.
            const QString id = database.scalar("SELECT MAX(id) FROM chat").toString();
            // The downloaded row is recognised by its id between a line break and a semicolon, so
            // a longer id that merely ends in the same digits does not match.
            const QString download =
                DM_HTTP->postQuery("/front/php_local/getDataToLocal.php", {"type=chat", "syncDt="}, 10000);
            QVERIFY2(download.contains("\n" + id + ";") && download.contains("Два ящика"), qPrintable(download));
            QVERIFY(input->toPlainText().isEmpty());
            QVERIFY(memo->toPlainText().contains("Два ящика\nводы"));
            QVERIFY(!memo->toPlainText().contains("Сообщение не было отправлено..."));
        } else {
            // On failure no row is added and the typed text stays in the input, so it can be sent
            // again; the notice is the last thing in the conversation.
            QCOMPARE(database.scalar("SELECT COUNT(*) FROM chat").toInt(), before);
            QCOMPARE(input->toPlainText(), QString("Два ящика\nводы"));
            QVERIFY(memo->toPlainText().endsWith("Сообщение не было отправлено..."));
        }
    }

    // Without a sign-in or the internet the window does not open.
    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in") << "sign-in" << "Не удалось авторизоваться повторите попытку!";
        QTest::newRow("internet") << "internet" << "Отсутствует интеренет соединение...";
    }
    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        TEST_DATABASE(database, "sqlite");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        QVERIFY2(prepare_chat(database), qPrintable(database.lastError()));
        if (failure == "sign-in") {
            QVERIFY(backoffice.resetSignedOut());
        } else {
            // The sign-in has to succeed here, otherwise its message would come up instead of the
            // one about the connection.
            QVERIFY(sign_in());
            QVERIFY(backoffice.setFault("/front/php_local/inet_status.php", "status", "500"));
        }
        // Created after the set-up, so it records only what opening the window raises.
        TPromptSeam seam;
        show_chat_form();
        QCOMPARE(prompt_messages(seam), QStringList{message});
        // Both outcomes are accepted: no form was created, or one exists but is hidden.
        QVERIFY(!FM_CHAT || FM_CHAT->isHidden());
    }
};

KUMBREX_TEST_MAIN(TestChat)
#include "tst_chat.moc"
