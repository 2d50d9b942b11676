/*
 * Copies query results into a memory table and turns its values into printable text. fromQuery
 * takes the names and the rows out of the statement, and column then finds a field's index among
 * those names. reportDateTime can turn SQLite's text into a date-time, which reportValueText
 * formats like one from a typed column.
 */
#include "platform/report/ReportData.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

QString reportValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        // H has no leading zero, so five past nine prints as "9:05:00".
        return value.toDateTime().toString("dd.MM.yyyy H:mm:ss");
    case QMetaType::QDate:
        return value.toDate().toString("dd.MM.yyyy");
    default:
        return value.toString();
    }
}

QVariant reportDateTime(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    // A format has to match the whole text: "2024-03-05 14:07:09" fails the one with milliseconds
    // and is read by the second.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd hh:mm:ss")}) {
        const QDateTime at = QDateTime::fromString(value.toString(), format);
        if (at.isValid())
            return at;
    }
    return value;
}

ReportData ReportData::fromQuery(QSqlQuery &query)
{
    ReportData data;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        data.columns << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        data.rows << row;
    }
    // Read to its end, the statement lets its read go, so the connection can write next.
    query.finish();
    return data;
}

int ReportData::column(const QString &name) const
{
    // Of two columns with the same name the first one wins.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
