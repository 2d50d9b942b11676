/*
 * Defines a null global pointer and a dialog that only sets its object name.
 */
#include "core/U_FM_CONNECT.h"

TFM_CONNECT *FM_CONNECT = nullptr;

TFM_CONNECT::TFM_CONNECT(QWidget *parentWidget) : QDialog(parentWidget) { setObjectName("FM_CONNECT"); }
