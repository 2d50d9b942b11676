#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QHash>
#include <QVariant>

// The report object of a print: a template loaded from its file, filled with variables and data sets, its named
// objects shown, hidden or changed, and prepared into placed items. Values are plain text: a quote or a bracket
// in a value prints as it is, and nothing in a value is read as a reference.
class Report
{
public:
    // Load a template, forgetting the previous one with its variables, data sets and changes.
    void load(const QString &path);
    void setTemplate(ReportTemplate layout);
    QString file() const { return layout.file; }

    // A variable never set prints as nothing.
    void setVariable(const QString &name, const QVariant &value);
    void setDataSet(const QString &name, const ReportData &data);

    // Objects are found by name without regard to case; an unknown name raises ReportError.
    void show(const QString &name);
    void hide(const QString &name);
    void setText(const QString &name, const QString &text);
    void setFont(const QString &name, const QString &family);
    void setSize(const QString &name, double points);
    void setBarcodeData(const QString &name, const QString &data);

    // The page (found by name without case) is produced this many times.
    void setPageCopies(const QString &page, int copies);

    // Raises ReportError for a data set or column the template names but the report lacks.
    PreparedReport prepare() const;
    // Prepares the report for that output ("preview", "print", "picture") and target, recording it for a test's
    // recorder when one is installed.
    PreparedReport prepareFor(const QString &output, const QString &target) const;

private:
    ReportTemplate layout;
    QHash<QString, QVariant> variables;
    QHash<QString, ReportData> dataSets;

    ReportCell &object(const QString &name, bool memoOnly);
    ReportCell &barcode(const QString &name);
};
