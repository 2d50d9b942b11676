#include "payment/U_DM_WEB_KASSA.h"

TDM_WEB_KASSA *DM_WEB_KASSA = nullptr;

TDM_WEB_KASSA::TDM_WEB_KASSA(QObject *parent) : QObject(parent) {}

QString TDM_WEB_KASSA::getXZReport_dll(const QString &)
{
    // The online fiscal library is not in the program folder.
    return web_kassa_not_loaded;
}
