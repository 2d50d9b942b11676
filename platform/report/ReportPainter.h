#pragma once

#include "platform/report/PreparedReport.h"

#include <QImage>
#include <QString>

class QPagedPaintDevice;

// Paints a prepared report on a printer or PDF writer, one sheet per page in the page's own size; the device
// is fresh (no painter begun on it). Raises ReportError when the device cannot be painted on.
void paintReport(const PreparedReport &report, QPagedPaintDevice &device);

// The report's pages one below the other on a white picture at that resolution (a receipt printer's is 8 dots a mm).
QImage reportImage(const PreparedReport &report, double dotsPerMm = 8);

// Writes the pages as one BMP picture; raises ReportError when the file cannot be written.
void exportPicture(const PreparedReport &report, const QString &path);
