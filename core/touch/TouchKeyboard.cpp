/*
 * Builds on-screen keyboards from rows of buttons and turns each tap on a typing key into a key
 * press and release for the focused field. A character key goes through characterOf, which applies
 * caps and shift, and then through send; shift drops after the key, while caps stays until it is
 * tapped again. Rows are built in order, since addKey and addCharacters fill the row that newRow
 * opened last. TKeyboardPair holds an English and a Russian keyboard for the same entry and shows
 * one of them at a time.
 */
#include "core/touch/TouchKeyboard.h"

#include "core/touch/TouchWidgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// One key width is 2 units: every row is 30 units wide.
constexpr int key_units = 2;

// Each shifted string pairs by position with its normal row and must be at least as long, because
// addCharacters indexes both with the same counter: in the English digit row, position 1 pairs "1"
// with "!".
struct TLayoutRows
{
    QString digitsShifted;
    QString top, middle, bottom;
    QString topShifted, middleShifted, bottomShifted;
};

const QString digits = QStringLiteral("`1234567890-=\\");

const TLayoutRows english_rows{"~!@#$%^&*()_+|",  "QWERTYUIOP[]", "ASDFGHJKL;'", "ZXCVBNM,./",
                               "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
const TLayoutRows russian_rows{"~!\"№;%:?*()_+/", "ЙЦУКЕНГШЩЗХЪ", "ФЫВАПРОЛДЖЭ", "ЯЧСМИТЬБЮ/",
                               "ЙЦУКЕНГШЩЗХЪ", "ФЫВАПРОЛДЖЭ", "ЯЧСМИТЬБЮ?"};

}

TTouchKeyboard::TTouchKeyboard(Layout layout, QWidget *entry, QWidget *parent)
    : QWidget(parent), entry(entry), rows(new QVBoxLayout(this))
{
    const bool russian = layout == Layout::russian;
    const TLayoutRows &keys = russian ? russian_rows : english_rows;
    setObjectName(russian ? "ru_key" : "en_key");
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    newRow();
    addCharacters(digits, keys.digitsShifted);
    addTypingKey("key_backspace", "Backspace", 4, Qt::Key_Backspace, QString());
    newRow();
    addTypingKey("key_tab", "Tab", 3, Qt::Key_Tab, "\t");
    addCharacters(keys.top, keys.topShifted);
    addTypingKey("key_enter", "Enter", 3, Qt::Key_Return, "\r");
    newRow();
    capsKey = addKey("key_caps", "Caps Lock", 8);
    capsKey->setCheckable(true);
    connect(capsKey, &QPushButton::clicked, this, [this](bool on) {
        caps = on;
        showCase();
    });
    addCharacters(keys.middle, keys.middleShifted);
    newRow();
    shiftKeys << addKey("key_shift_left", "Shift", 5);
    addCharacters(keys.bottom, keys.bottomShifted);
    shiftKeys << addKey("key_shift_right", "Shift", 5);
    for (TBigButton *key : std::as_const(shiftKeys)) {
        key->setCheckable(true);
        // A click flips the shared state, not the button's own, so either key can release what the
        // other one set. setChecked in setShift does not emit clicked, so this does not run again.
        connect(key, &QPushButton::clicked, this, [this] { setShift(!shift); });
    }
    newRow();
    row->addStretch(7);
    addTypingKey("key_space", QString(), 16, Qt::Key_Space, " ");
    row->addStretch(7);
    // The keys were created with the captions of the normal rows; this brings them into line with
    // the current caps and shift.
    showCase();
}

void TTouchKeyboard::newRow()
{
    row = new QHBoxLayout;
    row->setSpacing(4);
    rows->addLayout(row);
}

void TTouchKeyboard::addCharacters(const QString &normal, const QString &shiftedRow)
{
    for (qsizetype i = 0; i < normal.size(); ++i) {
        const TCharacterKey key{addKey("key_" + normal.mid(i, 1), normal.mid(i, 1), key_units), normal[i],
                                shiftedRow[i]};
        characterKeys.append(key);
        // The key is captured by value because the local one is gone when the loop step ends.
        connect(key.button, &QPushButton::clicked, this, [this, key] { typeCharacter(key); });
    }
}

