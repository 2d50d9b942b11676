#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A report laid out for printing: pages of items placed in mm from the page's top left corner.

// A run of text drawn from its baseline's start.
struct PlacedText
{
    QPointF origin;
    QString text;
    double sizeMm = 0; // the font size of a bar code's readable text, 0 for the item's font
};

struct PlacedItem
{
    enum class Kind { Text, Barcode, Line };

    Kind kind = Kind::Text;
    QString name; // the template object's name, empty for an unnamed one
    QRectF rect;  // the cell

    // Text (also a bar code whose data was refused): the lines as wrapped, in this font.
    QList<PlacedText> lines;
    QString family;
    double size = 0; // points
    bool bold = false;

    // Bar code: its data, the text its symbol carries (EAN-13 with its check digit), its bars and readable text.
    QString data;
    QString symbolText;
    QList<QRectF> bars;

    double thickness = 0; // line

    QString text() const; // the lines joined by "\n"
};

struct PreparedPage
{
    QString name;
    QSizeF size; // mm
    QList<PlacedItem> items;

    // The first item of that object (names compared without case), nullptr when it was not placed.
    const PlacedItem *find(const QString &name) const;
};

struct PreparedReport
{
    QList<PreparedPage> pages;
};
