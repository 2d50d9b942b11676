#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

// The settings tab "Настройки аккаунта": the cloud address switches, the local log, the account and database
// changes, the plain copy of the database, the program update, and the information memo below them.
class TSettingsAccountPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsAccountPage(QWidget *parent = nullptr);

    void load();
    void show_info(const QStringList &lines);
    void toggle_info();

public slots:
    void chk_no_httpsClick(bool ticked);
    void chk_pre_betaClick(bool ticked);
    void btn_save_proxyClick();
    void btn_open_logClick();
    void btn_change_accountClick();
    void btn_change_base_typeClick();
    void btn_dump_sqliteClick();
    void btn_update_programClick();

private:
    QCheckBox *chk_no_https;
    QCheckBox *chk_pre_beta;
    QComboBox *cb_proxy_url;
    QPlainTextEdit *mProgramInfo;
};

// Opens a file with the program the desktop associates with it; tests replace it.
extern std::function<bool(const QString &path)> open_with_desktop;

// True, after saying to wait, while a synchronisation runs: it reads the cloud address and the database files.
bool refuse_during_sync();
