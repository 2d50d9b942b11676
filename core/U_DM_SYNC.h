#pragma once

#include <QObject>

// Filled by its own subsystem's work; until then it only takes its place in the start-up order.
class TDM_SYNC : public QObject
{
    Q_OBJECT
public:
    explicit TDM_SYNC(QObject *parent = nullptr);
};

extern TDM_SYNC *DM_SYNC;

class QThread;
extern QThread *sync_thread;   // the running synchronisation thread, empty when none runs
extern int sync_iteration;
