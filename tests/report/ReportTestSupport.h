#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QStringList>

#include <functional>

// A report made from the body of one page, read as the template "t.fr3".
inline Report reportOf(const QString &body, const QString &pageAttributes = QString())
{
    Report report;
    report.setTemplate(ReportTemplate::parse(
        QString("<report>\n<page name=\"Page1\" %1>\n%2\n</page>\n</report>\n").arg(pageAttributes, body).toUtf8(), "t.fr3"));
    return report;
}

// Every placed text of every page, in order.
inline QStringList placedTexts(const PreparedReport &prepared)
{
    QStringList texts;
    for (const PreparedPage &page : prepared.pages)
        for (const PlacedItem &item : page.items)
            if (item.kind == PlacedItem::Kind::Text)
                texts << item.text();
    return texts;
}

// Standard output of a tool, empty when it fails.
inline QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

inline QString pdfText(const QString &path)
{
    return toolOutput("pdftotext", {path, "-"});
}

// The text of the report error a step raises, "<no error>" when it raises none.
inline QString reportErrorOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ReportError &error) {
        return error.text();
    }
    return "<no error>";
}
