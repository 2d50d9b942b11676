#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The equipment page "Видео контроль": the address of the cash-control server and a console that sends it a
// message and shows its answers.
class TSettingsVideoPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsVideoPage(QWidget *parent = nullptr);

    void load();

public slots:
    void btn_save_videoClick();
    void btn_send_videoClick();

private:
    QLineEdit *edt_cash_control_ip;
    QLineEdit *edt_cash_control_port;
    QLineEdit *edt_video_message;
    QPlainTextEdit *mem_video_answer;
};
