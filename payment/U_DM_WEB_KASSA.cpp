#include "payment/U_DM_WEB_KASSA.h"

TDM_WEB_KASSA *DM_WEB_KASSA = nullptr;

TDM_WEB_KASSA::TDM_WEB_KASSA(QObject *parent) : QObject(parent) {}
