#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The connection wizard: connects the local database with the stored settings and, when that fails, lets the
// user name the MySQL database, server, port, user and password in two steps.
class TFM_CONNECT : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CONNECT(QWidget *parentWidget = nullptr);

    // True when the database is connected, silently or through the wizard.
    bool connectForm();
    // One connection attempt with the current field values.
    bool try_connect();
    // Fills the fields from the settings.
    void get_connect_settings();

    QPushButton *step_1;           // step bar: "Шаг 1" "Имя базы данных"
    QPushButton *step_2;           // "Шаг 2" "Создание базы данных"
    QStackedWidget *pages;
    QLineEdit *db;
    QFrame *PanelMySQL;
    QPushButton *ButtonMySQL;
    QFrame *PanelSetting;
    QLineEdit *edtPort;
    QLineEdit *server;
    QLineEdit *password;
    QLineEdit *user;
    QPushButton *ButtonTry;
    QPushButton *ButtonSet;
    QFrame *pnl_bottom;
    QPushButton *btnExit;
    QPushButton *pnl_next;

public slots:
    void step_barChange(int step);
    void ButtonTryClick();
    void ButtonSetClick();
    void ButtonMySQLClick();
    void btnExitClick();
    void pnl_nextClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addField(QWidget *parent, const char *name, const QString &label, const QString &placeholder);
    // Shows the connection fields only while show_connect_settings is on.
    void refresh();
    void show_mysql_panel();
};

extern TFM_CONNECT *FM_CONNECT;

// The account the MySQL database belongs to (its option "account_id"), 0 while not known.
extern int base_account_id;
// The panel of MySQL connection fields is shown.
extern bool show_connect_settings;

// A MySQL or MariaDB server is installed on this machine (its service unit is present).
bool mysql_server_installed();
