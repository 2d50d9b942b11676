/*
 * Lays out a row of buttons, each of which passes its executable's file name to run_local_exe(),
 * above a read-only memo with the support contacts. All of it is set up in the constructor, and
 * the page keeps no state to load or save.
 */
#include "core/mainwin/settings/SettingsRemotePage.h"

#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/LocalTools.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row per button, in screen order; a new row is enough to add a tool.
const struct
{
    const char *name;
    const char *caption;
    const char *file;
} support_tools[] = {
    {"btn_teamviewer", "TeamViewerQS (Тимвивер)", "TeamViewerQS.exe"},
    {"btn_supremo", "Supremo (Супремо)", "Supremo.exe"},
    {"btn_ammy", "Ammy (Эмми)", "ammy.exe"},
};

const char *const support_text =
    "Для обращение в техническую поддержку вам необходимо:\n"
    "1. Написать в чат личного кабинета на сайте cloud.kumbrex.com или попросить доступ у менеджера.\n"
    "2. Позвонить в техническую поддержку: Казахстан +7 727 000 00 00, Россия +7 495 000 00 00, "
    "в голосовом меню выбрать 2.\n"
    "https://kumbrex.com\n"
    "https://cloud.kumbrex.com";

}

TSettingsRemotePage::TSettingsRemotePage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_remote");
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    for (const auto &tool : support_tools) {
        // Copied so that the click handler owns the file name after the loop has ended.
        const QString file = tool.file;
        connect(add_button(tools, tool.name, tool.caption), &QPushButton::clicked, this,
                [file] { run_local_exe(file); });
    }
    layout->addLayout(tools);
    auto *memo = new QPlainTextEdit(support_text);
    memo->setObjectName("mSupport");
    memo->setReadOnly(true);
    // The stretch of 1 gives the memo the height left over by the buttons.
    layout->addWidget(memo, 1);
}
