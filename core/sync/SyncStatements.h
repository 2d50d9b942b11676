#pragma once

#include <QSqlDatabase>
#include <QString>

// Statements of the synchronisation on the thread's own connection.
namespace SyncStatements {

// A table or column name quoted as an identifier in the manner of the connection's database kind.
QString identifier(const QSqlDatabase &db, const QString &name);

// The program is closing and has asked the running synchronisation to end.
bool interrupted();

}
