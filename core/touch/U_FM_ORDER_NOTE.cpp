/*
 * Edits a multi-line note in a modal window with on-screen keyboards. edit_note fills the memo,
 * runs the dialog and copies the text back only on acceptance; with a prompt seam installed it
 * asks the seam and opens no window. edit_change_note wraps it for callers that want the text as
 * the return value.
 */
#include "core/touch/U_FM_ORDER_NOTE.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchKeyboard.h"
#include "core/touch/TouchWidgets.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFM_ORDER_NOTE::TFM_ORDER_NOTE(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_ORDER_NOTE");
    setWindowTitle("Комментарий к счету");
    resize(1000, 600);

    memo_order_note = new QPlainTextEdit(this);
    memo_order_note->setObjectName("memo_order_note");
    memo_order_note->setStyleSheet("font-family: Arial; font-size: 16px;");
    // The keyboards take the memo as an argument, so it has to be created before them.
    keyboards = new TKeyboardPair(memo_order_note, this);
    btn_cancel_client = new TBigButton("Отмена", this);
    btn_cancel_client->setObjectName("btn_cancel_client");
    pnl_add_client = new TBigButton("Добавить", this);
    pnl_add_client->setObjectName("pnl_add_client");
    for (TBigButton *button : {btn_cancel_client, pnl_add_client})
        button->setFixedHeight(64);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(memo_order_note, 1);
    layout->addWidget(keyboards);
    layout->addLayout(half_button_bar(btn_cancel_client, pnl_add_client));

    connect(btn_cancel_client, &QPushButton::clicked, this, &TFM_ORDER_NOTE::btn_cancel_clientClick);
    connect(pnl_add_client, &QPushButton::clicked, this, &TFM_ORDER_NOTE::pnl_add_clientClick);
}

void TFM_ORDER_NOTE::btn_cancel_clientClick()
{
    reject();
}

void TFM_ORDER_NOTE::pnl_add_clientClick()
{
    accept();
}

// The base dialog would reject on Escape; accepting the event here stops the key before it gets
// that far.
void TFM_ORDER_NOTE::keyPressEvent(QKeyEvent *event)
{
    // Only the buttons close the editor: an Escape would lose the note typed so far.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        TTouchDialog::keyPressEvent(event);
}

void TFM_ORDER_NOTE::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    memo_order_note->setFocus();
    // Typing then continues the existing note instead of going in front of it.
    memo_order_note->moveCursor(QTextCursor::End);
}

bool edit_note(QString &note, const QString &caption)
{
    if (TPromptSeam *seam = TPromptSeam::installed()) {
        const TPromptAnswer answer = seam->answer({"note", note, QString(), caption});
        if (answer.accepted)
            note = answer.text;
        return answer.accepted;
    }
    TFM_ORDER_NOTE editor;
    editor.setWindowTitle(caption);
    editor.memo_order_note->setPlainText(note);
    // Leaving before the assignment below is what keeps the caller's note unchanged.
    if (editor.exec() != QDialog::Accepted)
        return false;
    note = editor.memo_order_note->toPlainText();
    return true;
}

QString edit_change_note(const QString &note)
{
    // Works on a copy that edit_note leaves alone on a cancel, so its result can be ignored: the
    // copy is then still the original text.
    QString edited = note;
    edit_note(edited, "Примечание к смене");
    return edited;
}
