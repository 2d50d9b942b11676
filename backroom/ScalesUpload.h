#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The goods with a PLU code and their file for the Massa-K label scales, and the outside loader that takes the
// file to the scales.
namespace ScalesUpload {

inline const QString file_name = QStringLiteral("MASSA_K_DATA_FILE.CSV");
inline const QString loader_name = QStringLiteral("ScalesCommunications");
inline const QString header =
    QStringLiteral("PLU;TYPE;LABEL_NUMBER;BARCODE_NUMBER;BARCODE_PREFIX;PRICE;TARE;CODE;BEST_BEFORE;SHELF_LIFE;"
                   "CERTIFICATE;GROUP;CENTERING;NAME;CONTENT;INFO_TYPE;INFO");

// The PLU source: s_items_plu.id, or s_items.plu.
enum TPluSource { PluTable = 0, PluOfItem = 1 };

struct TScalesGoods
{
    QString plu;
    QString plu2;
    QString code;
    QString name;
    double price = 0;
    bool weighed = false;
};

// The usable goods with a PLU in either place, by name; the point's menu prices when it has a menu (0 for an item
// outside it). Raises on a database error.
QList<TScalesGoods> read_goods();

// The file's lines, the header first.
QStringList csv_lines(const QList<TScalesGoods> &goods, TPluSource source);
// The lines in Windows-1251 ("?" for a character it lacks), each ended by CR LF.
QByteArray csv_bytes(const QStringList &lines);
// Writes the file, replacing an older one; raises when it cannot be written.
void write_file(const QString &path, const QStringList &lines);

// Starts the loader of the program folder with WRITE 1 and the file name, not waiting for it; an empty text when
// it started, else why not.
QString start_loader();

}
