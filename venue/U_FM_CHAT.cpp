/*
 * Shows a contact tree beside the open conversation and keeps both in step with the local chat
 * store. Choosing a contact sets contact_id and group_id, which sending, polling and tree
 * rebuilding all work from; a contact_id of 0 means that no conversation is open. A sent message
 * goes to the back office first, then into the store, and the conversation is redrawn from there.
 * The timer compares the store's row count with the last one seen and redraws only on a change.
 * show_chat_form creates the window once and calls prepare before each showing.
 */
#include "venue/U_FM_CHAT.h"

#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "venue/ChatStore.h"
#include "venue/HallMapStyle.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TFM_CHAT *FM_CHAT = nullptr;

namespace {

// The plain name is kept apart from the shown text, because that text may carry an unread count.
constexpr int name_role = Qt::UserRole + 1;
const QString not_sent = QStringLiteral("Сообщение не было отправлено...");

// A contact "Anna" with 3 unread messages is shown as "Anna(3)", and with none as "Anna".
QString caption(const chat_contact &contact)
{
    return contact.unread > 0 ? contact.name + "(" + QString::number(contact.unread) + ")" : contact.name;
}

QTreeWidgetItem *node(QTreeWidgetItem *parent, int id, const QString &name, const QString &shown)
{
    auto *item = new QTreeWidgetItem(parent, {shown});
    item->setData(0, Qt::UserRole, id);
    item->setData(0, name_role, name);
    return item;
}

}

TFM_CHAT::TFM_CHAT(QWidget *parent)
    : QDialog(parent), cl_list(new QTreeWidget(this)), Panel2(new QFrame(this)), Label1(new QLabel(Panel2)),
      memo1(new QTextEdit(Panel2)), Memo2(new QPlainTextEdit(Panel2)),
      img_keyboard(hall_button("img_keyboard", "Клавиатура", Panel2)),
      btn_send(hall_button("btn_send", "Отправить", Panel2)), btn_exit(hall_button("btn_exit", "Выход", Panel2)),
      Timer1(new QTimer(this))
{
    setObjectName("FM_CHAT");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(900, 600);
    cl_list->setObjectName("cl_list");
    cl_list->setHeaderHidden(true);
    Panel2->setObjectName("Panel2");
    Label1->setObjectName("Label1");
    memo1->setObjectName("memo1");
    memo1->setReadOnly(true);
    memo1->setAcceptRichText(false);
    Memo2->setObjectName("Memo2");
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(10000);

    auto *panel = new QVBoxLayout(Panel2);
    panel->addWidget(Label1);
    panel->addWidget(memo1, 3);
    panel->addWidget(Memo2, 1);
    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {img_keyboard, btn_send, btn_exit})
        buttons->addWidget(button);
    panel->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(cl_list, 1);
    layout->addWidget(Panel2, 2);

    connect(cl_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { choose(item); });
    connect(btn_send, &QPushButton::clicked, this, &TFM_CHAT::btn_sendClick);
    connect(img_keyboard, &QPushButton::clicked, this, &TFM_CHAT::img_keyboardClick);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this, &TFM_CHAT::Timer1Timer);
}

void TFM_CHAT::prepare()
{
    memo1->clear();
    Memo2->clear();
    // Both ids are zeroed before build_tree, so that the rebuilt tree does not select the contact
    // of the previous opening.
    contact_id = 0;
    group_id = 0;
    Label1->clear();
    build_tree();
    setWindowTitle("Сеанс: " + point_name);
    Panel2->hide();
    // The first poll runs at once instead of one interval later. No contact is open yet, so it can
    // only refresh the tree and the row count.
    Timer1Timer();
    Timer1->start();
}

void TFM_CHAT::build_tree()
{
    // Clearing the tree and setting its current item would otherwise fire currentItemChanged and
    // so call choose, which resets the open contact and can hide the panel in the middle of the
    // rebuild.
    const QSignalBlocker blocker(cl_list);
    cl_list->clear();
    auto *points = new QTreeWidgetItem(cl_list, {"Торговые точки"});
    // The root items hold the group's id in the same role in which their children hold the
    // contact's id; choose reads the pair from parent and child.
    points->setData(0, Qt::UserRole, chat_points_group);
    auto *employees = new QTreeWidgetItem(cl_list, {"Сотрудники"});
    employees->setData(0, Qt::UserRole, chat_employees_group);
    const std::pair<QTreeWidgetItem *, QList<chat_contact>> groups[] = {
        {points, ChatStore::points(point_id)}, {employees, ChatStore::employees(point_id)}};
    for (const auto &[root, contacts] : groups) {
        for (const chat_contact &contact : contacts) {
            QTreeWidgetItem *item = node(root, contact.id, contact.name, caption(contact));
            // The open conversation stays chosen across a rebuild.
            if (contact_id != 0 && contact.id == contact_id && root->data(0, Qt::UserRole).toInt() == group_id)
                cl_list->setCurrentItem(item);
        }
    }
    cl_list->expandAll();
}

