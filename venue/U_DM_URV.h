#pragma once

#include <QObject>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TDM_URV : public QObject
{
    Q_OBJECT
public:
    explicit TDM_URV(QObject *parent = nullptr);
};

extern TDM_URV *DM_URV;
