/*
 * Builds JSON text by appending escaped members to a string, and replaces line breaks in text. The
 * body never holds the closing brace, which text() adds to a copy, so members can still be added
 * after a text() call.
 */
#include "core/base/JsonTextObject.h"

#include <QRegularExpression>

TJsonTextObject &TJsonTextObject::add(const QString &name, const QString &value)
{
    // A size of 1 means only the opening brace is there, so the first member gets no comma.
    if (body.size() > 1)
        body += ',';
    body += json_quoted(name) + ':' + json_quoted(value);
    return *this;
}

TJsonTextObject &TJsonTextObject::add(const QString &name, const TJsonTextObject &value)
{
    if (body.size() > 1)
        body += ',';
    // The nested text is copied now; members added to that object later do not appear here.
    body += json_quoted(name) + ':' + value.text();
    return *this;
}

QString json_quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

QString replace_line_breaks(const QString &text, const QString &replacement)
{
    // CR LF stands first, or one such pair would be replaced twice.
    static const QRegularExpression line_break(QStringLiteral("\r\n|\r|\n"));
    return QString(text).replace(line_break, replacement);
}
