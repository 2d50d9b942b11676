/*
 * Asks, lets the camera library take the picture, then checks that the file is there before its
 * path is written to the client's row. Each step that fails shows its message and ends the work,
 * so the database is touched last.
 */
#include "venue/ClientPhoto.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/ProgramLibrary.h"
#include "platform/client_photo.h"
#include "venue/ClientQueries.h"

#include <QFileInfo>

void take_client_photo(const QString &client_id, int id)
{
    // With client photos switched off the question isn't even asked.
    if (!client_photo || !show_message("Сфотографировать клиента?", "dlg"))
        return;
    {
        ProgramLibrary library(ProgramLibrary::localPath(program_dir, "clientPhoto.dll"));
        auto *entry = library.load() ? library.entry<client_photo_entry_t>(CLIENT_PHOTO_ENTRY_NAME) : nullptr;
        if (!entry) {
            show_message("Библиотека clientPhoto.dll не найдена...");
            return;
        }
        // The UTF-8 text lives only until this call returns, so the library must not keep the
        // pointer.
        entry(client_id.toUtf8().constData());
    }
    const QString file = client_photo_file(id);
    if (!QFileInfo::exists(file)) {
        show_message("Фотография клиента не создана...");
        return;
    }
    try {
        // The absolute path keeps the stored value independent of the current directory.
        set_client_photo(DM_BASE->dbConnect(), id, QFileInfo(file).absoluteFilePath());
    } catch (const std::exception &error) {
        show_message("Ошибка при создании фотографии клиента..." + error_text(error));
    }
}
