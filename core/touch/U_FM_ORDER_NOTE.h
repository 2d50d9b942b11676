#pragma once

#include "core/touch/TouchDialog.h"

#include <QString>

class QPlainTextEdit;
class TBigButton;
class TKeyboardPair;

// The note editor of an order or a cash shift: the memo "memo_order_note", the Russian and English keyboards with
// the language button, "Отмена" and "Добавить". Enter in the memo starts a new line; Escape does nothing.
class TFM_ORDER_NOTE : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_ORDER_NOTE(QWidget *parent = nullptr);

    QPlainTextEdit *memo_order_note;
    TKeyboardPair *keyboards;
    TBigButton *btn_cancel_client;   // "Отмена"
    TBigButton *pnl_add_client;      // "Добавить"

public slots:
    void btn_cancel_clientClick();
    void pnl_add_clientClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// Edits a note in the note editor under the caption: true when "Добавить" closed it, note then being the memo's
// text; "Отмена" leaves note as it was.
bool edit_note(QString &note, const QString &caption);

// The shift's note edited in the window "Примечание к смене": the memo's text after "Добавить", note unchanged
// after "Отмена".
QString edit_change_note(const QString &note);
