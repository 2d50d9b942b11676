#include "payment/U_DM_PRINT.h"

TDM_PRINT *DM_PRINT = nullptr;

TDM_PRINT::TDM_PRINT(QObject *parent) : QObject(parent) {}
