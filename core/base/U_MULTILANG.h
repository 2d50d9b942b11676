#pragma once

#include <QString>
#include <QStringList>

// Second-language captions from "dic.csv" beside the program: [language][list] -> texts by entry number.
constexpr int caption_languages = 2;
constexpr int caption_lists = 13;

extern QStringList caption_dictionary[caption_languages][caption_lists + 1];
extern bool dictionary_loaded;
extern int default_lang;

QString get_csv_field(const QString &line, QChar separator, int n);

// Reads the lines of a dictionary file: a byte-order mark selects UTF-8 or UTF-16, else Windows-1251.
QStringList read_dictionary_lines(const QByteArray &content);

bool load_caption_dictionary();

// The caption of an entry in the current language, or the built-in text when the dictionary lacks it.
QString dictionary_caption(int list, int entry, const QString &builtIn);
