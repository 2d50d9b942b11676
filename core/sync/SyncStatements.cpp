#include "core/sync/SyncStatements.h"

#include <QSqlDriver>
#include <QThread>

QString SyncStatements::identifier(const QSqlDatabase &db, const QString &name)
{
    return db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

bool SyncStatements::interrupted()
{
    return QThread::currentThread()->isInterruptionRequested();
}
