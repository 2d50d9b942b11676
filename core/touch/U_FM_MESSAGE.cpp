/*
 * Asks or tells the user something in a modal box and returns the answer as a bool. show_message
 * moves to the application's thread if needed, sounds the beep, and lets an installed TPromptSeam
 * answer in place of the box. Otherwise it builds a TFM_MESSAGE, calls prepare and runs it;
 * prepare must come before the box is shown, since it picks the buttons and the closing time. Only
 * btn_ok accepts, so a timeout, "Нет" and an acknowledged notice all return false.
 */
#include "core/touch/U_FM_MESSAGE.h"

#include "core/base/Beep.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/touch/WindowPresentation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int message_list = 9;
const QString caption = QStringLiteral("ВНИМАНИЕ!");

TBigButton *add_button(QWidget *owner, QHBoxLayout *row, const char *name, const QString &text)
{
    auto *button = new TBigButton(text, owner);
    button->setObjectName(name);
    button->setFixedSize(157, 60);
    // Buttons start hidden, and prepare shows the ones its mode needs; keyPressEvent later tells
    // the mode from that.
    button->hide();
    row->addWidget(button);
    return button;
}

}

TFM_MESSAGE::TFM_MESSAGE(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("FM_MESSAGE");
    setWindowTitle(caption);
    setFixedSize(526, 259);
    // The window itself takes the focus, as its buttons and the help text refuse it, so key
    // presses arrive in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    label_msg = new QLabel(this);
    label_msg->setObjectName("label_msg");
    label_msg->setTextFormat(Qt::PlainText);
    label_msg->setAlignment(Qt::AlignCenter);
    label_msg->setWordWrap(true);
    label_msg->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    LabelW = new QLabel(dictionary_caption(message_list, 4,
                                           "* Не рекомендуется отменять синхронизацию, в этом случае достоверность "
                                           "данных в базе не гарантируется."),
                        this);
    LabelW->setObjectName("LabelW");
    LabelW->setTextFormat(Qt::PlainText);
    LabelW->setWordWrap(true);
    LabelW->hide();

    memoHelp = new QPlainTextEdit(this);
    memoHelp->setObjectName("memoHelp");
    memoHelp->setReadOnly(true);
    memoHelp->setFocusPolicy(Qt::NoFocus);
    memoHelp->setFixedHeight(253);
    memoHelp->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_ok = add_button(this, buttons, "btn_ok", dictionary_caption(message_list, 1, "Да"));
    btn_no = add_button(this, buttons, "btn_no", dictionary_caption(message_list, 3, "Нет"));
    btn_confirm = add_button(this, buttons, "btn_confirm", dictionary_caption(message_list, 2, "Прочитано"));
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(label_msg, 1);
    layout->addWidget(LabelW);
    layout->addWidget(memoHelp);
    layout->addLayout(buttons);

    tmr_close = new QTimer(this);
    tmr_close->setObjectName("tmr_close");
    tmr_close->setSingleShot(true);
    // Qt's default coarse timer may be off by about five percent; this one aims at the
    // millisecond.
    tmr_close->setTimerType(Qt::PreciseTimer);

    connect(btn_ok, &QPushButton::clicked, this, &TFM_MESSAGE::btn_okClick);
    connect(btn_no, &QPushButton::clicked, this, &TFM_MESSAGE::btn_noClick);
    connect(btn_confirm, &QPushButton::clicked, this, &TFM_MESSAGE::btn_confirmClick);
    connect(tmr_close, &QTimer::timeout, this, &TFM_MESSAGE::tmr_closeTimer);
}

// Expects a freshly built box: it shows buttons and enlarges the window but never undoes either.
// The mode must equal "dlg" for a question, while "HELP" may stand anywhere in it.
void TFM_MESSAGE::prepare(const QString &text, const QString &mode, bool auto_close, int close_ms,
                          bool show_sync_warning)
{
    label_msg->setText(text);
    if (mode == "dlg") {
        btn_ok->show();
        btn_no->show();
    } else {
        btn_confirm->show();
        if (mode.contains("HELP")) {
            setFixedSize(526, 530);
            // The help text is the mode itself, a blank line and two dictionary entries, each on
            // its own line.
            memoHelp->setPlainText(QStringList{mode, QString(), dictionary_caption(message_list, 5, QString()),
                                               dictionary_caption(message_list, 6, QString())}
                                       .join('\n'));
            memoHelp->show();
        }
    }
    LabelW->setVisible(show_sync_warning);
    autoClose = auto_close;
    closeMs = close_ms;
}

void TFM_MESSAGE::btn_okClick()
{
    accept();
}

void TFM_MESSAGE::btn_noClick()
{
    reject();
}

void TFM_MESSAGE::btn_confirmClick()
{
    reject();
}

void TFM_MESSAGE::tmr_closeTimer()
{
    // Running out of time counts as no consent, also for a yes/no question.
    reject();
}

void TFM_MESSAGE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (quality_visible == 0)
        apply_plain_display(this);
    // The closing time runs from when the box is shown, not from prepare.
    if (autoClose) {
        tmr_close->setInterval(closeMs);
        tmr_close->start();
    }
    setFocus();
}

// Enter confirms a notice or answers "Да"; Escape answers "Нет" and does nothing on a notice. The
// checks use isHidden, which reports whether the button itself was hidden, whatever the state of
// its window.
void TFM_MESSAGE::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!btn_confirm->isHidden())
            btn_confirmClick();
        else if (!btn_ok->isHidden())
            btn_okClick();
        break;
    case Qt::Key_Escape:
        // A plain notice is acknowledged only by its button or Enter.
        if (!btn_no->isHidden())
            btn_noClick();
        break;
    default:
        // Goes past QDialog, whose own handler would close the box on Escape and look for a
        // default button on Enter.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TFM_MESSAGE::paintEvent(QPaintEvent *)
{
    // Lets the style sheet draw the window's frame.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

bool show_message(const QString &text, const QString &mode, bool auto_close, int close_ms, int beep,
                  bool show_sync_warning)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Widgets may be used only in the application's thread. The worker blocks until the box is
    // closed, which keeps the captured references valid and the answer filled in before it
    // returns. The application's thread must not be waiting for this worker at that time, or
    // neither goes on.
    if (app && QThread::currentThread() != app->thread()) {
        bool answer = false;
        QMetaObject::invokeMethod(
            app, [&] { answer = show_message(text, mode, auto_close, close_ms, beep, show_sync_warning); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    // Comes after the change of thread, so a call from a worker sounds once.
    play_beep(beep);
    // The seam receives the closing time, or 0 for a box that does not close by itself.
    if (TPromptSeam *seam = TPromptSeam::installed())
        return seam->answer({"message", text, mode, caption, auto_close ? close_ms : 0}).accepted;
    TFM_MESSAGE box;
    box.prepare(text, mode, auto_close, close_ms, show_sync_warning);
    return box.exec() == QDialog::Accepted;
}
