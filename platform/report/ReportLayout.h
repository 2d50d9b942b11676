#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QHash>

// Text is measured and drawn in hundredths of a mm, so that the layout does not depend on the device.
constexpr double reportUnitsPerMm = 100;

// The font of a placed text, its size given in mm.
QFont reportFont(const QString &family, double sizeMm, bool bold);
double reportPointsToMm(double points);

// Lays a filled template out into pages of placed items.
class ReportLayout
{
public:
    ReportLayout(const ReportTemplate &layout, const QHash<QString, QVariant> &variables, const QHash<QString, ReportData> &dataSets)
        : layout(layout), variables(variables), dataSets(dataSets)
    {
    }

    PreparedReport prepare();

private:
    const ReportTemplate &layout;
    const QHash<QString, QVariant> &variables;
    const QHash<QString, ReportData> &dataSets;
    QHash<QString, int> cursors; // the current row of each data set
    const ReportBand *band = nullptr; // the data band being placed
    qsizetype groupStart = 0;         // its group's first row

    const ReportPage *page = nullptr;
    QList<PreparedPage> sheets;
    double y = 0;

    void startSheet();
    void placeBand(const ReportBand &band);
    void placeRows(const QList<ReportRow> &rows);
    void placeRow(const ReportRow &row);

    [[noreturn]] void fail(int line, const QString &cause) const;
    const ReportData &dataSet(const QString &name, int line) const;
    QString resolve(const ReportCell &cell) const;
    QString columnSum(const ReportTextPart &part, int line) const;
    bool negativeRow(const ReportRow &row) const;

    double memoHeight(const ReportCell &cell, const QString &text, const QRectF &rect, QList<PlacedItem> &items) const;
    double barcodeHeight(const ReportCell &cell, const ReportRow &row, const QRectF &rect, QList<PlacedItem> &items) const;
};
