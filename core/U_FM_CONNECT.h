#pragma once

#include <QDialog>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TFM_CONNECT : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CONNECT(QWidget *parentWidget = nullptr);
};

extern TFM_CONNECT *FM_CONNECT;
