/*
 * Defines a null global pointer and a dialog that just names itself.
 */
#include "core/U_FM_LOGO.h"

TFM_LOGO *FM_LOGO = nullptr;

TFM_LOGO::TFM_LOGO(QWidget *parentWidget) : QDialog(parentWidget) { setObjectName("FM_LOGO"); }
