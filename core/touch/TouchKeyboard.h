#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class TBigButton;

// One on-screen keyboard in the English (QWERTY) or the Russian layout: the digit row with "`", "-",
// "=", "\" and backspace; tab, the top letter row and Enter; caps lock and the middle letter row; the two shift
// keys around the bottom letter row with "/"; the space bar. A key types into the focused control of its window
// (the entry when none has the focus) as the hardware key would. Shift acts on the next key, caps lock on the
// letters until it is pressed again. Keys are named "key_" and their key-top caption ("key_Q", "key_Й", "key_1"),
// or "key_backspace", "key_tab", "key_enter", "key_caps", "key_shift_left", "key_shift_right", "key_space".
class TTouchKeyboard : public QWidget
{
    Q_OBJECT
public:
    enum class Layout { english, russian };

    TTouchKeyboard(Layout layout, QWidget *entry, QWidget *parent = nullptr);

    QList<TBigButton *> keys() const { return allKeys; }
    bool shifted() const { return shift; }
    bool capsLock() const { return caps; }

private:
    struct TCharacterKey
    {
        TBigButton *button;
        QChar normal;
        QChar shifted;
    };

    void newRow();
    void addCharacters(const QString &normal, const QString &shiftedRow);
    TBigButton *addKey(const QString &name, const QString &caption, int width);
    void addTypingKey(const char *name, const QString &caption, int width, int qtKey, const QString &text);
    // What the key types now: a letter in the case of shift and caps lock, another key its shifted character.
    QChar characterOf(const TCharacterKey &key) const;
    void typeCharacter(const TCharacterKey &key);
    void setShift(bool on);
    void showCase();
    void send(int qtKey, const QString &text);

    QPointer<QWidget> entry;
    QList<TBigButton *> allKeys;
    QList<TCharacterKey> characterKeys;
    QList<TBigButton *> shiftKeys;
    TBigButton *capsKey = nullptr;
    QVBoxLayout *rows;
    QHBoxLayout *row = nullptr;
    bool shift = false;
    bool caps = false;
};

// The two keyboards of the text-entry windows, "en_key" and "ru_key", one shown at a time, and the language button
// "Button1" under them that swaps them; after a swap the focus goes back to the entry when it can take it.
class TKeyboardPair : public QWidget
{
    Q_OBJECT
public:
    explicit TKeyboardPair(QWidget *entry, QWidget *parent = nullptr);

    TTouchKeyboard *en_key;
    TTouchKeyboard *ru_key;
    TBigButton *Button1;

    // The language button's caption while the Russian and while the English keyboard shows.
    void setLanguageCaptions(const QString &whileRussian, const QString &whileEnglish);
    void showRussian(bool russian);
    bool russianShown() const;

public slots:
    void Button1Click();

private:
    QPointer<QWidget> entry;
    QString russianCaption = QStringLiteral("Сменить язык: РУССКИЙ");
    QString englishCaption = QStringLiteral("Сменить язык: АНГЛИСКИЙ");
};
