#pragma once

#include "platform/report/PreparedReport.h"

class QPagedPaintDevice;

// Paints a prepared report on a printer or PDF writer, one sheet per page in the page's own size; the device
// is fresh (no painter begun on it). Raises ReportError when the device cannot be painted on.
void paintReport(const PreparedReport &report, QPagedPaintDevice &device);
