#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The text a value prints as: numbers in their shortest form with "." as separator, date-times as
// "dd.MM.yyyy H:mm:ss", dates as "dd.MM.yyyy", NULL as nothing, texts unchanged.
QString reportValueText(const QVariant &value);

// A date-time column's value as a date-time, so that it prints in one form on both kinds: SQLite hands back its
// text ("yyyy-MM-dd hh:mm:ss", with or without milliseconds); any other value is returned as it is.
QVariant reportDateTime(const QVariant &value);

// The rows a template lists through a data set (f_data_set, f_data_set_payment, ...): a memory table whose
// columns are found by name without regard to case.
struct ReportData
{
    QStringList columns;
    QList<QVariantList> rows;

    // Reads every remaining row of an executed query.
    static ReportData fromQuery(QSqlQuery &query);

    // The column's index, -1 when the data set has no such column.
    int column(const QString &name) const;
};
