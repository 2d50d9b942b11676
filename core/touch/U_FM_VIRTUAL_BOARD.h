#pragma once

#include "core/touch/TouchDialog.h"

#include <QString>

class QLineEdit;
class TBigButton;
class TKeyboardPair;

// The on-screen text keyboard: the edit line "Edit1", the Russian and English keyboards with the language button,
// "Закрыть" and "Принять". Enter accepts and Escape closes, from the keys as from the hardware keyboard.
class TFM_VIRTUAL_BOARD : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_VIRTUAL_BOARD(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    TKeyboardPair *keyboards;
    TBigButton *Panel4;   // "Закрыть"
    TBigButton *Panel7;   // "Принять"

public slots:
    void Panel4Click();
    void Panel7Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool runKey(const QKeyEvent *event);
};

// The typed text when "Принять" (or Enter) closed the keyboard, the empty text when "Закрыть" (or Escape) did.
// The edit line starts empty.
QString get_virtual_board_text();
