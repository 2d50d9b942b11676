#include "payment/U_DM_REPORTS.h"

TDM_REPORTS *DM_REPORTS = nullptr;

TDM_REPORTS::TDM_REPORTS(QObject *parent) : QObject(parent) {}
