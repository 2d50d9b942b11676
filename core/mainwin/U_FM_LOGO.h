#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;

// The splash window: borderless, 800 x 600, centred, visible from creation; Label1 tells the start-up stage. It
// never covers a question or window of the start-up: it steps aside while one is open and comes back after it.
class TFM_LOGO : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOGO(QWidget *parentWidget = nullptr);

    QLabel *Image1;
    QLabel *Label1;

    // Shows the stage text at once.
    void set_stage(const QString &text);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step_aside(bool aside);

    // The modal windows open over the start-up; while there is one the splash is out of the way.
    QList<QPointer<QWidget>> questions;
    bool stepped_aside = false;
    bool stepping = false;
};

extern TFM_LOGO *FM_LOGO;
