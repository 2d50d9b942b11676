#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TBigButton;

// The chat of this point with the other points of the account, its employees and the account itself.
class TFM_CHAT : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CHAT(QWidget *parent = nullptr);

    // Clears and rebuilds everything for a new opening: the tree, the caption, the poll.
    void prepare();
    // Sends the input to the open contact; it is stored and cleared only once the back office accepted it.
    void send_message();

public slots:
    void Timer1Timer();
    void btn_sendClick();
    void img_keyboardClick();

private:
    void build_tree();
    void choose(QTreeWidgetItem *item);
    void show_conversation(int group, int contact);
    void add_line(const QString &text, const QColor &colour);

    int rec_count = 0;
    int contact_id = 0;   // memo1's Tag
    int group_id = 0;     // Memo2's Tag
    QTreeWidget *cl_list;
    QFrame *Panel2;
    QLabel *Label1;
    QTextEdit *memo1;
    QPlainTextEdit *Memo2;
    TBigButton *img_keyboard;
    TBigButton *btn_send;
    TBigButton *btn_exit;
    QTimer *Timer1;
};

// The kept window, nullptr before its first use.
extern TFM_CHAT *FM_CHAT;

// Signs in, checks the internet and shows the chat; a failure is shown in a message.
void show_chat_form();
