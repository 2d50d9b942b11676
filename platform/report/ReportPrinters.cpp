/*
 * Lists printers, builds file names for documents and sends a prepared report to a queue or into a
 * PDF file. The choice between the two rests on the printer's name alone, through isFilePrinter; a
 * path for the file can be built with documentEnding and checkFilePath.
 */
#include "platform/report/ReportPrinters.h"

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace ReportPrinters {

bool isFilePrinter(const QString &name)
{
    return name.contains("pdf", Qt::CaseInsensitive);
}

QStringList installed()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (std::none_of(names.begin(), names.end(), isFilePrinter))
        names << filePrinter;
    return names;
}

QString defaultPrinter()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? filePrinter : name;
}

QString fileNamePart(const QString &printer)
{
    QString part = printer;
    for (QChar &c : part)
        if (!c.isLetterOrNumber() && c != ' ' && c != '-' && c != '_')
            c = '_';
    return part;
}

QString documentEnding(const QString &printer, const QString &templateFile)
{
    // completeBaseName drops just the last extension: printer "PDF" and template "bill.v2.xml"
    // give "_PDF_bill_v2.pdf".
    return "_" + fileNamePart(printer) + "_" + fileNamePart(QFileInfo(templateFile).completeBaseName()) + ".pdf";
}

QString checkFilePath(const QString &documentsFolder, const QString &ending, const QDateTime &at)
{
    const QString folder = documentsFolder + "/Kumbrex_Check";
    if (!QDir().mkpath(folder))
        throw ReportError("Не удалось создать папку " + folder);
    const QString stem = folder + "/_" + at.toString("yyyy.MM.dd_HH.mm.ss") + ending;
    // The time has dots too, so the extension's is sought from the end, and `ending` must contain
    // one. A second "_2024.03.05_14.07.09.pdf" becomes "_2024.03.05_14.07.09_2.pdf".
    const qsizetype dot = stem.lastIndexOf('.');
    QString path = stem;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem.left(dot) + "_" + QString::number(n) + stem.mid(dot);
    return path;
}

void print(const PreparedReport &report, const QString &printer, const QString &filePath, const QString &documentName)
{
    if (isFilePrinter(printer)) {
        if (filePath.isEmpty())
            throw ReportError("Не задан файл для печати в PDF");
        QPdfWriter writer(filePath);
        writer.setCreator("Kumbrex");
        writer.setTitle(documentName);
        try {
            paintReport(report, writer);
        } catch (const ReportError &) {
            // Replaces the painter's general message with one that names the file.
            throw ReportError("Не удалось записать файл " + filePath);
        }
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        throw ReportError("Принтер \"" + printer + "\" не найден в системе!");
    QPrinter device(info, QPrinter::HighResolution);
    // Puts the origin at the paper's corner rather than the printable area's, since the items are
    // placed from the corner.
    device.setFullPage(true);
    device.setDocName(documentName);
    paintReport(report, device);
    // A queue can fail after painting has begun without paintReport raising anything, so its state
    // is checked once more at the end.
    if (device.printerState() == QPrinter::Error || device.printerState() == QPrinter::Aborted)
        throw ReportError("Ошибка печати на принтере \"" + printer + "\"");
}

}
