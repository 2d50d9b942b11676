#pragma once

#include <QDialog>

class QLabel;

// The splash window: borderless, 800 x 600, centred, visible from creation; Label1 tells the start-up stage.
class TFM_LOGO : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOGO(QWidget *parentWidget = nullptr);

    QLabel *Image1;
    QLabel *Label1;

    // Shows the stage text at once.
    void set_stage(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
};

extern TFM_LOGO *FM_LOGO;
