#pragma once

#include "platform/TestSeam.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// One report as it went out: its template, variables, data sets and pages, how ("preview", "print", "picture")
// and where to (the printer, the picture's file).
struct TRecordedReport
{
    QString output;
    QString target;
    QString file;
    QHash<QString, QVariant> variables; // by lower-case name
    QHash<QString, ReportData> dataSets; // by lower-case name
    PreparedReport prepared;

    // A variable's printed text; empty when it was not set.
    QString variable(const QString &name) const { return reportValueText(variables.value(name.toLower())); }
    bool hasVariable(const QString &name) const { return variables.contains(name.toLower()); }
    ReportData dataSet(const QString &name) const { return dataSets.value(name.toLower()); }
};

// The test's stand-in for a report's output: while it exists every prepared report is recorded, and a preview
// opens no window (a print or picture still goes out).
class TReportRecorder : public TTestSeam<TReportRecorder>
{
public:
    TReportRecorder() = default;
    QList<TRecordedReport> reports;
};
