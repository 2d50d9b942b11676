/*
 * Turns the XML of a report template into a tree of pages, bands, rows and cells, or throws
 * ReportError with the file, the line and the cause. The descent follows the nesting: read() calls
 * page(), then come band(), row() and cell(), and each returns with the reader on its own
 * element's end tag, from where the caller's nextChild() goes on. An element's attributes have to
 * be read before its children, because moving the reader drops them. Cell text is split further
 * into literals and references, so a malformed reference already fails at loading.
 */
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Reads the template's XML, failing at the first fault with its line.
class TemplateReader
{
public:
    TemplateReader(const QByteArray &xml, const QString &file) : reader(xml), file(file) {}

    // Serves a single call per object: the reader only moves forward and stops at the root's end
    // tag.
    ReportTemplate read()
    {
        ReportTemplate result;
        result.file = file;
        if (!nextElement() || reader.name() != u"report")
            fail("нет элемента <report>");
        attributes({});
        while (nextChild()) {
            expect("page");
            result.pages << page();
        }
        if (result.pages.isEmpty())
            fail("в отчете нет страниц <page>");
        return result;
    }

private:
    QXmlStreamReader reader;
    QString file;
    QSet<QString> names;

    // Without a line the message carries the reader's current one. parts() hands in the cell's own
    // line, since by then the reader stands at the cell's end tag, which may be lines further
    // down.
    [[noreturn]] void fail(const QString &cause, qint64 line = -1) const
    {
        throw ReportError(QString("Шаблон отчета %1, строка %2: %3")
                              .arg(file)
                              .arg(line < 0 ? reader.lineNumber() : line)
                              .arg(cause));
    }

    // QXmlStreamReader keeps an error as state and throws nothing, so this has to follow a read.
    // Without it nextChild() would take broken XML for an end tag and the template would come out
    // shortened.
    void checkXml() const
    {
        if (reader.hasError())
            fail("ошибка XML: " + reader.errorString());
    }

    // Skips the declaration, comments and white space before the root element.
    bool nextElement()
    {
        while (!reader.atEnd()) {
            reader.readNext();
            checkXml();
            if (reader.isStartElement())
                return true;
        }
        return false;
    }

    // The next child element of the current one; false at its end tag.
    bool nextChild()
    {
        const bool found = reader.readNextStartElement();
        checkXml();
        return found;
    }

    void expect(const QString &name)
    {
        if (reader.name() != name)
            fail(QString("элемент <%1> здесь не допускается").arg(reader.name().toString()));
    }

    // Refuses what is not in the list, so a misspelled "widht" fails and does not quietly leave
    // the default width in place.
    void attributes(const QStringList &allowed)
    {
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            if (!allowed.contains(attribute.name().toString()))
                fail(QString("неизвестный атрибут %1 у <%2>").arg(attribute.name().toString(), reader.name().toString()));
    }

    // Gives an empty string for a missing attribute as well as for an empty one; has() tells the
    // two apart.
    QString text(const QString &name) const { return reader.attributes().value(name).toString(); }

    bool has(const QString &name) const { return reader.attributes().hasAttribute(name); }

