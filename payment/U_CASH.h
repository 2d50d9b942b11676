#pragma once

#include <QDialog>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TFM_CASH : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CASH(QWidget *parentWidget = nullptr);
};

extern TFM_CASH *FM_CASH;
