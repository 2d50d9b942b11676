#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The equipment page "Управление светом (POSUA)": the relay board that switches table lights, its COM port and a
// check of one channel.
class TSettingsPosuaPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsPosuaPage(QWidget *parent = nullptr);

    void load();
    // The port list as a scan found it, by number.
    void set_ports(const QList<int> &ports);

public slots:
    // Opens the chosen port and stores it, "0" when it did not open.
    void btn_save_posuaClick();
    // Switches the typed channel on for two seconds on the stored port.
    void btn_check_channelClick();

private:
    QCheckBox *chk_use_posua;
    QComboBox *cb_posua_port;
    QLineEdit *edt_channel;
};
