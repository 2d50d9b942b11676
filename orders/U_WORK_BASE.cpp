#include "orders/U_WORK_BASE.h"

TDM_WORK_BASE *DM_WORK_BASE = nullptr;

TDM_WORK_BASE::TDM_WORK_BASE(QObject *parent) : QObject(parent) {}