    double number(const QString &name, double fallback)
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        if (!ok || value < 0)
            fail(QString("%1=\"%2\" — не число").arg(name, text(name)));
        return value;
    }

    bool flag(const QString &name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString value = text(name);
        if (value == "true" || value == "1")
            return true;
        if (value == "false" || value == "0")
            return false;
        fail(QString("%1=\"%2\" — ожидается true или false").arg(name, value));
    }

    // Compares with case: "left" is found, "Left" fails.
    template <typename T>
    T choice(const QString &name, const QList<std::pair<QString, T>> &values, T fallback)
    {
        if (!has(name))
            return fallback;
        for (const auto &[word, value] : values)
            if (text(name) == word)
                return value;
        fail(QString("%1=\"%2\" — недопустимое значение").arg(name, text(name)));
    }

    ReportPage page()
    {
        attributes({"name", "width", "height", "left", "right", "top", "bottom", "copies"});
        ReportPage page;
        page.name = text("name");
        page.width = number("width", page.width);
        // Both "endless" and a missing height give 0, which marks a page that grows with its
        // content.
        page.height = text("height") == "endless" ? 0 : number("height", 0);
        page.left = number("left", page.left);
        page.right = number("right", page.right);
        page.top = number("top", page.top);
        page.bottom = number("bottom", page.bottom);
        // The fraction is cut off before the check: "2.7" makes 2 copies, "0.5" becomes 0 and is
        // refused.
        page.copies = int(number("copies", 1));
        if (page.copies < 1)
            fail("copies должно быть не меньше 1");
        // Some width must remain for the cells. With the default margins of 4 and 4 a width of 8
        // is refused, while the default 80 leaves 72.
        if (page.width <= page.left + page.right)
            fail("ширина страницы не больше полей");
        while (nextChild()) {
            expect("band");
            page.bands << band();
        }
        return page;
    }

    ReportBand band()
    {
        attributes({"data", "group"});
        ReportBand band;
        band.line = int(reader.lineNumber());
        band.dataSet = text("data");
        band.groupColumn = text("group");
        // An empty data attribute counts as none here, as there would be no rows to group.
        if (band.dataSet.isEmpty() && has("group"))
            fail("group без data");
        while (nextChild()) {
            if (reader.name() == u"row") {
                band.rows << row();
            } else if (reader.name() == u"header" || reader.name() == u"footer") {
                if (band.dataSet.isEmpty())
                    fail(QString("<%1> только в полосе с data").arg(reader.name().toString()));
                // The list is picked while the reader still stands on the header or footer tag;
                // the next nextChild() changes reader.name(). A second header in the same band
                // adds its rows to the first one's.
                auto &rows = reader.name() == u"header" ? band.header : band.footer;
                attributes({});
                while (nextChild()) {
                    expect("row");
                    rows << row();
                }
            } else {
                // Cannot succeed here, as the name is already known not to be "row"; it serves to
                // raise the usual error.
                expect("row");
            }
        }
        return band;
    }

    ReportRow row()
    {
        attributes({"height", "negative"});
        ReportRow row;
        row.line = int(reader.lineNumber());
        row.height = number("height", 0);
        row.negativeColumn = text("negative");
        while (nextChild())
            row.cells << cell();
        return row;
    }

    ReportCell cell()
    {
        ReportCell cell;
        cell.line = int(reader.lineNumber());
        const QString kind = reader.name().toString();
        if (kind == "memo") {
            cell.kind = ReportCell::Kind::Memo;
            attributes({"name", "x", "width", "visible", "align", "wrap", "font", "size", "bold"});
            cell.align = choice<ReportCell::Align>(
                "align",
                {{"left", ReportCell::Align::Left}, {"center", ReportCell::Align::Center}, {"right", ReportCell::Align::Right}},
                ReportCell::Align::Left);
            cell.wrap = flag("wrap", true);
            if (has("font"))
                cell.family = text("font");
            cell.size = number("size", cell.size);
            // number() lets 0 through, but text needs a real size.
            if (cell.size <= 0)
                fail("size должен быть больше 0");
            cell.bold = flag("bold", false);
        } else if (kind == "barcode") {
            cell.kind = ReportCell::Kind::Barcode;
            attributes({"name", "x", "width", "visible", "type", "height"});
            // With type required, the Ean13 fallback below is never used.
            if (!has("type"))
                fail("у штрих-кода нет type");
            cell.symbology = choice<ReportCell::Symbology>("type",
                                                           {{"ean13", ReportCell::Symbology::Ean13},
                                                            {"code128", ReportCell::Symbology::Code128},
                                                            {"qr", ReportCell::Symbology::Qr}},
                                                           ReportCell::Symbology::Ean13);
            cell.height = number("height", 0);
        } else if (kind == "line") {
            cell.kind = ReportCell::Kind::Line;
            attributes({"name", "x", "width", "visible", "thickness"});
            cell.thickness = number("thickness", cell.thickness);
        } else {
            fail(QString("элемент <%1> здесь не допускается").arg(kind));
        }
        cell.name = text("name");
        // Names are compared without case and across the whole template, as the set lives as long
        // as the reader: "Total" on one page and "total" on another collide. Unnamed cells may
        // repeat freely.
        if (!cell.name.isEmpty()) {
            if (names.contains(cell.name.toLower()))
                fail(QString("объект \"%1\" уже есть в шаблоне").arg(cell.name));
            names.insert(cell.name.toLower());
        }
        // A missing x or width stays unset, which differs from an explicit 0.
        if (has("x"))
            cell.x = number("x", 0);
        if (has("width"))
            cell.width = number("width", 0);
        cell.visible = flag("visible", true);
        // A line has no text, but nextChild() must still run to bring the reader to its end tag,
        // or row() would lose its place.
        if (cell.kind == ReportCell::Kind::Line) {
            if (nextChild())
                fail("в <line> не бывает вложенных элементов");
        } else {
            // Reads up to the cell's end tag. A nested element puts the reader into its error
            // state, which checkXml() turns into a ReportError.
            const QString content = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXml();
            cell.parts = parts(content, cell.line);
        }
        return cell;
    }

    // Splits a cell's text into literals and [references]; "[[" is a bracket.
    QList<ReportTextPart> parts(const QString &content, int line) const
    {
        // For example "Sum: [goods.price] kg" gives the literal "Sum: ", the column and the
        // literal " kg", while "[[a]" gives the one literal "[a]". A "]" outside a reference is
        // plain text.
        QList<ReportTextPart> result;
        QString literal;
        const QString source = QString(content).replace("\r\n", "\n");
        for (qsizetype i = 0; i < source.size(); ++i) {
            if (source[i] != '[') {
                literal += source[i];
                continue;
            }
            if (i + 1 < source.size() && source[i + 1] == '[') {
                literal += '[';
                ++i;
                continue;
            }
            const qsizetype end = source.indexOf(']', i);
            if (end < 0)
                fail("нет \"]\" после \"[\"", line);
            const QString reference = source.mid(i + 1, end - i - 1).trimmed();
            // The exchange also empties literal, so that the text after the reference starts
            // afresh.
            if (!literal.isEmpty())
                result << ReportTextPart{ReportTextPart::Kind::Literal, std::exchange(literal, QString()), {}};
            result << referencePart(reference, line);
            i = end;
        }
        if (!literal.isEmpty())
            result << ReportTextPart{ReportTextPart::Kind::Literal, literal, {}};
        return result;
    }

    // The order of the tests matters: "#" and SUM come before the split at dots, which would cut
    // "SUM(goods.price)" into "SUM(goods" and "price)" and refuse both.
    ReportTextPart referencePart(const QString &reference, int line) const
    {
        if (reference == u"#")
            return {ReportTextPart::Kind::LineNumber, {}, {}};
        static const QRegularExpression sum("^sum\\((.*)\\)$", QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch summed = sum.match(reference);
        if (summed.hasMatch()) {
            // The inner text goes through the same parsing and must come out as a column, so
            // SUM(total), SUM(#) and a SUM within a SUM are refused. The result keeps the column's
            // data set and name; only the kind changes.
            ReportTextPart part = referencePart(summed.captured(1).trimmed(), line);
            if (part.kind != ReportTextPart::Kind::Column)
                fail(QString("неверная ссылка [%1]: SUM берет поле набора данных").arg(reference), line);
            part.kind = ReportTextPart::Kind::Sum;
            return part;
        }
        const QStringList names = reference.split('.');
        // The check for emptiness is needed because all_of passes an empty string; it is what
        // refuses "[]" and "[goods.]".
        const auto valid = [](const QString &name) {
            return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == '_'; });
        };
        if (names.size() > 2 || !std::all_of(names.begin(), names.end(), valid))
            fail(QString("неверная ссылка [%1]").arg(reference), line);
        // The column's name goes first, following the field order of ReportTextPart: "goods.price"
        // gives text "price" and dataSet "goods".
        if (names.size() == 2)
            return {ReportTextPart::Kind::Column, names[1], names[0]};
        return {ReportTextPart::Kind::Variable, names[0], {}};
    }
};

}

ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QString("Шаблон отчета %1, строка 0: файл не найден или не читается").arg(path));
    return parse(file.readAll(), path);
}

// Here file is only a label for messages and the result; nothing is opened. A new reader for each
// call keeps the names of one template from clashing with another's.
ReportTemplate ReportTemplate::parse(const QByteArray &xml, const QString &file)
{
    return TemplateReader(xml, file).read();
}
