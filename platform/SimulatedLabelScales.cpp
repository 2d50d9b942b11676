/*
 * Plays one load of a goods file into label scales and writes the outcome to a journal file. run
 * checks the arguments, the failure switch, the file, its line ends and its header in that order,
 * and the first failure ends the load. After that each goods line is judged on its own by
 * line_fault, so a refused line does not stop the ones behind it, but it does make the exit code
 * 1.
 */
#include "platform/SimulatedLabelScales.h"

#include "platform/DeviceDrivers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

constexpr int field_count = 17;
const QString header = QStringLiteral("PLU;TYPE;LABEL_NUMBER;BARCODE_NUMBER;BARCODE_PREFIX;PRICE;TARE;CODE;"
                                      "BEST_BEFORE;SHELF_LIFE;CERTIFICATE;GROUP;CENTERING;NAME;CONTENT;INFO_TYPE;INFO");

class TJournal
{
public:
    TJournal() : file(SimulatedLabelScales::journalPath())
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        file.open(QIODevice::Append | QIODevice::Text);
    }
    void write(const QString &text)
    {
        file.write((QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss") + " " + text + "\n").toUtf8());
    }

private:
    QFile file;
};

// Why a goods line cannot be loaded; empty when it can.
QString line_fault(const QStringList &fields)
{
    if (fields.size() != field_count)
        return QString("%1 полей вместо %2").arg(fields.size()).arg(field_count);
    bool ok = false;
    // toInt answers 0 for text that is not a number, so such a PLU is refused along with zero and
    // negative ones.
    if (fields[0].toInt(&ok) <= 0 || !ok)
        return "неверный PLU \"" + fields[0] + "\"";
    if (fields[1] != "0" && fields[1] != "1")
        return "неверный тип \"" + fields[1] + "\"";
    fields[5].toDouble(&ok);
    if (!ok)
        return "неверная цена \"" + fields[5] + "\"";
    return QString();
}

}

QString SimulatedLabelScales::journalPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/KUMBREX/" + driver + ".journal";
}

int SimulatedLabelScales::run(const QStringList &arguments)
{
    // Opened before any check, so that each refusal below can be written to it.
    TJournal journal;
    if (arguments.size() != 3 || arguments[0] != "WRITE" || arguments[1].toInt() <= 0) {
        journal.write("Отказ: ожидаются аргументы WRITE <номер весов> <файл>, получено: " + arguments.join(' '));
        return 1;
    }
    const QString failure = DeviceDrivers::setting(driver, "fail").toString();
    if (!failure.isEmpty()) {
        journal.write("Отказ: " + failure);
        return 1;
    }
    QFile file(arguments[2]);
    if (!file.open(QIODevice::ReadOnly)) {
        journal.write("Отказ: файл " + arguments[2] + " не открывается");
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // An empty file is refused here too.
    if (!bytes.endsWith("\r\n")) {
        journal.write("Отказ: строки файла должны заканчиваться CR LF");
        return 1;
    }
    QStringDecoder decoder("windows-1251");
    QStringList lines = QString(decoder.decode(bytes)).split("\r\n");
    // The text ends with CR LF, so split leaves one empty item after the last line; kept, it would
    // count as a refused line.
    lines.removeLast();
    if (lines.value(0) != header) {
        journal.write("Отказ: неверная первая строка файла");
        return 1;
    }
    int refused = 0;
    // Index 0 is the header. A file with only the header loads 0 PLU and answers 0.
    for (qsizetype number = 1; number < lines.size(); ++number) {
        const QStringList fields = lines[number].split(';');
        const QString fault = line_fault(fields);
        if (fault.isEmpty()) {
            journal.write("Весы " + arguments[1] + ": загружен PLU " + fields[0] + " код " + fields[7] + " цена "
                          + fields[5] + " " + fields[13]);
        } else {
            ++refused;
            // The index starts at 0 and the reported line at 1, so the first goods line is
            // reported as 2.
            journal.write(QString("Отказ в строке %1: %2").arg(number + 1).arg(fault));
        }
    }
    // The header is not a PLU: 11 lines with 2 refused give 11 - 1 - 2 = 8 loaded.
    journal.write(QString("Загрузка окончена: %1 PLU, отказов %2").arg(lines.size() - 1 - refused).arg(refused));
    return refused == 0 ? 0 : 1;
}
