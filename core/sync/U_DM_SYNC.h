#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The synchronisation with the back office: the decision whether a run may start, the indicator, and the steps
// that the run of TSyncThread takes on its own connection (the structure scripts, the table download with its
// deletions and row writes, the upload, the stock remains and the clean-up). One run at a time.
class TDM_SYNC : public QObject
{
    Q_OBJECT
public:
    explicit TDM_SYNC(QObject *parent = nullptr);
    // Ends a run that is still under way, serving its calls to the main thread meanwhile.
    ~TDM_SYNC() override;

    // Main thread: starts a run when this workplace may synchronise, synchronisation is on and none runs.
    void start();
    // Main thread: shows or hides the indicator (label, progress bar and its timer).
    void updateStatus();

    // The download pass; the steps below run on the synchronisation thread's connection.
    void sync(const QSqlDatabase &ThConnection);
    // State fields of set 0 or set 1 posted to the back office; the lists it answers. The tables actually
    // described come back (a table whose checksum cannot be read is left out).
    QStringList need_sync0(const QSqlDatabase &ThConnection, QString &download_list, QString &delete_list);
    QStringList need_sync1(const QSqlDatabase &ThConnection, QString &download_list, QString &delete_list);
    // "SELECT sum(id)" of the table as text: empty for a table without rows, "0" without a result row; raises.
    QString get_hash_sum(const QString &table, const QSqlDatabase &ThConnection);
    // Writes a table's download; true only when it was written whole (its mark then moved on).
    bool insertToBase(const QStringList &response, const QString &table, const QSqlDatabase &ThConnection);

    // The structure and change series; neither raises.
    void baseStructure(const QSqlDatabase &ThConnection);
    void baseScripts(const QSqlDatabase &ThConnection);
    void ExecBaseScript(const QString &text, const QString &ver, const QString &keyName,
                        const QSqlDatabase &ThConnection);

    // Deletes the rows the back office no longer has, for the tables of the list that were described in the pass.
    void delete_check(const QString &list, const QStringList &described, const QSqlDatabase &ThConnection);
    void delete_do(const QString &table, const QSqlDatabase &ThConnection);

    // The run's upload, stock remains and clean-up steps.
    void reverseSync(const QSqlDatabase &ThConnection, const QSqlDatabase &ThConnection_logs);
    // The point's own warehouse, or another one without touching the own one's load position.
    void remains_update(const QSqlDatabase &ThConnection, int warehouse_id = -1);
    void delete_orders(const QSqlDatabase &ThConnection);

private:
    QStringList need_sync(int set, const QSqlDatabase &ThConnection, QString &download_list, QString &delete_list);

    bool closing = false;
};

extern TDM_SYNC *DM_SYNC;

// Between two synchronisation runs: the main window's synchronisation timer, set back after every run.
inline constexpr int sync_interval_ms = 600000;

class QThread;
extern QThread *sync_thread;   // the running synchronisation thread, empty when none runs
extern int sync_iteration;     // the pass counter 0, 1, 2: the table set and every second run's low priority
extern bool delete_old_orders_only;
