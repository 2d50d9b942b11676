#pragma once

#include <QObject>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TDM_WEB_KASSA : public QObject
{
    Q_OBJECT
public:
    explicit TDM_WEB_KASSA(QObject *parent = nullptr);
};

extern TDM_WEB_KASSA *DM_WEB_KASSA;
