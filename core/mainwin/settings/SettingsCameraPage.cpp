/*
 * Ticking the box writes the registry value and sets the run's photo flag in one handler, which
 * also runs when loading changes the box. The button borrows the camera library for a single call:
 * it is fetched, loaded, called through its entry point and unloaded again.
 */
#include "core/mainwin/settings/SettingsCameraPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/SessionState.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/U_CONFIG.h"
#include "platform/ProgramLibrary.h"
#include "platform/client_photo.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString library_name = QStringLiteral("clientPhoto.dll");
// The library's text that asks for its settings instead of a photo.
const char *const settings_request = "test";

}

TSettingsCameraPage::TSettingsCameraPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_camera");
    auto *layout = new QVBoxLayout(this);
    chk_client_photo = add_registry_box(layout, "chk_client_photo", "Фотографии у клиентов", "client_photo",
                                        [](bool ticked) { client_photo = ticked; });
    connect(add_button(layout, "btn_camera_settings", "Настроить камеру"), &QPushButton::clicked, this,
            &TSettingsCameraPage::btn_camera_settingsClick);
    layout->addStretch();
}

void TSettingsCameraPage::load()
{
    load_box(chk_client_photo, registry_ticked("client_photo"));
}

void TSettingsCameraPage::btn_camera_settingsClick()
{
    fetch_library(library_name);
    // Unloaded when it goes out of scope, whatever happened.
    ProgramLibrary library(ProgramLibrary::localPath(program_dir, library_name));
    // A failed load and an absent entry point both give null here, so one check also covers a
    // failed download, which fetch_library reports without stopping this method.
    auto *entry = library.load() ? library.entry<client_photo_entry_t>(CLIENT_PHOTO_ENTRY_NAME) : nullptr;
    if (!entry) {
        write_screen_log("Ошибка при вызове настроек камеры...");
        return;
    }
    entry(settings_request);
}
