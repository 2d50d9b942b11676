#pragma once

#include <QWidget>

class QCheckBox;

// The equipment page "Камера": client photos, and the camera library's own settings.
class TSettingsCameraPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsCameraPage(QWidget *parent = nullptr);

    void load();

public slots:
    // Fetches the camera library when missing and shows its settings.
    void btn_camera_settingsClick();

private:
    QCheckBox *chk_client_photo;
};