TBigButton *TTouchKeyboard::addKey(const QString &name, const QString &caption, int width)
{
    auto *key = new TBigButton(caption, this);
    key->setObjectName(name);
    key->setMinimumSize(20, 56);
    // The width hint is ignored, so a longer caption does not widen its key: the stretch factor
    // given to addWidget sets the share of the row.
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(key, width);
    allKeys.append(key);
    return key;
}

void TTouchKeyboard::addTypingKey(const char *name, const QString &caption, int width, int qtKey, const QString &text)
{
    TBigButton *key = addKey(name, caption, width);
    connect(key, &QPushButton::clicked, this, [this, qtKey, text] {
        send(qtKey, text);
        setShift(false);
    });
}

QChar TTouchKeyboard::characterOf(const TCharacterKey &key) const
{
    // Caps and shift cancel each other for letters: "Q" gives "Q" with one of them on and "q" with
    // both or neither. Other keys ignore caps, so "1" turns into "!" only with shift.
    if (key.normal.isLetter())
        return caps != shift ? key.normal.toUpper() : key.normal.toLower();
    return shift ? key.shifted : key.normal;
}

void TTouchKeyboard::typeCharacter(const TCharacterKey &key)
{
    const QChar character = characterOf(key);
    // Qt's codes for Latin letters are those of the capitals, so "q" is sent with code 81
    // (Qt::Key_Q) while the text keeps the lower case.
    send(character.toUpper().unicode(), character);
    setShift(false);
}

void TTouchKeyboard::setShift(bool on)
{
    shift = on;
    for (TBigButton *key : std::as_const(shiftKeys))
        key->setChecked(on);
    showCase();
}

void TTouchKeyboard::showCase()
{
    for (const TCharacterKey &key : std::as_const(characterKeys))
        key.button->setText(data_caption(characterOf(key)));
}

void TTouchKeyboard::send(int qtKey, const QString &text)
{
    // The window's focus widget comes first, and the entry is the fallback while nothing has the
    // focus. With neither, the tap types nothing.
    QWidget *target = window()->focusWidget();
    if (!target)
        target = entry;
    if (!target)
        return;
    // Shift shows only in the text, not in the modifiers. sendEvent delivers before it returns, so
    // the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

TKeyboardPair::TKeyboardPair(QWidget *entry, QWidget *parent)
    : QWidget(parent), en_key(new TTouchKeyboard(TTouchKeyboard::Layout::english, entry, this)),
      ru_key(new TTouchKeyboard(TTouchKeyboard::Layout::russian, entry, this)), Button1(new TBigButton(QString(), this)),
      entry(entry)
{
    Button1->setObjectName("Button1");
    Button1->setFixedHeight(56);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(en_key);
    layout->addWidget(ru_key);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TKeyboardPair::Button1Click);
    showRussian(true);
}

void TKeyboardPair::setLanguageCaptions(const QString &whileRussian, const QString &whileEnglish)
{
    russianCaption = whileRussian;
    englishCaption = whileEnglish;
    // Applies the new captions at once without changing the keyboard shown.
    showRussian(russianShown());
}

void TKeyboardPair::showRussian(bool russian)
{
    ru_key->setVisible(russian);
    en_key->setVisible(!russian);
    Button1->setText(russian ? russianCaption : englishCaption);
}

bool TKeyboardPair::russianShown() const
{
    // isHidden reflects the explicit show or hide; isVisible would also be false while the window
    // itself is not shown, and the Russian keyboard would then count as switched off.
    return !ru_key->isHidden();
}

void TKeyboardPair::Button1Click()
{
    showRussian(!russianShown());
    // Gives the focus back to the entry so that typing goes on there after the switch, but only
    // when it can take it.
    if (entry && entry->isVisible() && entry->isEnabled())
        entry->setFocus();
}
