/*
 * Tells the user how to reach technical support, in one modal window held in FM_SUPPORT_MAIN.
 * show_support_window() reuses that window, and the destructor clears the pointer so that a later
 * call builds a new one. The phone and site constants fill the help text here and the contact
 * labels in the main window's left panel.
 */
#include "core/mainwin/U_FM_SUPPORT_MAIN.h"

#include "core/mainwin/U_MAIN.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFM_SUPPORT_MAIN *FM_SUPPORT_MAIN = nullptr;

const QString support_phone = QStringLiteral("+7 (727) 300-00-00");
const QString support_site = QStringLiteral("https://kumbrex.com/support");

namespace {

QString support_text()
{
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside the phone would
    // not be taken for a placeholder.
    return QStringLiteral("Для обращение в техническую поддержку вам необходимо:\n"
                          "1. Написать в чат технической поддержки в личном кабинете облака Kumbrex "
                          "(если у вас нет доступа к личному кабинету, попросите его у вашего менеджера).\n"
                          "2. Позвонить на линию технической поддержки: %1 (сайт: %2).")
        .arg(support_phone, support_site);
}

}

TFM_SUPPORT_MAIN::TFM_SUPPORT_MAIN(QWidget *parentWidget) : QDialog(parentWidget)
{
    setObjectName("FM_SUPPORT_MAIN");
    setWindowTitle("Поддержка");
    setModal(true);
    resize(640, 360);
    auto *layout = new QVBoxLayout(this);

    memoHelp = new QPlainTextEdit(this);
    memoHelp->setObjectName("memoHelp");
    memoHelp->setReadOnly(true);
    memoHelp->setPlainText(support_text());
    layout->addWidget(memoHelp);

    auto *panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto *buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    btnClose = new QPushButton("Закрыть", panel);
    btnClose->setObjectName("btnClose");
    btnClose->setMinimumSize(160, 56);
    buttons->addWidget(btnClose);
    layout->addWidget(panel);

    connect(btnClose, &QPushButton::clicked, this, &TFM_SUPPORT_MAIN::btnCloseClick);
}

TFM_SUPPORT_MAIN::~TFM_SUPPORT_MAIN()
{
    if (FM_SUPPORT_MAIN == this)
        FM_SUPPORT_MAIN = nullptr;
}

void TFM_SUPPORT_MAIN::btnCloseClick()
{
    // Ends exec() and hides the window without deleting it, which is what lets the next call show
    // it again.
    accept();
}

void show_support_window()
{
    if (!FM_SUPPORT_MAIN)
        FM_SUPPORT_MAIN = new TFM_SUPPORT_MAIN(FM_MAIN);
    FM_SUPPORT_MAIN->exec();
}
