/*
 * Loads the captions of dic.csv into a table by language, list and entry, and looks them up there.
 * Loading decodes the bytes, counts the lines of each list to size the table and fills it in a
 * second pass. Lookups give the built-in text until dictionary_loaded is set, which
 * load_caption_dictionary leaves to its caller.
 */
#include "core/base/U_MULTILANG.h"

#include "core/base/SessionState.h"

#include <QFile>
#include <QStringDecoder>

QStringList caption_dictionary[caption_languages][caption_lists + 1];
bool dictionary_loaded = false;
int default_lang = 0;

QString get_csv_field(const QString &line, QChar separator, int n)
{
    // n counts from 1, and a field past the end gives an empty string. Quotes have no special
    // meaning here: a separator between quotes still splits the field.
    const QStringList fields = line.split(separator);
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
}

QStringList read_dictionary_lines(const QByteArray &content)
{
    QString text;
    if (content.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(content.mid(3));
    } else if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(content.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                               : QStringConverter::Utf16BE);
        text = decoder(content.mid(2));
    } else {
        QStringDecoder decoder("windows-1251");
        text = decoder.isValid() ? decoder(content) : QString::fromLatin1(content);
    }
    // The pairs go first; otherwise each "\r\n" would turn into two line breaks.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text.split('\n');
}

bool load_caption_dictionary()
{
    QFile file(program_dir + "/dic.csv");
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = read_dictionary_lines(file.readAll());

    int counts[caption_lists + 1] = {};
    for (const QString &line : lines) {
        bool ok = false;
        const int list = get_csv_field(line, ';', 1).trimmed().toInt(&ok);
        if (ok && list >= 1 && list <= caption_lists)
            ++counts[list];
    }
    for (int language = 0; language < caption_languages; ++language)
        for (int list = 1; list <= caption_lists; ++list) {
            caption_dictionary[language][list] = QStringList();
            // One slot more than the count, because entries start at 1 and slot 0 stays empty:
            // three lines give slots 0 to 3.
            for (int i = 0; i <= counts[list]; ++i)
                caption_dictionary[language][list].append(QString());
        }

    // Lines that are not entries (headings, empty lines, bad numbers) are skipped.
    for (const QString &line : lines) {
        bool listOk = false, entryOk = false;
        const int list = get_csv_field(line, ';', 1).trimmed().toInt(&listOk);
        const int entry = get_csv_field(line, ';', 2).trimmed().toInt(&entryOk);
        if (!listOk || !entryOk || list < 1 || list > caption_lists || entry < 1 || entry > counts[list])
            continue;
        // Field 3 holds language 0 and field 4 language 1. When an entry number occurs twice, the
        // later line wins.
        for (int language = 0; language < caption_languages; ++language)
            caption_dictionary[language][list][entry] = get_csv_field(line, ';', language + 3);
    }
    return true;
}

QString dictionary_caption(int list, int entry, const QString &builtIn)
{
    if (!dictionary_loaded || list < 1 || list > caption_lists)
        return builtIn;
    // A default_lang other than 1 selects the first language, which keeps the index inside the
    // table.
    const int language = default_lang == 1 ? 1 : 0;
    const QStringList &texts = caption_dictionary[language][list];
    return entry >= 1 && entry < texts.size() ? texts.at(entry) : builtIn;
}
