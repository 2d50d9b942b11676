/*
 * Draws plain, wrapping text in a remembered colour, so that text and colour can be saved together
 * and put back later.
 */
#include "payment/ReportDataLabel.h"

TReportDataLabel::TReportDataLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setObjectName("Label1");
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    show_state(text, report_label_brown);
}

void TReportDataLabel::show_state(const QString &text, const QColor &colour)
{
    shown_colour = colour;
    setStyleSheet("color: " + colour.name() + ";");
    setText(text);
}
