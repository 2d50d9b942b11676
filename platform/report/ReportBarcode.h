#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

// A bar code drawn by zint's vector output, fitted into a cell (mm). EAN-13 takes 12 digits and adds the check
// digit, or 13 with a right one; data a symbology refuses leaves `encoded` false.
struct ReportBarcode
{
    // Readable text: its baseline's anchor, aligned there by its start, centre or end; its size in mm.
    struct Text
    {
        QPointF anchor;
        QString text;
        double size = 0;
        ReportCell::Align align = ReportCell::Align::Center;
    };

    bool encoded = false;
    QString symbolText;
    QList<QRectF> bars;
    QList<Text> texts;

    static ReportBarcode encode(ReportCell::Symbology symbology, const QString &data, const QRectF &cell);
};
