#include "core/U_DM_BASE.h"

TDM_BASE *DM_BASE = nullptr;

TDM_BASE::TDM_BASE(QObject *parent) : QObject(parent) {}
