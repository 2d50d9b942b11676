#pragma once

#include <QSqlDatabase>
#include <QThread>

// One synchronisation run on a thread of its own: sign-in, download, upload, stock remains and clean-up, each
// step guarded so that the next one still runs. Everything it shows is handed to the main thread and waited
// for; its connections are its own and removed on every path.
class TSyncThread : public QThread
{
    Q_OBJECT
public:
    // lowest_priority: the run yields to everything else of the machine (a raised nice value).
    explicit TSyncThread(bool lowest_priority, QObject *parent = nullptr);

    // Main thread, once the run has ended: frees the run's place, sets the synchronisation timer back to its
    // interval and loads the configuration that the run may have brought.
    void ThreadTerminate(QThread *Sender);

protected:
    void run() override;

private:
    void Execute();
    void run_steps();

    QSqlDatabase ThConnection;
    QSqlDatabase ThConnection_logs;
    bool lowest_priority;
};
