#include "payment/FiscalSettingsSlots.h"

#include "core/base/SessionState.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "payment/UPrintDriver_type.h"
#include "payment/USenim_type.h"
#include "payment/UWeb_Kassa_type.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_FM_PORT_FR_300.h"

TKassaInfo web_kassa_login_info;

namespace {

// The library's login dialog; the whole record is kept, the register texts are handed to the settings window.
TKassaRegisterTexts web_kassa_login()
{
    TWebKassaEntries entries;
    if (!load_web_kassa_dll(program_dir + "/" WEB_KASSA_FILE_NAME, entries).isEmpty() || !entries.set_login_data)
        return {};
    ProgramTextList answer;
    entries.set_login_data(answer.list(), main_window_handle());
    QStringList texts = answer.texts;
    while (texts.size() < 7)
        texts.append(QString());
    web_kassa_login_info = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]};
    return {texts[2], texts[3], texts[4], texts[5], texts[6]};
}

}

void register_fiscal_settings_slots()
{
    show_port_fr_form_slot = show_port_fr_form;
    getFR_iKKMstatus_slot = [](const QString &ip, const QString &apikey) {
        return DM_PRINT->getFR_iKKMstatus(ip, apikey);
    };
    getIKKMErr_slot = [](const QString &code) { return DM_PRINT->getIKKMErr(code); };
    senim_login_slot = [] {
        // The login entry is there even when the loader missed another of the library's entries.
        load_senim_dll(program_dir + "/Senim.dll");
        senim_set_login_data();
    };
    web_kassa_login_slot = web_kassa_login;
    print_driver_settings_slot = print_driver_settings;
}
