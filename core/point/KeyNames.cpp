/*
 * Fills key_names, a table of display texts indexed by virtual key code, from lines that give a
 * name, a code or range of codes, and a text. load_key_names takes the lines from the file at
 * key_names_file when it exists, otherwise from the built-in list, and passes them to
 * apply_key_name_lines, which writes the entries. program_dir has to be set before loading, since
 * the file's path is built from it.
 */
#include "core/point/KeyNames.h"

#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"

#include <QFile>
#include <QRegularExpression>

// Created with key_name_count empty texts, so entries can be assigned by code without growing the
// list; a code that no line names stays empty.
QStringList key_names(key_name_count);

namespace {

// The names of the Windows virtual keys, one line each: symbolic name, code or range of codes, display text.
const char *const built_in_key_names = R"(VK_LBUTTON 01 Left mouse button
VK_RBUTTON 02 Right mouse button
VK_CANCEL 03 Control-break processing
VK_MBUTTON 04 Middle mouse button
- 05-07 Undefined
VK_BACK 08 BACKSPACE
VK_TAB 09 TAB
- 0A-0B Reserved
VK_CLEAR 0C CLEAR
VK_RETURN 0D ENTER
- 0E-0F Undefined
VK_SHIFT 10 SHIFT
VK_CONTROL 11 CTRL
VK_MENU 12 ALT
VK_PAUSE 13 PAUSE
VK_CAPITAL 14 CAPS LOCK
VK_KANA 15 IME Kana mode
- 16 Undefined
VK_JUNJA 17 IME Junja mode
VK_FINAL 18 IME final mode
VK_KANJI 19 Reserved for Kanji systems
- 1A Undefined
VK_ESCAPE 1B ESC
VK_CONVERT 1C IME convert
VK_NONCONVERT 1D IME nonconvert
VK_ACCEPT 1E IME accept
VK_MODECHANGE 1F IME mode change request
VK_SPACE 20 SPACEBAR
VK_PRIOR 21 PAGE UP
VK_NEXT 22 PAGE DOWN
VK_END 23 END
VK_HOME 24 HOME
VK_LEFT 25 LEFT ARROW
VK_UP 26 UP ARROW
VK_RIGHT 27 RIGHT ARROW
VK_DOWN 28 DOWN ARROW
VK_SELECT 29 SELECT
VK_PRINT 2A PRINT
VK_EXECUTE 2B EXECUTE
VK_SNAPSHOT 2C PRINT SCREEN
VK_INSERT 2D INS
VK_DELETE 2E DEL
VK_HELP 2F HELP
VK_0 30 0
VK_1 31 1
VK_2 32 2
VK_3 33 3
VK_4 34 4
VK_5 35 5
VK_6 36 6
VK_7 37 7
VK_8 38 8
VK_9 39 9
- 3A-40 Undefined
VK_A 41 A
VK_B 42 B
VK_C 43 C
VK_D 44 D
VK_E 45 E
VK_F 46 F
VK_G 47 G
VK_H 48 H
VK_I 49 I
VK_J 4A J
VK_K 4B K
VK_L 4C L
VK_M 4D M
VK_N 4E N
VK_O 4F O
VK_P 50 P
VK_Q 51 Q
VK_R 52 R
VK_S 53 S
VK_T 54 T
VK_U 55 U
VK_V 56 V
VK_W 57 W
VK_X 58 X
VK_Y 59 Y
VK_Z 5A Z
VK_LWIN 5B Left Windows
VK_RWIN 5C Right Windows
VK_APPS 5D Applications
- 5E Reserved
VK_SLEEP 5F SLEEP
VK_NUMPAD0 60 NUM 0
VK_NUMPAD1 61 NUM 1
VK_NUMPAD2 62 NUM 2
VK_NUMPAD3 63 NUM 3
VK_NUMPAD4 64 NUM 4
VK_NUMPAD5 65 NUM 5
VK_NUMPAD6 66 NUM 6
VK_NUMPAD7 67 NUM 7
VK_NUMPAD8 68 NUM 8
VK_NUMPAD9 69 NUM 9
VK_MULTIPLY 6A NUM *
VK_ADD 6B NUM +
VK_SEPARATOR 6C Separator
VK_SUBTRACT 6D NUM -
VK_DECIMAL 6E NUM .
VK_DIVIDE 6F NUM /
VK_F1 70 F1
VK_F2 71 F2
VK_F3 72 F3
VK_F4 73 F4
VK_F5 74 F5
VK_F6 75 F6
VK_F7 76 F7
VK_F8 77 F8
VK_F9 78 F9
VK_F10 79 F10
VK_F11 7A F11
VK_F12 7B F12
VK_F13 7C F13
VK_F14 7D F14
VK_F15 7E F15
VK_F16 7F F16
VK_F17 80 F17
VK_F18 81 F18
VK_F19 82 F19
VK_F20 83 F20
VK_F21 84 F21
VK_F22 85 F22
VK_F23 86 F23
VK_F24 87 F24
- 88-8F Unassigned
VK_NUMLOCK 90 NUM LOCK
VK_SCROLL 91 SCROLL LOCK
- 92-96 OEM specific
- 97-9F Unassigned
VK_LSHIFT A0 Left SHIFT
VK_RSHIFT A1 Right SHIFT
VK_LCONTROL A2 Left CTRL
VK_RCONTROL A3 Right CTRL
VK_LMENU A4 Left ALT
VK_RMENU A5 Right ALT
- A6-B7 Browser and media keys
- B8-B9 Reserved
VK_OEM_1 BA ;:
VK_OEM_PLUS BB =
VK_OEM_COMMA BC ,
VK_OEM_MINUS BD -
VK_OEM_PERIOD BE .
VK_OEM_2 BF /?
VK_OEM_3 C0 `~
- C1-D7 Reserved
- D8-DA Unassigned
VK_OEM_4 DB [{
VK_OEM_5 DC \|
VK_OEM_6 DD ]}
VK_OEM_7 DE '"
VK_OEM_8 DF OEM specific
- E0 Reserved
- E1 OEM specific
VK_OEM_102 E2 <>
- E3-E4 OEM specific
VK_PROCESSKEY E5 IME PROCESS
- E6 OEM specific
VK_PACKET E7 PACKET
- E8 Unassigned
- E9-F5 OEM specific
VK_ATTN F6 Attn
VK_CRSEL F7 CrSel
VK_EXSEL F8 ExSel
VK_EREOF F9 Erase EOF
VK_PLAY FA Play
VK_ZOOM FB Zoom
VK_NONAME FC Reserved
VK_PA1 FD PA1
VK_OEM_CLEAR FE Clear)";

// Width to which the texts of a range are padded, from its second code on.
constexpr int range_text_width = 20;

// A hexadecimal code read digit by digit; a character that is no hexadecimal digit counts as 0.
int read_code(const QString &text)
{
    int value = 0;
    for (const QChar c : text.trimmed().toUpper()) {
        // Letters are already upper case here, so "1b" and "1B" both give 1 * 16 + 11 = 27.
        const int digit = c.isDigit() ? c.digitValue() : (c >= 'A' && c <= 'F') ? c.unicode() - 'A' + 10 : 0;
        value = value * 16 + digit;
        // Stopping above 0xFFFF keeps a long run of digits from overflowing the int; the value
        // returned is then only known to be too large.
        if (value > 0xFFFF)
            return value;
    }
    return value;
}

}

QString key_names_file()
{
    return program_dir + QStringLiteral("/NewVKeys.txt");
}

// Writes the lines into key_names in order, so a later line for the same code replaces an earlier
// one; codes that no line mentions keep the text they had.
void apply_key_name_lines(const QStringList &lines)
{
    static const QRegularExpression separators(QStringLiteral("[ \\t]+"));
    for (const QString &line : lines) {
        const QString rest = line.trimmed();
        const QStringList words = rest.split(separators, Qt::SkipEmptyParts);
        // Blank lines and lines with a single word carry no code and are passed over.
        if (words.size() < 2)
            continue;
        // The display text is what follows the second word, the separators inside it kept.
        const qsizetype codeAt = rest.indexOf(words[1], words[0].size());
        // The search for the code starts behind the first word, so that the same characters inside
        // the name are not taken for it. In "VK_0 30 0" the code is found at 5 and the text from 7
        // on trims to "0".
        const QString text = rest.mid(codeAt + words[1].size()).trimmed();
        const QStringList bounds = words[1].split('-');
        const int first = read_code(bounds[0]);
        // A single code is treated as a range of one, so both forms share the loop below.
        const int last = bounds.size() > 1 ? read_code(bounds[1]) : first;
        // A range written backwards, such as 07-05, is ignored.
        if (last < first)
            continue;
        // Codes beyond the table are cut off, which keeps the index below within key_names.
        for (int code = first; code <= last && code < key_name_count; ++code) {
            // The first code of a range gets the plain text and the rest get it padded with
            // leading dots: for "05-07 Undefined", 05 holds "Undefined" and 06 and 07 hold eleven
            // dots before it. A text of 20 or more characters, such as "Browser and media keys",
            // is stored unpadded, which also keeps the dot count positive.
            if (code == first || text.size() >= range_text_width)
                key_names[code] = text;
            else
                key_names[code] = QString(range_text_width - text.size(), '.') + text;
        }
    }
}

void load_key_names()
{
    QStringList lines = QString::fromLatin1(built_in_key_names).split('\n');
    QFile file(key_names_file());
    if (file.exists()) {
        // A file that exists but cannot be opened raises an error instead of falling back to the
        // built-in names, and key_names is still untouched at that point.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Не удалось прочитать " + file.fileName()).toStdString());
        // The file's lines take the place of the built-in list and are not merged with it.
        lines = read_dictionary_lines(file.readAll());
    }
    apply_key_name_lines(lines);
}
