#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TSettingsAccountPage;
class TSettingsCameraPage;
class TSettingsCookPage;
class TSettingsDisplayPage;
class TSettingsFiscalPage;
class TSettingsGeneralPage;
class TSettingsHotKeysPage;
class TSettingsLogPage;
class TSettingsPluginsPage;
class TSettingsPosuaPage;
class TSettingsReceiptPage;
class TSettingsRemotePage;
class TSettingsScalesPage;
class TSettingsSyncPage;
class TSettingsVideoPage;
class TSettingsViewPage;

// The settings window of one workstation: its twelve tabs, each control standing for one setting written when it
// changes, the information memo and the settings password. Created and loaded anew at every opening.
class TFM_LOCAL_SETTINGS : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOCAL_SETTINGS(QWidget *parent = nullptr);

    // Loads every control as a user would set it, then the key names and the information memo.
    void FormShow();

public slots:
    void PageControl1Change(int index);
    void PageControl2Change(int index);
    void btn_closeClick();
    void btn_close_programClick();
    void btn_save_pwdClick();
    void Edit1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *build_equipment_tab();
    QWidget *build_password_tab();
    QWidget *build_bottom_bar();
    void fill_info_memo();
    // The fiscal page's boxes and the plug-in rows; the plug-ins may take the fiscal-register kind.
    void load_fiscal_choice();
    // Fills the port lists of the scales and the light control with the COM ports that open.
    void scan_ports();

    QTabWidget *PageControl1;
    TSettingsGeneralPage *tab_general;
    TSettingsSyncPage *tab_sync;
    TSettingsReceiptPage *tab_receipts;
    TSettingsCookPage *tab_cook;
    TSettingsViewPage *tab_view;
    TSettingsAccountPage *tab_account;
    TSettingsHotKeysPage *tab_hot_keys;
    TSettingsLogPage *tab_logs;
    TSettingsRemotePage *tab_remote;
    TSettingsPluginsPage *tab_plugins;
    QTabWidget *PageControl2;
    TSettingsScalesPage *tab_scales;
    TSettingsFiscalPage *tab_fiscal;
    TSettingsDisplayPage *tab_display;
    TSettingsPosuaPage *tab_posua;
    TSettingsVideoPage *tab_video;
    TSettingsCameraPage *tab_camera;
    QPlainTextEdit *mProgramInfo;
    QLineEdit *Edit1;
    QWidget *pnl_bottom;
    QPushButton *btn_close;
    QPushButton *btn_close_program;
    bool loaded = false;
};

// Exists only while the window is open.
extern TFM_LOCAL_SETTINGS *FM_LOCAL_SETTINGS;

// Opens the settings window modally over the main window; while a synchronisation runs it only says to wait,
// since the window rewrites the cloud address and the files such a run uses.
void show_local_settings_form();

// Fills the main window's settings slot.
void register_settings_slots();
