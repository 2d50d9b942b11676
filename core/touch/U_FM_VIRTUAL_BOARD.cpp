/*
 * Collects one line of text through a modal on-screen keyboard. The two buttons and the Enter and
 * Escape keys lead to the same accepting and rejecting slots; runKey maps the keys for both the
 * edit line's event filter and the dialog's key handler. get_virtual_board_text asks the prompt
 * seam when one is installed, otherwise it runs a new window and returns its line.
 */
#include "core/touch/U_FM_VIRTUAL_BOARD.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchKeyboard.h"
#include "core/touch/TouchWidgets.h"
#include "core/base/U_MULTILANG.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int keyboard_list = 10;
const QString board_caption = QStringLiteral("Виртуальная клавиатура");

}

TFM_VIRTUAL_BOARD::TFM_VIRTUAL_BOARD(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_VIRTUAL_BOARD");
    setWindowTitle(board_caption);
    resize(1000, 480);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setStyleSheet("font-size: 24px; padding: 8px;");
    // The focused line gets key presses before the dialog does, so Enter and Escape are caught
    // there first.
    Edit1->installEventFilter(this);
    keyboards = new TKeyboardPair(Edit1, this);
    Panel4 = new TBigButton(dictionary_caption(keyboard_list, 1, "Закрыть"), this);
    Panel4->setObjectName("Panel4");
    Panel7 = new TBigButton(dictionary_caption(keyboard_list, 3, "Принять"), this);
    Panel7->setObjectName("Panel7");
    for (TBigButton *button : {Panel4, Panel7})
        button->setFixedHeight(64);
    // Without a loaded dictionary the keyboards keep the captions and language they were made
    // with; with one, default_lang 0 starts on the Russian keyboard.
    if (dictionary_loaded) {
        keyboards->setLanguageCaptions(dictionary_caption(keyboard_list, 2, "Сменить язык: РУССКИЙ"),
                                       dictionary_caption(keyboard_list, 4, "Сменить язык: АНГЛИСКИЙ"));
        keyboards->showRussian(default_lang == 0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Edit1);
    layout->addWidget(keyboards, 1);
    layout->addLayout(half_button_bar(Panel4, Panel7));

    connect(Panel4, &QPushButton::clicked, this, &TFM_VIRTUAL_BOARD::Panel4Click);
    connect(Panel7, &QPushButton::clicked, this, &TFM_VIRTUAL_BOARD::Panel7Click);
}

void TFM_VIRTUAL_BOARD::Panel4Click()
{
    reject();
}

void TFM_VIRTUAL_BOARD::Panel7Click()
{
    accept();
}

// True means the key has closed the window and the caller must not pass it on; any other key is
// left to normal handling.
bool TFM_VIRTUAL_BOARD::runKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Panel7Click();
        return true;
    case Qt::Key_Escape:
        Panel4Click();
        return true;
    default:
        return false;
    }
}

bool TFM_VIRTUAL_BOARD::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the key press here, so it does not travel on to keyPressEvent and run
    // the slot a second time.
    if (watched == Edit1 && event->type() == QEvent::KeyPress && runKey(static_cast<QKeyEvent *>(event)))
        return true;
    return TTouchDialog::eventFilter(watched, event);
}

void TFM_VIRTUAL_BOARD::keyPressEvent(QKeyEvent *event)
{
    // Takes Enter and Escape pressed while the focus is outside the edit line, before the base
    // dialog applies its own handling.
    if (!runKey(event))
        TTouchDialog::keyPressEvent(event);
}

void TFM_VIRTUAL_BOARD::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    Edit1->setFocus();
}

QString get_virtual_board_text()
{
    if (TPromptSeam *seam = TPromptSeam::installed()) {
        const TPromptAnswer answer = seam->answer({"keyboard", QString(), QString(), board_caption});
        return answer.accepted ? answer.text : QString();
    }
    TFM_VIRTUAL_BOARD board;
    // Accepting an empty line gives the same result as closing the window, so a caller cannot tell
    // the two apart.
    return board.exec() == QDialog::Accepted ? board.Edit1->text() : QString();
}
