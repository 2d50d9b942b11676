#include "core/mainwin/U_FM_LOG_SHOW.h"

TFM_LOG_SHOW *FM_LOG_SHOW = nullptr;

TFM_LOG_SHOW::TFM_LOG_SHOW(QWidget *parentWidget) : QDialog(parentWidget) { setObjectName("FM_LOG_SHOW"); }
