#pragma once

#include <QString>
#include <QStringList>

// The display names of the Windows virtual-key codes 0 to 255, as the hot-key editor shows and stores them.
inline constexpr int key_name_count = 256;
extern QStringList key_names;

// Fills key_names from our own list of the standard keys, or from "NewVKeys.txt" of the program folder when that
// file exists (decoded as the caption dictionary); codes no line names keep their text. Raises when the file
// cannot be read.
void load_key_names();

// The lines' names put into key_names: "symbol code text" or "symbol first-last text", codes in hexadecimal; the
// further codes of a range get the text with full stops before it up to 20 characters.
void apply_key_name_lines(const QStringList &lines);

QString key_names_file();
