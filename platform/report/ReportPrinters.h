#pragma once

#include "platform/report/PreparedReport.h"

#include <QDateTime>
#include <QStringList>

// The printers documents go to: the system's print queues, and the file printer, whose name contains "PDF"
// (in any case), writing PDF files into the folder Kumbrex_Check of the user's documents.
namespace ReportPrinters {

// The file printer every workstation has, also when no queue is installed.
inline const QString filePrinter = QStringLiteral("PDF");

bool isFilePrinter(const QString &name);

// The installed queues, and the file printer unless a queue is one already.
QStringList installed();

// The system's default queue; the file printer when there is none.
QString defaultPrinter();

// The printer's name as it may stand in a file name: letters, digits, blanks, "-" and "_"; any other
// character becomes "_".
QString fileNamePart(const QString &printer);

// The ending of a document's file that is no bill or receipt copy: "_" + printer + "_" + template + ".pdf".
QString documentEnding(const QString &printer, const QString &templateFile);

// documentsFolder/Kumbrex_Check/_yyyy.MM.dd_HH.mm.ss + ending, the folder created when missing; an existing
// file is never overwritten: "_2", "_3", ... come before the extension. Raises ReportError when the folder
// cannot be made.
QString checkFilePath(const QString &documentsFolder, const QString &ending, const QDateTime &at = QDateTime::currentDateTime());

// Prints on the named queue, or writes filePath when the printer is the file printer. Raises ReportError for
// a queue that is not installed or that fails, or a file that cannot be written.
void print(const PreparedReport &report, const QString &printer, const QString &filePath, const QString &documentName);

}
