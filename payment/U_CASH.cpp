#include "payment/U_CASH.h"

TFM_CASH *FM_CASH = nullptr;

TFM_CASH::TFM_CASH(QWidget *parentWidget) : QDialog(parentWidget) { setObjectName("FM_CASH"); }
