#pragma once

#include <QDialog>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TFM_LOG_SHOW : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOG_SHOW(QWidget *parentWidget = nullptr);
};

extern TFM_LOG_SHOW *FM_LOG_SHOW;
