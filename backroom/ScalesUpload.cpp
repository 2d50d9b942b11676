/*
 * Reads the goods that have a PLU code, turns them into a semicolon-separated file in Windows-1251
 * and starts the program that takes it to the scales. The steps are separate calls: the goods from
 * read_goods go through csv_lines, write_file encodes the lines with csv_bytes, and start_loader
 * does not check that the file has been written. A failure in reading or writing raises, while
 * start_loader returns its reason as text.
 */
#include "backroom/ScalesUpload.h"

#include "backroom/PackingQueries.h"
#include "core/base/SessionState.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringDecoder>

#include <stdexcept>

namespace {

// %1 takes the price expression, chosen in read_goods. The LEFT JOIN keeps an item whose PLU is
// only in s_items.plu, and an item with several s_items_plu rows comes out once for each.
const QString goods_select =
    "SELECT sip.id AS plu, i.plu AS plu2, i.idout AS id, i.name, %1 AS price, (CASE WHEN i.weight IS NULL THEN 0 "
    "ELSE i.weight END) AS weight FROM s_items AS i LEFT JOIN s_items_plu AS sip ON sip.item_id = i.id WHERE "
    "i.mark_deleted = 0 AND i.isgroup = 0 AND (sip.id > 0 OR i.plu > 0) ORDER BY i.name";

// Windows-1251's high half by character.
const QHash<char16_t, char> &cp1251_table()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> built;
        QStringDecoder decoder("windows-1251");
        // Decoding one byte at a time gives the reverse map: 0xC0 decodes to U+0410, so that
        // character is later written as 0xC0. A byte without a character is left out.
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QString text = decoder.decode(QByteArray(1, char(byte)));
            if (text.size() == 1 && text[0] != QChar::ReplacementCharacter)
                built.insert(text[0].unicode(), char(byte));
        }
        return built;
    }();
    return table;
}

QString text_of(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

}

QList<ScalesUpload::TScalesGoods> ScalesUpload::read_goods()
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    // The menu price expression needs the point's menu id bound to it; the plain item price binds
    // nothing.
    QSqlQuery rows = use_items_as_menu
                         ? run_query(db, goods_select.arg("i.price"))
                         : run_query(db, goods_select.arg("COALESCE(" + Packing::menu_price_sql + ", 0)"),
                                     {point_menu_id});
    QList<TScalesGoods> goods;
    while (rows.next()) {
        TScalesGoods item;
        item.plu = text_of(rows.value(0));
        item.plu2 = text_of(rows.value(1));
        item.code = text_of(rows.value(2));
        item.name = rows.value(3).toString();
        item.price = rows.value(4).toDouble();
        item.weighed = rows.value(5).toInt() == 1;
        goods << item;
    }
    return goods;
}

QStringList ScalesUpload::csv_lines(const QList<TScalesGoods> &goods, TPluSource source)
{
    QStringList lines;
    lines.reserve(goods.size() + 1);
    lines << header;
    for (const TScalesGoods &item : goods) {
        // The format has no quoting: a name's separator or line break would break its columns.
        QString name = item.name;
        name.replace(';', ' ').replace('\r', ' ').replace('\n', ' ');
        // Seventeen values in the order of the header's columns; a weighed item differs in TYPE
        // and BARCODE_PREFIX. A weighed "Сыр" with PLU 7, code 15 and price 120.5 gives
        // 7;0;1;1;22;120.5;0;15;0;0;;0;0;Сыр;;0; where the last column is empty.
        lines << QStringList{source == PluTable ? item.plu : item.plu2,
                             item.weighed ? "0" : "1",
                             "1",
                             "1",
                             item.weighed ? "22" : "21",
                             QString::number(item.price, 'g', 15),
                             "0",
                             item.code,
                             "0",
                             "0",
                             QString(),
                             "0",
                             "0",
                             name,
                             QString(),
                             "0",
                             QString()}
                     .join(';');
    }
    return lines;
}

QByteArray ScalesUpload::csv_bytes(const QStringList &lines)
{
    const QHash<char16_t, char> &table = cp1251_table();
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes.reserve(bytes.size() + line.size() + 2);
        for (const QChar c : line) {
            if (c.unicode() < 0x80)
                bytes.append(char(c.unicode()));
            else
                bytes.append(table.value(c.unicode(), '?'));
        }
        bytes.append("\r\n");
    }
    return bytes;
}

void ScalesUpload::write_file(const QString &path, const QStringList &lines)
{
    const QByteArray bytes = csv_bytes(lines);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed or short write
    // leaves an older file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(("Не удалось записать файл " + path + ": " + file.errorString()).toStdString());
}

QString ScalesUpload::start_loader()
{
    const QString program = program_dir + "/" + loader_name;
    if (!QFileInfo(program).isExecutable())
        return "Программа " + loader_name + " не найдена в папке программы";
    if (!QProcess::startDetached(program, {"WRITE", "1", file_name}))
        return "Не удалось запустить программу " + loader_name;
    return QString();
}
