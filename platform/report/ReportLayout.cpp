/*
 * Turns a filled template into sheets of items placed in mm. prepare walks the pages, their bands
 * and rows; placeBand moves the data set's cursor and the group's start, which resolve, columnSum
 * and negativeRow read to find their rows. placeRow measures its cells as if the row stood at 0,
 * and picks the sheet and shifts the items down to y once the row's height is known. Template,
 * variables and data sets are held by reference, so they must outlive the layout; errors in them
 * leave as ReportError through fail.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/ReportBarcode.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double memoPadding = 0.3; // mm between a memo's text and its cell's sides
constexpr double defaultBarcodeHeight = 10;

// Returns the left edge of something `width` wide: 20 mm between 10 and 50 start at 20 when
// centred and at 30 when right-aligned. With left equal to right it is aligned around that one
// point, which is how barcodeHeight places its texts.
double alignedX(ReportCell::Align align, double left, double right, double width)
{
    switch (align) {
    case ReportCell::Align::Center:
        return left + (right - left - width) / 2;
    case ReportCell::Align::Right:
        return right - width;
    case ReportCell::Align::Left:
        break;
    }
    return left;
}

}

QFont reportFont(const QString &family, double sizeMm, bool bold)
{
    QFont font(family);
    // One font pixel stands for one hundredth of a mm: 10 points are 3.528 mm and give 353 pixels.
    // Qt refuses a pixel size of 0, hence the floor of 1.
    font.setPixelSize(std::max(1, int(std::lround(sizeMm * reportUnitsPerMm))));
    font.setBold(bold);
    // Hinting would fit the glyphs to a device's pixels, and drawn widths could then differ from
    // the measured ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double reportPointsToMm(double points)
{
    return points * 25.4 / 72;
}

PreparedReport ReportLayout::prepare()
{
    PreparedReport report;
    for (const ReportPage &current : layout.pages) {
        page = &current;
        // Without a cursor a data set counts as standing on row 0, so a column printed ahead of
        // its band shows the first row.
        sheets.clear();
        cursors.clear();
        startSheet();
        for (const ReportBand &band : current.bands)
            placeBand(band);
        // A page without a height never breaks, so it has one sheet, which ends at the bottom
        // margin below the last row.
        if (current.height <= 0)
            sheets.last().size.setHeight(y + current.bottom);
        // Copies come collated: two sheets in two copies go out as 1, 2, 1, 2. A count of 0 leaves
        // the page out.
        for (int copy = 0; copy < current.copies; ++copy)
            report.pages << sheets;
    }
    return report;
}

void ReportLayout::startSheet()
{
    PreparedPage sheet;
    sheet.name = page->name;
    sheet.size = QSizeF(page->width, page->height);
    sheets << sheet;
    y = page->top;
}

void ReportLayout::placeBand(const ReportBand &current)
{
    if (current.dataSet.isEmpty()) {
        placeRows(current.rows);
        return;
    }
    const ReportData &data = dataSet(current.dataSet, current.line);
    // -1 stands for no grouping: the key is then the same for every row, and the whole data set
    // forms one group.
    const int group = current.groupColumn.isEmpty() ? -1 : data.column(current.groupColumn);
    if (!current.groupColumn.isEmpty() && group < 0)
        fail(current.line, QString("в наборе данных %1 нет поля %2").arg(current.dataSet, current.groupColumn));
    // Neighbouring rows are compared by their printed text, so the rows must arrive sorted by the
    // group column; a key that comes back later opens a new group.
    const auto key = [&](qsizetype row) { return group < 0 ? QString() : reportValueText(data.rows[row][group]); };
    // A reference into the hash, good only while nothing is inserted there; the code placing the
    // rows reads it with value(), which inserts nothing.
    int &cursor = cursors[current.dataSet.toLower()];
    band = &current;
    // Keys A, A, B put a header before rows 0 and 2 and a footer after rows 1 and 2. An empty data
    // set places nothing, neither header nor footer.
    for (qsizetype row = 0; row < data.rows.size(); ++row) {
        cursor = int(row);
        if (row == 0 || key(row) != key(row - 1)) {
            // Set before the header is placed, so a sum in the header covers the group's first
            // row, and one in the footer the whole group.
            groupStart = row;
            placeRows(current.header);
        }
        placeRows(current.rows);
        if (row + 1 == data.rows.size() || key(row + 1) != key(row))
            placeRows(current.footer);
    }
    // From here on sums cover the whole data set again. The cursor stays on the last row, which is
    // what a column printed below the band shows.
    band = nullptr;
}

void ReportLayout::placeRows(const QList<ReportRow> &rows)
{
    for (const ReportRow &row : rows)
        placeRow(row);
}

void ReportLayout::placeRow(const ReportRow &row)
{
    QList<PlacedItem> items;
    double height = 0;
    bool anyVisible = false;
    double x = page->left;
    const double right = page->width - page->right;
    for (const ReportCell &cell : row.cells) {
        // A cell without x starts where the one before it ended, and hidden cells keep their space
        // because x moves on before they are skipped. One without a width reaches to the right
        // margin.
        const double left = cell.x ? page->left + *cell.x : x;
        const double width = cell.width ? *cell.width : std::max(0.0, right - left);
        x = left + width;
        if (!cell.visible)
            continue;
        anyVisible = true;
        const QRectF rect(left, 0, width, row.height);
        switch (cell.kind) {
        case ReportCell::Kind::Memo:
            height = std::max(height, memoHeight(cell, resolve(cell), rect, items));
            break;
        case ReportCell::Kind::Barcode:
            height = std::max(height, barcodeHeight(cell, row, rect, items));
            break;
        case ReportCell::Kind::Line: {
            PlacedItem line;
            line.kind = PlacedItem::Kind::Line;
            line.name = cell.name;
            line.rect = rect;
            line.thickness = cell.thickness;
            items << line;
            height = std::max(height, cell.thickness);
            break;
        }
        }
    }
    // A row whose cells are all hidden takes no space, while a row without cells still goes on as
    // a blank gap of its own height.
    if (!anyVisible && !row.cells.isEmpty())
        return;
    if (negativeRow(row))
        for (PlacedItem &item : items)
            item.bold = item.kind == PlacedItem::Kind::Text || item.bold;
    height = std::max(height, row.height);
    // With a height of 200 and a bottom margin of 10, a 12 mm row at 180 would end at 192, past
    // 190, and moves to a new sheet. A row too high for any sheet stays on a fresh one: without
    // the test against the top margin it would leave an empty sheet behind.
    if (page->height > 0 && y + height > page->height - page->bottom && y > page->top)
        startSheet();
    for (PlacedItem &item : items) {
        // The painter draws a line through the middle of its rectangle, so this height centres it
        // in the finished row.
        if (item.kind == PlacedItem::Kind::Line)
            item.rect.setHeight(height);
        item.rect.translate(0, y);
        for (PlacedText &line : item.lines)
            line.origin.ry() += y;
        for (QRectF &bar : item.bars)
            bar.translate(0, y);
    }
    sheets.last().items << items;
    y += height;
}

// Never returns, so callers go on to use the index or iterator they have just checked.
void ReportLayout::fail(int line, const QString &cause) const
{
    throw ReportError(QString("Шаблон отчета %1, строка %2: %3").arg(layout.file).arg(line).arg(cause));
}

const ReportData &ReportLayout::dataSet(const QString &name, int line) const
{
    // Only the requested name is lowered, so the keys of dataSets must already be in lower case.
    const auto found = dataSets.constFind(name.toLower());
    if (found == dataSets.constEnd())
        fail(line, QString("набор данных %1 не передан").arg(name));
    return *found;
}

QString ReportLayout::resolve(const ReportCell &cell) const
{
    // A text set on the cell replaces its parts altogether; their columns and data sets are not
    // even looked up.
    if (cell.setText)
        return *cell.setText;
    QString text;
    for (const ReportTextPart &part : cell.parts) {
        switch (part.kind) {
        case ReportTextPart::Kind::Literal:
            text += part.text;
            break;
        case ReportTextPart::Kind::Variable:
            // An unknown variable prints as nothing, unlike an unknown column, which raises an
            // error. Keys of variables must be in lower case.
            text += reportValueText(variables.value(part.text.toLower()));
            break;
        case ReportTextPart::Kind::Column: {
            const ReportData &data = dataSet(part.dataSet, cell.line);
            const int column = data.column(part.text);
            if (column < 0)
                fail(cell.line, QString("в наборе данных %1 нет поля %2").arg(part.dataSet, part.text));
            const int row = cursors.value(part.dataSet.toLower());
            if (row < data.rows.size())
                text += reportValueText(data.rows[row].value(column));
            break;
        }
        case ReportTextPart::Kind::LineNumber:
            // Counts from 1 within the group: with the group starting at row 3, row 5 prints 3.
            // Outside a data band there is no number.
            if (band)
                text += QString::number(cursors.value(band->dataSet.toLower()) - groupStart + 1);
            break;
        case ReportTextPart::Kind::Sum:
            text += columnSum(part, cell.line);
            break;
        }
    }
    return text;
}

// The result is rounded to six decimals, so 0.1 + 0.2 prints as 0.3; adding 0.0 turns a rounded -0
// into a plain 0. An empty data set sums to 0.
QString ReportLayout::columnSum(const ReportTextPart &part, int line) const
{
    const ReportData &data = dataSet(part.dataSet, line);
    const int column = data.column(part.text);
    if (column < 0)
        fail(line, QString("в наборе данных %1 нет поля %2").arg(part.dataSet, part.text));
    // Inside the band of that data set the sum is its group's so far; anywhere else it is every row's.
    qsizetype first = 0;
    qsizetype last = data.rows.size() - 1;
    if (band && band->dataSet.compare(part.dataSet, Qt::CaseInsensitive) == 0) {
        first = groupStart;
        last = cursors.value(part.dataSet.toLower());
    }
    double sum = 0;
    for (qsizetype row = first; row <= last; ++row)
        sum += data.rows[row].value(column).toDouble();
    // Sums of amounts in cents leave binary noise in the last places; it never prints.
    return reportValueText(std::round(sum * 1e6) / 1e6 + 0.0);
}

bool ReportLayout::negativeRow(const ReportRow &row) const
{
    if (row.negativeColumn.isEmpty() || !band)
        return false;
    const ReportData &data = dataSet(band->dataSet, row.line);
    const int column = data.column(row.negativeColumn);
    if (column < 0)
        fail(row.line, QString("в наборе данных %1 нет поля %2").arg(band->dataSet, row.negativeColumn));
    const int current = cursors.value(band->dataSet.toLower());
    return current < data.rows.size() && data.rows[current].value(column).toDouble() < 0;
}

// Appends the text with its lines placed from the rectangle's top and returns the height they
// need, which may exceed the row's set height and then makes the row grow.
double ReportLayout::memoHeight(const ReportCell &cell, const QString &text, const QRectF &rect, QList<PlacedItem> &items) const
{
    PlacedItem item;
    item.name = cell.name;
    item.family = cell.family;
    item.size = cell.size;
    item.bold = cell.bold;
    const QFont font = reportFont(cell.family, reportPointsToMm(cell.size), cell.bold);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.lineSpacing() / reportUnitsPerMm;
    const double ascent = metrics.ascent() / reportUnitsPerMm;
    const double left = rect.left() + memoPadding;
    const double right = rect.right() - memoPadding;
    QTextOption option;
    option.setWrapMode(cell.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Dropping '\r' makes "\r\n" a single break. An empty paragraph still takes up one line.
    for (const QString &paragraph : QString(text).remove('\r').split('\n')) {
        QTextLayout layoutOfText(paragraph, font);
        layoutOfText.setTextOption(option);
        layoutOfText.beginLayout();
        for (QTextLine line = layoutOfText.createLine(); line.isValid(); line = layoutOfText.createLine()) {
            // In a cell 0.5 mm wide the padding leaves -0.1 mm; the floor keeps the line width
            // positive.
            if (cell.wrap)
                line.setLineWidth(std::max(1.0, (right - left) * reportUnitsPerMm));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // The blank at a line break would count as width and push centred or right-aligned
            // text to the left.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            const double width = metrics.horizontalAdvance(piece) / reportUnitsPerMm;
            // The count of lines so far, over all paragraphs, gives the line's place; the ascent
            // leads from its top to the baseline, where the painter starts text.
            const double baseline = rect.top() + item.lines.size() * lineHeight + ascent;
            item.lines << PlacedText{QPointF(alignedX(cell.align, left, right, width), baseline), piece, 0};
        }
        layoutOfText.endLayout();
    }
    const double height = std::max<qsizetype>(item.lines.size(), 1) * lineHeight;
    item.rect = QRectF(rect.left(), rect.top(), rect.width(), std::max(height, rect.height()));
    items << item;
    return height;
}

double ReportLayout::barcodeHeight(const ReportCell &cell, const ReportRow &row, const QRectF &rect, QList<PlacedItem> &items) const
{
    // The cell's own height comes first, then the row's; failing both, a QR code becomes as high
    // as it is wide.
    double height = cell.height > 0 ? cell.height : row.height;
    if (height <= 0)
        height = cell.symbology == ReportCell::Symbology::Qr ? rect.width() : defaultBarcodeHeight;
    const QString data = resolve(cell);
    const QRectF box(rect.left(), rect.top(), rect.width(), height);
    const ReportBarcode barcode = ReportBarcode::encode(cell.symbology, data, box);
    if (!barcode.encoded) {
        // Data the symbology refuses is printed as it is, so the document still carries it.
        ReportCell asText = cell;
        asText.kind = ReportCell::Kind::Memo;
        asText.align = ReportCell::Align::Center;
        return memoHeight(asText, data, rect, items);
    }
    PlacedItem item;
    item.kind = PlacedItem::Kind::Barcode;
    item.name = cell.name;
    item.rect = box;
    item.data = data;
    item.symbolText = barcode.symbolText;
    item.bars = barcode.bars;
    item.family = "DejaVu Sans";
    for (const ReportBarcode::Text &text : barcode.texts) {
        const QFont font = reportFont(item.family, text.size, false);
        const double width = QFontMetricsF(font).horizontalAdvance(text.text) / reportUnitsPerMm;
        const double x = alignedX(text.align, text.anchor.x(), text.anchor.x(), width);
        item.lines << PlacedText{QPointF(x, text.anchor.y()), text.text, text.size};
    }
    items << item;
    return height;
}
