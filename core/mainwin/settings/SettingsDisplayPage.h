#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The equipment page "Дисплей покупателя": whether the workstation has a customer display, and the two lines it
// shows while idle.
class TSettingsDisplayPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsDisplayPage(QWidget *parent = nullptr);

    // The display box from the run's value.
    void load_devices();
    void load();

public slots:
    // Stores the lines and shows them on the display in one-row form.
    void btn_save_displayClick();

private:
    QCheckBox *chk_displ_b;
    QLineEdit *edt_up_display;
    QLineEdit *edt_down_display;
};
