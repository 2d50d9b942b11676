/*
 * Defines a null global pointer and a dialog that does no more than set its name.
 */
#include "core/U_KEY_BOARD.h"

TFM_KEY_BOARD *FM_KEY_BOARD = nullptr;

TFM_KEY_BOARD::TFM_KEY_BOARD(QWidget *parentWidget) : QDialog(parentWidget) { setObjectName("FM_KEY_BOARD"); }
