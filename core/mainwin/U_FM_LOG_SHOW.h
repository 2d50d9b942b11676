#pragma once

#include <QDialog>

class QPlainTextEdit;

// One journal entry shown in full: a borderless window centred on the screen with one memo.
class TFM_LOG_SHOW : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOG_SHOW(QWidget *parentWidget = nullptr);

    // The entry's time, a line break and its text, shown modally.
    void show_entry(const QString &dt, const QString &text);
    QString shown_text() const;

private:
    QPlainTextEdit *Memo1;
};

extern TFM_LOG_SHOW *FM_LOG_SHOW;
