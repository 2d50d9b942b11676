#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// An error of a report: a template that cannot be read, an object or column it lacks, a printer that fails.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// One piece of a cell's template text: literal text, a variable [name], a column [data_set.column], the row's
// number in its data band's group [#], or a column's sum over the group's rows [SUM(data_set.column)].
struct ReportTextPart
{
    enum class Kind { Literal, Variable, Column, LineNumber, Sum };
    Kind kind = Kind::Literal;
    QString text;    // the literal, the variable's name or the column's name
    QString dataSet; // for a column and a sum
};

// A cell of a row, placed in mm from the page's left margin.
struct ReportCell
{
    enum class Kind { Memo, Barcode, Line };
    enum class Align { Left, Center, Right };
    enum class Symbology { Ean13, Code128, Qr };

    Kind kind = Kind::Memo;
    QString name;
    int line = 0; // where the cell stands in the template file
    std::optional<double> x;
    std::optional<double> width;
    bool visible = true;

    // A memo's text or a bar code's data; a text the program sets is plain and replaces the template's.
    QList<ReportTextPart> parts;
    std::optional<QString> setText;

    Align align = Align::Left;
    bool wrap = true;
    QString family = "DejaVu Sans";
    double size = 8;
    bool bold = false;

    Symbology symbology = Symbology::Ean13;
    double height = 0; // a bar code's height, 0 for the row's

    double thickness = 0.3; // a line's
};

// A row of cells; wrapped text grows it past its height, and when every cell is hidden it takes none.
struct ReportRow
{
    double height = 0;
    int line = 0;
    QString negativeColumn; // the row prints bold while this column of its band's row is below 0
    QList<ReportCell> cells;
};

// A band printed once, or once per row of a data set, with header and footer rows once per group of rows
// sharing the group column's value (once around all rows without a group column).
struct ReportBand
{
    QString dataSet;
    QString groupColumn;
    int line = 0;
    QList<ReportRow> header;
    QList<ReportRow> rows;
    QList<ReportRow> footer;
};

// A page in mm: endless (height 0) grows with its content, a fixed height breaks onto further sheets; the whole
// page is produced `copies` times.
struct ReportPage
{
    QString name;
    double width = 80;
    double height = 0;
    double left = 4, right = 4, top = 2, bottom = 2;
    int copies = 1;
    QList<ReportBand> bands;
};

struct ReportTemplate
{
    QString file;
    QList<ReportPage> pages;

    // Throw ReportError naming the file, the line and the cause when the template is missing or malformed.
    static ReportTemplate load(const QString &path);
    static ReportTemplate parse(const QByteArray &xml, const QString &file);
};
