#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// What the keypad answered: the text, and whether the question was cancelled (the text is then the default), so
// that a cancel is told apart from an empty OK.
struct key_board_answer
{
    QString text;
    bool cancelled = false;
};

// The numeric keypad: created once at start-up and reset for each question.
class TFM_KEY_BOARD : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_KEY_BOARD(QWidget *parentWidget = nullptr);

    // Resets the window for one question and asks it modally.
    key_board_answer ask(const QString &defaultText, bool pwd, const QString &caption, bool fraction);

    bool is_pwd = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void btn_keyClick();

private:
    QPushButton *addKey(const char *name, const QString &label, int code);
    void runKey(int code);
    void append(const QString &text);
    void showWeight();
    void focusEntry();
    bool entryAllowed(const QString &text) const;
    void applyColours();

    QLabel *lbl_caption;
    QLineEdit *edt_input;
    QList<QPushButton *> keys;
    QList<QPushButton *> passwordKeys;   // "/", "-", "+"
    QPushButton *btn_dot = nullptr;
    QPushButton *btn_weigh = nullptr;
    bool allow_fraction = false;
};

extern TFM_KEY_BOARD *FM_KEY_BOARD;

// Asks a number, code or password on the keypad. OK on a number question answers the entry with every "," made
// ".", or the default when the entry is empty; OK on a password question answers the entry as typed, even empty.
// Any other close answers the default, marked cancelled.
key_board_answer key_board_input(const QString &defaultText, bool is_pwd, const QString &caption,
                                 bool allow_fraction);

// The weight on the configured scales in kilograms: "0" when no scales are configured, an empty text after a
// failure it has shown. With several scales the last good reading wins.
QString read_scales_weight();

QString comma_to_dot(const QString &text);
