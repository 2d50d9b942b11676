#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// The cloud sign-in window: the workplace's login, the account's login and the workplace's password.
class TFM_LOGIN : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_LOGIN(QWidget *parentWidget = nullptr);

    QLineEdit *edtLoginTrade;
    QLineEdit *edtLoginAccount;
    QLineEdit *edtPathwordTrade;
    QCheckBox *chkRememberAccount;
    QPushButton *Button1;   // "Вход"
    QPushButton *button2;   // "Выход"
    QPushButton *Button3;   // "Поддержка"
    QLineEdit *edtLogin;    // hidden: the composed login
    QLineEdit *edtPathword; // hidden: the password

public slots:
    void Button1Click();
    void button2Click();
    void Button3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(QGridLayout *grid, const char *name, const QString &label, const QString &placeholder);
};

// Signs the workplace in to the cloud: silently with the remembered sign-in, else (when show_dialog)
// through the sign-in window. True when the workplace is signed in.
bool cloud_sign_in(const QSqlDatabase &connection, bool show_dialog);

// The text to show for a refused sign-in: the service's "message", or the answer itself when it has none.
QString sign_in_message(const QString &response);
