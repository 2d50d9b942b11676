/*
 * Signs the workplace in to the cloud, first without asking and then through a form.
 * cloud_sign_in() tries the stored cookies, then the stored login and password, and opens
 * TFM_LOGIN only if both fail or nothing is remembered. The form joins its two logins into one,
 * passes it to DM_HTTP->tryLogin() and closes as accepted only on success, so the result of exec()
 * is the result of the sign-in. Refusals on either path become readable text in sign_in_message().
 */
#include "core/mainwin/U_LOGIN.h"

#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/mainwin/U_FM_SUPPORT_MAIN.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *big_button(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(160, 56);
    return button;
}

}

TFM_LOGIN::TFM_LOGIN(QWidget *parentWidget) : QDialog(parentWidget)
{
    setObjectName("FM_LOGIN");
    setWindowTitle("Авторизация");
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout();
    layout->addLayout(fields);

    edtLoginTrade = addField(fields, "edtLoginTrade", "Логин \"Рабочего места\"", "Пример: TradePoint");
    edtLoginAccount =
        addField(fields, "edtLoginAccount", "Логин \"Личного кабинета Kumbrex\"", "Пример: KumbrexAccount");
    edtPathwordTrade = addField(fields, "edtPathwordTrade", "Пароль \"Рабочего места\"", "Пароль от TradePoint");
    edtPathwordTrade->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*", drawn in place of each typed character.
    edtPathwordTrade->setStyleSheet("lineedit-password-character: 42;");

    chkRememberAccount = new QCheckBox("Запомнить", this);
    chkRememberAccount->setObjectName("chkRememberAccount");
    layout->addWidget(chkRememberAccount);

    edtLogin = new QLineEdit(this);
    edtLogin->setObjectName("edtLogin");
    edtLogin->setVisible(false);
    edtPathword = new QLineEdit(this);
    edtPathword->setObjectName("edtPathword");
    edtPathword->setEchoMode(QLineEdit::Password);
    edtPathword->setVisible(false);

    auto *buttons = new QHBoxLayout();
    Button1 = big_button("Button1", "Вход", this);
    button2 = big_button("button2", "Выход", this);
    Button3 = big_button("Button3", "Поддержка", this);
    // Enter signs in only while "Вход" has the focus; in a field it does nothing, so no button is a default one.
    for (QPushButton *button : {Button1, button2, Button3})
        button->setAutoDefault(false);
    Button1->installEventFilter(this);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFM_LOGIN::Button1Click);
    connect(button2, &QPushButton::clicked, this, &TFM_LOGIN::button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFM_LOGIN::Button3Click);
}

// A button that is not auto-default ignores Enter, so the filter turns the main and the keypad
// Enter into a click. Returning true keeps the key from going on to the dialog.
bool TFM_LOGIN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Button1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QLineEdit *TFM_LOGIN::addField(QGridLayout *grid, const char *name, const QString &label, const QString &placeholder)
{
    // rowCount() is the index just past the last row, so each call puts its field below the
    // earlier ones.
    const int row = grid->rowCount();
    auto *caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(48);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void TFM_LOGIN::Button1Click()
{
    const QString workplace = edtLoginTrade->text().trimmed();
    const QString account = edtLoginAccount->text().trimmed();
    // The logins are tested after trimming, so one made of spaces counts as empty. The password is
    // taken as typed, because spaces in it may matter.
    if (workplace.isEmpty() || edtPathwordTrade->text().isEmpty() || account.isEmpty()) {
        show_message("Неверно введены логины или пароль!");
        return;
    }
    // The service gets one login: "TradePoint" and "KumbrexAccount" become
    // "TradePoint.KumbrexAccount".
    edtLogin->setText(workplace + "." + account);
    edtPathword->setText(edtPathwordTrade->text());
    // Disabled during the request so that a further click or Enter cannot start a second one
    // inside it; click() does nothing on a disabled button.
    Button1->setEnabled(false);
    // What was typed signs in, never the cookies of an earlier session.
    QString response;
    if (DM_HTTP->tryLogin(DM_BASE->dbConnect(), edtLogin->text(), edtPathword->text(),
                          chkRememberAccount->isChecked(), response, false)) {
        accept();
    } else if (!response.isEmpty()) {
        show_message(sign_in_message(response));
    }
    Button1->setEnabled(true);
}

void TFM_LOGIN::button2Click()
{
    reject();
}

void TFM_LOGIN::Button3Click()
{
    show_support_window();
}

QString sign_in_message(const QString &response)
{
    const QString message = get_json_value(response, "message");
    return message.isEmpty() ? response : message;
}

bool cloud_sign_in(const QSqlDatabase &connection, bool show_dialog)
{
    const bool remembered = get_registry_value("saveLogin", QString()) == QLatin1String("1");
    // Cookies of a session that was not to be remembered go at the next start.
    if (!remembered)
        clear_stored_cookies();
    const QString login = get_registry_value("login", QString());
    // Holds the answer to the stored login and password until it is known whether a window may be
    // shown. It stays empty when that attempt is not made.
    QString kept;
    if (remembered && !login.isEmpty()) {
        if (DM_HTTP->tryLoginUseCookies(connection, false))
            return true;
        if (DM_HTTP->tryLogin(connection, login, get_registry_value("pass", QString()), true, kept, false))
            return true;
    }
    if (!show_dialog)
        return false;
    // Hidden before the message and the form appear. This hide comes from outside step_aside(), so
    // it clears stepped_aside and the splash does not return when they close.
    if (FM_LOGO)
        FM_LOGO->hide();
    if (!kept.isEmpty())
        show_message(sign_in_message(kept));
    TFM_LOGIN form;
    // Carries the earlier choice over, so a user whose stored sign-in failed need not tick the box
    // again.
    form.chkRememberAccount->setChecked(remembered);
    return form.exec() == QDialog::Accepted;
}
