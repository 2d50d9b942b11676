/*
 * Shows one text at a time in a read-only memo without line wrapping. show_entry() replaces the
 * memo's whole text on each call, so one window can serve entry after entry, and shown_text()
 * reads it back.
 */
#include "core/mainwin/U_FM_LOG_SHOW.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

TFM_LOG_SHOW *FM_LOG_SHOW = nullptr;

TFM_LOG_SHOW::TFM_LOG_SHOW(QWidget *parentWidget) : QDialog(parentWidget, Qt::FramelessWindowHint)
{
    setObjectName("FM_LOG_SHOW");
    resize(600, 400);
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
}

void TFM_LOG_SHOW::show_entry(const QString &dt, const QString &text)
{
    Memo1->setPlainText(dt + "\n" + text);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Returns only when the dialog is closed, as exec() runs its own event loop.
    exec();
}

QString TFM_LOG_SHOW::shown_text() const
{
    return Memo1->toPlainText();
}
