/*
 * Shows a modal question or notice, unless an installed TPromptSeam answers in its place. Mode
 * "dlg" returns true on Yes; any other mode shows the text and returns false.
 */
#include "core/U_FM_MESSAGE.h"

#include "core/PromptSeam.h"

#include <QMessageBox>

bool show_message(const QString &text, const QString &mode, bool auto_close, int close_ms, int beep,
                  bool show_sync_warning)
{
    Q_UNUSED(auto_close) Q_UNUSED(close_ms) Q_UNUSED(beep) Q_UNUSED(show_sync_warning)
    if (TPromptSeam *seam = TPromptSeam::installed())
        return seam->answer({"message", text, mode, "ВНИМАНИЕ!"}).accepted;
    if (mode == "dlg")
        return QMessageBox::question(nullptr, "ВНИМАНИЕ!", text) == QMessageBox::Yes;
    QMessageBox::information(nullptr, "ВНИМАНИЕ!", text);
    return false;
}
