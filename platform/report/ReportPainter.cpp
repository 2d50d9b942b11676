#include "platform/report/ReportPainter.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QPointF units(const QPointF &mm)
{
    return mm * reportUnitsPerMm;
}

QRectF units(const QRectF &mm)
{
    return QRectF(units(mm.topLeft()), mm.size() * reportUnitsPerMm);
}

void setSheetSize(QPagedPaintDevice &device, const QSizeF &size)
{
    device.setPageSize(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    device.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
}

void paintItem(QPainter &painter, const PlacedItem &item)
{
    switch (item.kind) {
    case PlacedItem::Kind::Text: {
        painter.save();
        painter.setClipRect(units(item.rect));
        painter.setFont(reportFont(item.family, reportPointsToMm(item.size), item.bold));
        for (const PlacedText &line : item.lines)
            painter.drawText(units(line.origin), line.text);
        painter.restore();
        break;
    }
    case PlacedItem::Kind::Barcode:
        for (const QRectF &bar : item.bars)
            painter.fillRect(units(bar), Qt::black);
        for (const PlacedText &text : item.lines) {
            painter.setFont(reportFont(item.family, text.sizeMm, false));
            painter.drawText(units(text.origin), text.text);
        }
        break;
    case PlacedItem::Kind::Line: {
        const double middle = item.rect.center().y();
        painter.setPen(QPen(Qt::black, item.thickness * reportUnitsPerMm, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(units(QPointF(item.rect.left(), middle)), units(QPointF(item.rect.right(), middle)));
        painter.setPen(Qt::black);
        break;
    }
    }
}

}

void paintReport(const PreparedReport &report, QPagedPaintDevice &device)
{
    if (report.pages.isEmpty())
        return;
    setSheetSize(device, report.pages.first().size);
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError("Не удалось начать печать отчета");
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            setSheetSize(device, report.pages[i].size);
            device.newPage();
        }
        painter.resetTransform();
        const double scale = device.logicalDpiX() / 25.4 / reportUnitsPerMm;
        painter.scale(scale, scale);
        painter.setPen(Qt::black);
        for (const PlacedItem &item : report.pages[i].items)
            paintItem(painter, item);
    }
    if (!painter.end())
        throw ReportError("Не удалось завершить печать отчета");
}