void TFM_CHAT::choose(QTreeWidgetItem *item)
{
    Label1->clear();
    contact_id = 0;
    group_id = 0;
    // No item, or one of the two group headings, closes the conversation. With the ids at 0,
    // send_message and the poll's redraw then return without doing anything.
    if (!item || !item->parent()) {
        Panel2->hide();
        return;
    }
    show_conversation(item->parent()->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole).toInt());
}

void TFM_CHAT::add_line(const QString &text, const QColor &colour)
{
    QTextCursor cursor(memo1->document());
    cursor.movePosition(QTextCursor::End);
    // Each call writes its own paragraph. An empty document already has its first one, so a new
    // block there would leave a blank line on top.
    if (!memo1->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
}

void TFM_CHAT::show_conversation(int group, int contact)
{
    // The poll calls this even while nothing is open; returning here keeps the hidden panel
    // hidden.
    if (contact == 0)
        return;
    QTreeWidgetItem *item = cl_list->currentItem();
    // The name comes from the tree's current item and not from the arguments, so that item has to
    // be the contact being shown.
    const QString name = item ? item->data(0, name_role).toString() : QString();
    Panel2->show();
    contact_id = contact;
    group_id = group;
    memo1->clear();
    try {
        for (const chat_message &message : ChatStore::conversation(group, contact, point_id)) {
            // Messages whose income is this point are headed in blue with the contact's name and
            // the time; the others get the time alone in grey.
            if (message.income == point_id)
                add_line("[" + name + "]  [" + message.dt + "]", QColor(0, 0, 255));
            else
                add_line("[" + message.dt + "]", QColor(0x80, 0x80, 0x80));
            add_line(message.msg, Qt::black);
            add_line(QString(), Qt::black);
        }
        // Marking comes after the loop, so a conversation that failed to load is not marked as
        // viewed.
        ChatStore::mark_viewed(group, contact, point_id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    if (item)
        item->setText(0, name);
    Label1->setText(name);
    memo1->verticalScrollBar()->setValue(memo1->verticalScrollBar()->maximum());
    Memo2->setFocus();
}

void TFM_CHAT::btn_sendClick()
{
    if (!Memo2->toPlainText().isEmpty())
        send_message();
}

void TFM_CHAT::send_message()
{
    if (contact_id == 0)
        return;
    const QString text = Memo2->toPlainText();
    // The group decides which key names the receiver: point 3 writing to employee 12 posts
    // ap_from=3 and emp_to=12, while writing to point 12 it posts ap_to=12.
    const bool to_point = group_id == chat_points_group;
    const QStringList params = {"opearation=send", "ap_from=" + QString::number(point_id),
                                (to_point ? "ap_to=" : "emp_to=") + QString::number(contact_id), "msg=" + text};
    const QString answer = DM_HTTP->postQuery("/front/php_local/chat.php", params, 10000);
    // Only an answer naming the stored message proves the back office has it.
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    const QJsonObject object = document.object();
    // Going through a variant accepts the id as a number or as text: 15 and "15" both give "15".
    // An answer that is not JSON yields an empty object and so an empty id, which counts as not
    // sent.
    const QString id = object.value("id").toVariant().toString();
    if (!document.isObject() || id.isEmpty()) {
        add_line(not_sent, Qt::black);
        return;
    }
    try {
        ChatStore::store_sent(group_id, contact_id, point_id, id, object.value("dt").toString(), text);
    } catch (const std::exception &error) {
        add_line(not_sent + " " + error_text(error), Qt::black);
        return;
    }
    Memo2->clear();
    // The message is not appended by hand: reading the conversation again shows it as it was
    // stored.
    show_conversation(group_id, contact_id);
}

void TFM_CHAT::Timer1Timer()
{
    try {
        const int count = ChatStore::row_count();
        if (count == rec_count)
            return;
        rec_count = count;
        // The conversation goes first: it needs the tree's current item for the name, and it marks
        // messages as viewed before build_tree reads the contacts with their unread counts again.
        show_conversation(group_id, contact_id);
        build_tree();
    } catch (const std::exception &) {
        // The next poll tries again.
    }
}

void TFM_CHAT::img_keyboardClick()
{
    const QString typed = get_virtual_board_text();
    // The typed text is added as a new paragraph below what the input already holds; an empty
    // result changes nothing.
    if (!typed.isEmpty())
        Memo2->appendPlainText(typed);
}

void show_chat_form()
{
    try {
        if (!FM_CHAT)
            FM_CHAT = new TFM_CHAT(QApplication::activeWindow());
        // The window exists by now, but prepare, which starts the poll, is reached only after both
        // the sign-in and the internet check have passed.
        if (!DM_HTTP->auth(DM_BASE->dbConnect())) {
            show_message("Не удалось авторизоваться повторите попытку!");
            return;
        }
        if (!DM_HTTP->check_internet_connection()) {
            show_message("Отсутствует интеренет соединение...");
            return;
        }
        FM_CHAT->prepare();
        show_form_modal(FM_CHAT, false);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}
