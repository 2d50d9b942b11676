#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The database module: connections, options, transactions, shifts and sessions.
class TDM_BASE : public QObject
{
    Q_OBJECT
public:
    explicit TDM_BASE(QObject *parent = nullptr);

    // The main thread's connections, by their names.
    QSqlDatabase dbConnect() const;
    QSqlDatabase dbLogs() const;

    QString get_option(const QString &key_name, const QString &defaultValue, const QSqlDatabase &connect);
    void set_option(const QString &key_name, const QString &value, const QSqlDatabase &connect);

    bool start_transaction();
    bool commit_transaction();
    bool rollback_transaction();
};

extern TDM_BASE *DM_BASE;
