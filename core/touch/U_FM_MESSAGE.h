#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QTimer;
class TBigButton;

// The one message and question box; true only when the user chose "Да".
// mode "dlg": a yes/no question; a mode containing "HELP": a notice with that text as its help; else a notice.
// beep: the message kind sounded first (see play_beep). Called from a worker thread, it is shown by the main thread.
bool show_message(const QString &text, const QString &mode = QString(), bool auto_close = false, int close_ms = 0,
                  int beep = 3, bool show_sync_warning = false);

// The borderless stay-on-top window behind show_message, created anew for each call.
class TFM_MESSAGE : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_MESSAGE(QWidget *parent = nullptr);

    // Texts, buttons and self-closing of one call.
    void prepare(const QString &text, const QString &mode, bool auto_close, int close_ms, bool show_sync_warning);

    QLabel *label_msg;
    QLabel *LabelW;
    QPlainTextEdit *memoHelp;
    TBigButton *btn_ok;
    TBigButton *btn_no;
    TBigButton *btn_confirm;
    QTimer *tmr_close;

public slots:
    void btn_okClick();
    void btn_noClick();
    void btn_confirmClick();
    void tmr_closeTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool autoClose = false;
    int closeMs = 0;
};
