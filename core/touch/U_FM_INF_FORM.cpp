/*
 * Puts a waiting notice on the screen before the caller starts work that may keep the event loop
 * from running. show_wait_form replaces the popup held in FM_INF_FORM and paints it at once;
 * close_wait_form only hides it, and the next show deletes it.
 */
#include "core/touch/U_FM_INF_FORM.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

TFM_INF_FORM *FM_INF_FORM = nullptr;

namespace {

// Lets window events through but leaves key presses and taps queued, so the user cannot start
// another action in the middle of the caller's work.
void let_messages_run()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}

TFM_INF_FORM::TFM_INF_FORM(QWidget *parent) : TTouchDialog(parent)
{
    setObjectName("FM_INF_FORM");
    // The window the user works in stays active when the popup appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(620);
    setMinimumHeight(160);

    auto *panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet("#Panel1 { background-color: white; border: 2px solid #476d9a; }");
    Label1 = new QLabel("ПОЖАЛУЙСТА ПОДОЖДИТЕ...", panel);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setStyleSheet("font-size: 29px; color: black;");

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(Label1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

void show_wait_form(const QString &text)
{
    try {
        // The pointer is cleared before the old popup is deleted, so it stays null if building the
        // new one throws.
        delete std::exchange(FM_INF_FORM, nullptr);
        FM_INF_FORM = new TFM_INF_FORM;
        if (!text.isEmpty())
            FM_INF_FORM->Label1->setText(text);
        let_messages_run();
        FM_INF_FORM->setWindowFlag(Qt::WindowStaysOnTopHint);
        let_messages_run();
        FM_INF_FORM->adjustSize();
        FM_INF_FORM->show();
        // Paints immediately instead of waiting for a later turn of the event loop.
        FM_INF_FORM->repaint();
        let_messages_run();
    } catch (...) {
        // The popup only decorates the caller's work, which goes on without it.
    }
}

void close_wait_form()
{
    try {
        if (FM_INF_FORM)
            FM_INF_FORM->hide();
    } catch (...) {
    }
}
