/*
 * Turns booking colours into the texts stored with them and back, through one table of names
 * shared by both directions. A colour without a name is written as hexadecimal with blue first, so
 * the writer and the reader must keep the same byte order.
 */
#include "venue/BookingColors.h"

#include <array>
#include <utility>

namespace {

// The platform's named colours with their red, green and blue.
constexpr std::array<std::pair<const char *, unsigned>, 20> named_colors{{
    {"clBlack", 0x000000},     {"clMaroon", 0x800000}, {"clGreen", 0x008000},  {"clOlive", 0x808000},
    {"clNavy", 0x000080},      {"clPurple", 0x800080}, {"clTeal", 0x008080},   {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0xFF0000},    {"clLime", 0x00FF00},   {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
}};

}

QColor booking_default_color()
{
    return QColor(128, 128, 128);
}

QString booking_color_text(const QColor &color)
{
    // Must come before the table, where the same grey 0x808080 would be found as "clGray".
    if (color.rgb() == booking_default_color().rgb())
        return QStringLiteral("clMaroon");
    // Drops the alpha byte that rgb() sets, since the table holds plain red, green and blue.
    const unsigned rgb = color.rgb() & 0xFFFFFFu;
    for (const auto &[name, value] : named_colors)
        if (value == rgb)
            return QString::fromLatin1(name);
    // Red 28, green 152, blue 204 becomes "$00CC981C".
    return QStringLiteral("$00%1%2%3")
        .arg(color.blue(), 2, 16, QChar('0'))
        .arg(color.green(), 2, 16, QChar('0'))
        .arg(color.red(), 2, 16, QChar('0'))
        .toUpper();
}

QColor booking_color(const QString &text, const QColor &fallback)
{
    const QString trimmed = text.trimmed();
    for (const auto &[name, value] : named_colors)
        if (trimmed.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(value);
    bool ok = false;
    // After "$" the digits are hexadecimal, otherwise decimal, so "255" is pure red. Empty text
    // fails to convert and gives the fallback, as does a value above three bytes.
    const unsigned bgr = trimmed.startsWith('$') ? trimmed.mid(1).toUInt(&ok, 16) : trimmed.toUInt(&ok, 10);
    if (!ok || bgr > 0xFFFFFFu)
        return fallback;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
