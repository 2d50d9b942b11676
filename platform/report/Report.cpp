/*
 * Keeps a template together with its variables and data sets, and hands all three to ReportLayout
 * when the report is prepared. Changes to objects and pages are written straight into the held
 * template, so they last through repeated prepares and vanish when another template is set. For
 * that reason the template has to come first and the values after it.
 */
#include "platform/report/Report.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRecorder.h"

void Report::load(const QString &path)
{
    // A load that throws does so before setTemplate starts, which leaves the previous report
    // whole.
    setTemplate(ReportTemplate::load(path));
}

void Report::setTemplate(ReportTemplate loaded)
{
    layout = std::move(loaded);
    variables.clear();
    dataSets.clear();
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // Keys are lower-cased, so "Total" and "TOTAL" are one variable and the later value wins.
    variables.insert(name.toLower(), value);
}

void Report::setDataSet(const QString &name, const ReportData &data)
{
    dataSets.insert(name.toLower(), data);
}

void Report::show(const QString &name)
{
    object(name, false).visible = true;
}

void Report::hide(const QString &name)
{
    object(name, false).visible = false;
}

void Report::setText(const QString &name, const QString &text)
{
    object(name, true).setText = text;
}

void Report::setFont(const QString &name, const QString &family)
{
    object(name, true).family = family;
}

void Report::setSize(const QString &name, double points)
{
    if (points <= 0)
        throw ReportError(QString("Размер шрифта %1 объекта \"%2\" должен быть больше 0").arg(points).arg(name));
    object(name, true).size = points;
}

void Report::setBarcodeData(const QString &name, const QString &data)
{
    // A bar code cell takes its data through the same setText field that a memo uses for its text.
    barcode(name).setText = data;
}

void Report::setPageCopies(const QString &name, int copies)
{
    for (ReportPage &page : layout.pages)
        if (page.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Zero and negative counts become 1, so a page cannot be dropped this way.
            page.copies = std::max(copies, 1);
            return;
        }
    throw ReportError(QString("В шаблоне %1 нет страницы \"%2\"").arg(layout.file, name));
}

PreparedReport Report::prepare() const
{
    return ReportLayout(layout, variables, dataSets).prepare();
}

PreparedReport Report::prepareFor(const QString &output, const QString &target) const
{
    PreparedReport prepared = prepare();
    // The recorder gets a copy of the result; the caller receives the same report with or without
    // it.
    if (TReportRecorder *recorder = TReportRecorder::installed())
        recorder->reports << TRecordedReport{output, target, layout.file, variables, dataSets, prepared};
    return prepared;
}

ReportCell &Report::object(const QString &name, bool memoOnly)
{
    // Bands are searched as header, rows, footer and the first match wins. Unnamed cells are
    // skipped, so an empty name always ends in the error below. The reference points into the held
    // template and must not be kept past the next setTemplate.
    for (ReportPage &page : layout.pages)
        for (ReportBand &band : page.bands)
            for (QList<ReportRow> *rows : {&band.header, &band.rows, &band.footer})
                for (ReportRow &row : *rows)
                    for (ReportCell &cell : row.cells)
                        if (!cell.name.isEmpty() && cell.name.compare(name, Qt::CaseInsensitive) == 0) {
                            // The kind is tested on the first match only; a memo of the same name
                            // further on is not looked for.
                            if (memoOnly && cell.kind != ReportCell::Kind::Memo)
                                throw ReportError(QString("Объект \"%1\" шаблона %2 — не текст").arg(name, layout.file));
                            return cell;
                        }
    throw ReportError(QString("В шаблоне %1 нет объекта \"%2\"").arg(layout.file, name));
}

ReportCell &Report::barcode(const QString &name)
{
    ReportCell &cell = object(name, false);
    if (cell.kind != ReportCell::Kind::Barcode)
        throw ReportError(QString("Объект \"%1\" шаблона %2 — не штрих-код").arg(name, layout.file));
    return cell;
}
