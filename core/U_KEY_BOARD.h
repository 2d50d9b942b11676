#pragma once

#include <QDialog>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TFM_KEY_BOARD : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_KEY_BOARD(QWidget *parentWidget = nullptr);
};

extern TFM_KEY_BOARD *FM_KEY_BOARD;
