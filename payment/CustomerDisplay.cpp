#include "payment/CustomerDisplay.h"

#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "platform/DeviceDrivers.h"

namespace {

const QString filler(50, ' ');

}

void show_on_display(const QString &line1, const QString &line2, int two_rows)
{
    if (displ_b != 1)
        return;
    // A driver object per call: the display may be plugged in or out between two items.
    std::unique_ptr<IDrvDspl> display;
    try {
        display = DeviceDrivers::createDrvDspl();
        display->setEnable(1);
    } catch (const std::exception &) {
        write_screen_log(QStringLiteral("Ошибка при обращении к объекту DrvDspl.v1_2."));
        return;
    }
    try {
        display->ClearDispl();
        if (two_rows == 0) {
            // The upper row cut or padded to its 20 characters, the lower one after it.
            display->EnterStr(0, ((line1 + filler).left(20) + line2 + filler).left(40));
        } else {
            display->FRunStr(line1, 1, 0, 0, 0, 0);
            display->FRunStr(line2, 2, 0, 0, 0, 0);
        }
        display->setEnable(0);
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
}
