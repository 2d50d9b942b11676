/*
 * Turns data into bars and readable texts placed inside a report cell, with zint doing the
 * encoding. A linear code is encoded up to three times to find the bar height that fills the cell,
 * while a QR code is encoded once. The last symbol accepted is then scaled into the cell's
 * coordinates. Empty data, an empty cell or a refusal by zint returns early, before encoded is
 * set.
 */
#include "platform/report/ReportBarcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

int zintSymbology(ReportCell::Symbology symbology)
{
    switch (symbology) {
    case ReportCell::Symbology::Ean13:
        return BARCODE_EANX;
    case ReportCell::Symbology::Code128:
        return BARCODE_CODE128;
    case ReportCell::Symbology::Qr:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// Encodes with the bar height given (0: zint's own); nullptr when the data is refused.
Symbol encodeVector(ReportCell::Symbology symbology, const QByteArray &data, float height)
{
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = zintSymbology(symbology);
    symbol->input_mode = UNICODE_MODE;
    if (symbology == ReportCell::Symbology::Qr)
        symbol->eci = 26; // UTF-8, so that readers take Cyrillic as it is
    if (height > 0)
        symbol->height = height;
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                         int(data.size()), 0);
    // Codes below ZINT_ERROR are only warnings, and the symbol is still used.
    if (result >= ZINT_ERROR || !symbol->vector)
        return nullptr;
    return symbol;
}

}

ReportBarcode ReportBarcode::encode(ReportCell::Symbology symbology, const QString &data, const QRectF &cell)
{
    ReportBarcode barcode;
    const QByteArray utf8 = data.toUtf8();
    if (utf8.isEmpty() || cell.width() <= 0 || cell.height() <= 0)
        return barcode;
    Symbol symbol = encodeVector(symbology, utf8, 0);
    if (!symbol)
        return barcode;
    if (symbology != ReportCell::Symbology::Qr) {
        // A linear code fills the cell: its height grows linearly with the bar height, so two encodings show how.
        const float height = symbol->height;
        // Copied out as a number because symbol may be replaced further down, which frees its
        // vector.
        const float vectorHeight = symbol->vector->height;
        Symbol taller = encodeVector(symbology, utf8, height * 2);
        if (taller && taller->vector->height > vectorHeight) {
            const double perBar = (taller->vector->height - vectorHeight) / height;
            const double wanted = cell.height() * symbol->vector->width / cell.width();
            // Say height 50 gives a vector 200 wide and 118 high, and height 100 gives 218: each
            // unit adds 2. A cell of 40 by 20 wants 20 * 200 / 40 = 100, so the bar height is 50 +
            // (100 - 118) / 2 = 41.
            const double bars = height + (wanted - vectorHeight) / perBar;
            if (bars > 1)
                if (Symbol fitted = encodeVector(symbology, utf8, float(bars)))
                    symbol = std::move(fitted);
        }
    }
    // Taken only now, since the fitted symbol may have replaced the first one.
    const zint_vector *vector = symbol->vector;
    // The smaller ratio keeps proportions and stays inside the cell. A 100 by 100 QR code in a
    // cell 30 wide and 20 high gets scale 0.2, is 20 wide and starts 5 from the left, at the top
    // edge.
    const double scale = std::min(cell.width() / vector->width, cell.height() / vector->height);
    const QPointF origin(cell.x() + (cell.width() - vector->width * scale) / 2, cell.y());
    for (const zint_vector_rect *rect = vector->rectangles; rect; rect = rect->next)
        barcode.bars << QRectF(origin.x() + rect->x * scale, origin.y() + rect->y * scale, rect->width * scale, rect->height * scale);
    for (const zint_vector_string *string = vector->strings; string; string = string->next) {
        Text text;
        text.text = QString::fromUtf8(reinterpret_cast<const char *>(string->text), string->length);
        text.size = string->fsize * scale;
        text.anchor = QPointF(origin.x() + string->x * scale, origin.y() + string->y * scale);
        text.align = string->halign == 1 ? ReportCell::Align::Left
                     : string->halign == 2 ? ReportCell::Align::Right
                                           : ReportCell::Align::Center;
        barcode.texts << text;
    }
    barcode.symbolText = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    barcode.encoded = true;
    return barcode;
}
