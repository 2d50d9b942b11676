#include "venue/U_DM_URV.h"

TDM_URV *DM_URV = nullptr;

TDM_URV::TDM_URV(QObject *parent) : QObject(parent) {}
