/*
 * Draws prepared pages through a QPainter. paintReport gives each page a sheet of the device,
 * while reportImage stacks the pages on one picture, which exportPicture saves. Both ways lead to
 * paintPage, which scales the painter so that hundredths of a mm, the unit the layout measured
 * text in, come out in the device's dots.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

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
    // ExactMatch keeps the size as given instead of snapping to a standard format close to it. The
    // margins are zero because the items' positions already include the page's own.
    device.setPageSize(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    device.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
}

void paintItem(QPainter &painter, const PlacedItem &item)
{
    switch (item.kind) {
    case PlacedItem::Kind::Text: {
        painter.save();
        // Text that does not fit its cell is cut at the edge. The restore below lifts the clip,
        // which would otherwise cut the following items too.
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
            // A bar code's texts carry their own sizes in mm, while a text item has one size in
            // points for its lines.
            painter.setFont(reportFont(item.family, text.sizeMm, false));
            painter.drawText(units(text.origin), text.text);
        }
        break;
    case PlacedItem::Kind::Line: {
        const double middle = item.rect.center().y();
        // The flat cap ends the line exactly at the cell's sides; a square one would add half the
        // thickness at each end.
        painter.setPen(QPen(Qt::black, item.thickness * reportUnitsPerMm, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(units(QPointF(item.rect.left(), middle)), units(QPointF(item.rect.right(), middle)));
        painter.setPen(Qt::black);
        break;
    }
    }
}

// The page's items, its top left corner at the painter's origin, dotsPerMm device pixels to a mm.
void paintPage(QPainter &painter, const PreparedPage &page, double dotsPerMm)
{
    painter.save();
    // At 8 dots a mm the factor is 0.08, so a font of 353 units comes out about 28 pixels high.
    const double scale = dotsPerMm / reportUnitsPerMm;
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    for (const PlacedItem &item : page.items)
        paintItem(painter, item);
    painter.restore();
}

}

void paintReport(const PreparedReport &report, QPagedPaintDevice &device)
{
    if (report.pages.isEmpty())
        return;
    // A page size takes effect with the next page begun, so the first is set before the painter
    // begins and later ones before newPage.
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
        paintPage(painter, report.pages[i], device.logicalDpiX() / 25.4);
    }
    if (!painter.end())
        throw ReportError("Не удалось завершить печать отчета");
}

QImage reportImage(const PreparedReport &report, double dotsPerMm)
{
    double width = 0;
    double height = 0;
    for (const PreparedPage &page : report.pages) {
        width = std::max(width, page.size.width());
        height += page.size.height();
    }
    // 80 by 120.3 mm at 8 dots become 640 by 963 pixels, rounded up so that no edge is lost. The
    // floor of 1 gives a report without pages a valid image, as a painter cannot begin on an empty
    // one.
    QImage image(std::max(1, int(std::ceil(width * dotsPerMm))), std::max(1, int(std::ceil(height * dotsPerMm))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    double top = 0;
    for (const PreparedPage &page : report.pages) {
        painter.resetTransform();
        // The offset is in pixels because it is applied before paintPage scales; summing in mm
        // keeps rounding from piling up over the pages.
        painter.translate(0, top * dotsPerMm);
        paintPage(painter, page, dotsPerMm);
        top += page.size.height();
    }
    return image;
}

void exportPicture(const PreparedReport &report, const QString &path)
{
    if (path.isEmpty())
        throw ReportError("Не задан файл для рисунка отчета");
    if (!reportImage(report).save(path, "BMP"))
        throw ReportError("Не удалось записать файл " + path);
}
