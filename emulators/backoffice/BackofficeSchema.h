#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The structure scripts of the back-office tables, built into the emulator from schema/<dialect>/<table>.sql
// (dialect "sqlite" or "mysql"), and the two series the workstation asks for.
namespace BackofficeSchema {

struct TColumn
{
    QString name;
    QString definition;   // as written in the CREATE TABLE statement
};

// The tables of a dialect, by name.
QStringList tables(const QString &dialect);
// The CREATE TABLE statement of a table on one line; empty for an unknown table.
QString statement(const QString &dialect, const QString &table);
// The column definitions of a table, in their order (keys and constraints left out).
QList<TColumn> columns(const QString &dialect, const QString &table);

// The structure series: "version;statement" for every table, one version per line, rising, then
// "version;change version" with the change version the statements already hold (none, 0, unless the workstation
// has no structure yet: -1). A workstation whose version is a line of the series gets the lines after it; "empty"
// when it holds the last one.
QString structure_reply(const QString &dialect, const QString &workstation_version);
// The change series: one "version;ALTER TABLE ... ADD COLUMN ..." line for every column that a table may have
// gained since it was created, numbered as the structure series; "empty" when the workstation holds the last one.
QString changes_reply(const QString &dialect, const QString &workstation_version);

}
