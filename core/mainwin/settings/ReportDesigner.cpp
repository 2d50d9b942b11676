/*
 * Opens a report template in a designer library that is loaded on first use. edit_report_template
 * loads the library, picks the template file and calls the library's entry, and it returns without
 * opening anything as soon as one of these steps yields nothing. The library object and the entry
 * pointer are kept between calls, so later edits reuse them.
 */
#include "core/mainwin/settings/ReportDesigner.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "platform/ProgramLibrary.h"
#include "platform/reports_editor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace {

const char *const editor_library = "ReportsEditor.dll";
const char *const editor_entry = "ExtReport_Edit";

std::unique_ptr<ProgramLibrary> editor;
ExtReport_Edit_t *edit_entry = nullptr;

}

bool load_reports_editor(const QString &path)
{
    // The entry pointer belongs to one library, so another path replaces both; a kept pointer
    // would still lead into the previous library.
    if (!editor || editor->path() != path) {
        editor = std::make_unique<ProgramLibrary>(path);
        edit_entry = nullptr;
    }
    // After a failed load the object stays, and the next call with the same path tries again.
    if (!editor->isLoaded() && !editor->load())
        throw std::runtime_error(editor->errorString().toStdString());
    if (!edit_entry)
        edit_entry = editor->entry<ExtReport_Edit_t>(editor_entry);
    return edit_entry != nullptr;
}

QString report_template_file(const QString &template_name)
{
    const QString folder = program_dir + "/reports/";
    const QString ordinary = folder + template_name + ".fr3";
    const QString narrow = folder + template_name + "_58.fr3";
    if (get_registry_value("paper_58", QString()) == QLatin1String("1") && QFileInfo(narrow).isFile())
        return narrow;
    return QFileInfo(ordinary).isFile() ? ordinary : QString();
}

void edit_report_template(const QString &template_name)
{
    bool loaded = false;
    try {
        loaded = load_reports_editor(ProgramLibrary::localPath(program_dir, editor_library));
    } catch (const std::exception &error) {
        write_screen_log(QString("Ошибка загрузки \"%1\"...\r\n").arg(editor_library) + error_text(error));
    }
    if (!loaded)
        return;
    const QString file = report_template_file(template_name);
    if (file.isEmpty())
        return;
    // The pointer refers to the text held by file, which must stay alive and unchanged during the
    // call.
    edit_entry(QCoreApplication::instance(), reinterpret_cast<const unsigned short *>(file.utf16()));
}
