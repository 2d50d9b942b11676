/*
 * Connects the program to its database at start, asking the user only when the stored settings do
 * not work. connectForm loads the settings into the fields and tries them silently; on failure the
 * two-step dialog opens, and its buttons lead back to the same try_connect. That method reads the
 * fields and base_type, which therefore have to be filled first, and writes the settings back only
 * after a connection succeeded. The flag show_connect_settings carries the outcome of a MySQL
 * attempt to refresh, which shows or hides the server fields.
 */
#include "core/mainwin/U_FM_CONNECT.h"

#include "core/point/ExtensionUnit.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_FM_LOGO.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/mainwin/U_MAIN.h"
#include "platform/InstallationFile.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFM_CONNECT *FM_CONNECT = nullptr;
// Stays 0 until a MySQL connection reads "account_id" from the options; the SQLite branch does not
// set it.
int base_account_id = 0;
// Set after a failed MySQL attempt, cleared after a good one and flipped by ButtonSet; the panel
// follows only when refresh runs.
bool show_connect_settings = false;

namespace {

QPushButton *make_button(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then click one of them.
    button->setAutoDefault(false);
    return button;
}

QLabel *make_label(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format and could render a text that looks like markup as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}

bool mysql_server_installed()
{
    return service_installed(QString(), "mariadb") || service_installed(QString(), "mysql");
}

TFM_CONNECT::TFM_CONNECT(QWidget *parentWidget) : QDialog(parentWidget)
{
    setObjectName("FM_CONNECT");
    setWindowTitle("Kumbrex - Подключение к БД");
    setModal(true);
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QWidget(this);
    bar->setObjectName("step_bar");
    auto *barLayout = new QHBoxLayout(bar);
    step_1 = make_button(bar, "step_1", "Шаг 1\nИмя базы данных");
    step_2 = make_button(bar, "step_2", "Шаг 2\nСоздание базы данных");
    for (QPushButton *step : {step_1, step_2}) {
        step->setCheckable(true);
        // Exclusivity works among buttons of one parent, so both steps have to be children of bar.
        step->setAutoExclusive(true);
        barLayout->addWidget(step);
    }
    connect(step_1, &QPushButton::clicked, this, [this] { step_barChange(0); });
    connect(step_2, &QPushButton::clicked, this, [this] { step_barChange(1); });
    layout->addWidget(bar);

    pages = new QStackedWidget(this);
    pages->setObjectName("pages");
    layout->addWidget(pages, 1);

    auto *page1 = new QWidget(pages);
    page1->setObjectName("page_1");
    auto *page1Layout = new QVBoxLayout(page1);
    db = addField(page1, "db", "Имя базы данных Kumbrex", "Пример: KumbrexAccount");
    PanelMySQL = new QFrame(page1);
    PanelMySQL->setObjectName("PanelMySQL");
    PanelMySQL->setFrameShape(QFrame::StyledPanel);
    auto *mysqlLayout = new QVBoxLayout(PanelMySQL);
    mysqlLayout->addWidget(make_label(PanelMySQL, "MySQL"));
    mysqlLayout->addWidget(make_label(PanelMySQL, "Используется для постоянной работы с программой, но не был "
                                                  "обнаружен.\nВыполните установку"));
    ButtonMySQL = make_button(PanelMySQL, "ButtonMySQL", "Установить");
    mysqlLayout->addWidget(ButtonMySQL);
    page1Layout->addWidget(PanelMySQL);
    page1Layout->addStretch();
    pages->addWidget(page1);

    auto *page2 = new QWidget(pages);
    page2->setObjectName("page_2");
    auto *page2Layout = new QVBoxLayout(page2);
    PanelSetting = new QFrame(page2);
    PanelSetting->setObjectName("PanelSetting");
    PanelSetting->setVisible(false);
    auto *settingLayout = new QVBoxLayout(PanelSetting);
    settingLayout->setContentsMargins(0, 0, 0, 0);
    edtPort = addField(PanelSetting, "edtPort", "Порт подключения к MySQL", QString());
    server = addField(PanelSetting, "server", "Адрес сервера MySQL", QString());
    password = addField(PanelSetting, "password", "Пароль для подключения к MySQL", QString());
    password->setEchoMode(QLineEdit::Password);
    user = addField(PanelSetting, "user", "Пользователь для подключения к MySQL", QString());
    page2Layout->addWidget(PanelSetting);
    auto *tryRow = new QHBoxLayout();
    ButtonTry = make_button(page2, "ButtonTry", "Подключиться");
    ButtonSet = make_button(page2, "ButtonSet", "Настройки подключения");
    tryRow->addWidget(ButtonTry);
    tryRow->addWidget(ButtonSet);
    page2Layout->addLayout(tryRow);
    page2Layout->addStretch();
    pages->addWidget(page2);

    pnl_bottom = new QFrame(this);
    pnl_bottom->setObjectName("pnl_bottom");
    auto *bottom = new QHBoxLayout(pnl_bottom);
    bottom->setContentsMargins(0, 0, 0, 10);
    btnExit = make_button(pnl_bottom, "btnExit", "Выход");
    pnl_next = make_button(pnl_bottom, "pnl_next", "Далее");
    bottom->addWidget(btnExit, 1);
    bottom->addWidget(pnl_next, 1);
    layout->addWidget(pnl_bottom);

    connect(ButtonTry, &QPushButton::clicked, this, &TFM_CONNECT::ButtonTryClick);
    connect(ButtonSet, &QPushButton::clicked, this, &TFM_CONNECT::ButtonSetClick);
    connect(ButtonMySQL, &QPushButton::clicked, this, &TFM_CONNECT::ButtonMySQLClick);
    connect(btnExit, &QPushButton::clicked, this, &TFM_CONNECT::btnExitClick);
    connect(pnl_next, &QPushButton::clicked, this, &TFM_CONNECT::pnl_nextClick);
    // Needs both the step buttons and the pages, so it runs once they are built.
    step_barChange(0);
}

// Appends a label and its field to the parent's layout, which must already be set:
// parent->layout() is null before that.
QLineEdit *TFM_CONNECT::addField(QWidget *parent, const char *name, const QString &label,
                                 const QString &placeholder)
{
    parent->layout()->addWidget(make_label(parent, label));
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    parent->layout()->addWidget(field);
    return field;
}

// Returns true without showing anything when the stored settings connect; otherwise the result is
// that of the modal dialog, false if the user leaves it.
bool TFM_CONNECT::connectForm()
{
    base_type = get_registry_value("base_type", QString());
    get_connect_settings();
    if (try_connect())
        return true;
    if (base_type.isEmpty())
        base_type = QStringLiteral("mysql");
    return exec() == QDialog::Accepted;
}

void TFM_CONNECT::get_connect_settings()
{
    user->setText(get_registry_value("base_user_name", "root"));
    // The installation file's password only stands in while the registry holds none; a successful
    // MySQL connection stores the field's text there.
    password->setText(get_registry_value("base_user_pass", InstallationFile::value(program_dir, "base_user_pass")));
    db->setText(get_registry_value("base_name", "kumbrex"));
    server->setText(get_registry_value("server", "127.0.0.1"));
    edtPort->setText(get_registry_value("server_port", "3306"));
}

void TFM_CONNECT::show_mysql_panel()
{
    PanelMySQL->setVisible(!mysql_server_installed());
}

// Success rests on connectToDB. The configuration table is checked before the account option is
// read, and both need the main connection open.
bool TFM_CONNECT::try_connect()
{
    // With no stored kind nothing is attempted: the kind becomes MySQL and false makes connectForm
    // open the dialog. The next call, from a button, really connects.
    if (base_type.isEmpty()) {
        base_type = QStringLiteral("mysql");
        show_mysql_panel();
        return false;
    }
    if (db->text().trimmed().isEmpty())
        db->setText("kumbrex");
    if (is_mysql_kind(base_type)) {
        const bool connected = DM_BASE->connectToDB("mysql", user->text(), password->text(), db->text(),
                                                    server->text(), edtPort->text());
        show_connect_settings = !connected;
        if (!connected)
            return false;
        DM_BASE->checkConfigTable(db->text(), "mysql");
        base_account_id = DM_BASE->get_option("account_id", "0", DM_BASE->dbConnect()).toInt();
        DM_BASE->connectToLogsDb();
        // Reached only after connecting, so a mistyped field never replaces settings that worked.
        set_registry_value("base_user_name", user->text());
        set_registry_value("base_user_pass", password->text());
        set_registry_value("base_name", db->text());
        set_registry_value("server", server->text());
        set_registry_value("server_port", edtPort->text());
        set_registry_value("base_type", "mysql");
        base_type = QStringLiteral("mysql");
        return true;
    }
    // SQLite takes no server, user or name from the fields, hence the empty arguments, and only
    // the kind is stored.
    if (is_sqlite_kind(base_type)) {
        if (!DM_BASE->connectToDB("sqlite", QString(), QString(), QString(), QString(), QString()))
            return false;
        DM_BASE->checkConfigTable(QString(), "sqlite");
        DM_BASE->connectToLogsDb();
        set_registry_value("base_type", "sqlite");
        return true;
    }
    return false;
}

// Each showing starts at step 1 with the kind set to MySQL, so attempts made from the dialog take
// the MySQL branch even if the registry named SQLite. The registry keeps its kind until one
// succeeds.
void TFM_CONNECT::showEvent(QShowEvent *event)
{
    if (FM_LOGO)
        FM_LOGO->hide();
    step_barChange(0);
    base_type = QStringLiteral("mysql");
    show_mysql_panel();
    refresh();
    QDialog::showEvent(event);
}

void TFM_CONNECT::refresh()
{
    PanelSetting->setVisible(show_connect_settings);
}

// setChecked does not emit clicked, so selecting a step from code does not call this method again.
void TFM_CONNECT::step_barChange(int step)
{
    (step == 0 ? step_1 : step_2)->setChecked(true);
    pages->setCurrentIndex(step);
}

void TFM_CONNECT::pnl_nextClick()
{
    const int page = pages->currentIndex();
    if (page == 1)
        ButtonTryClick();
    // A successful attempt has closed the dialog by now, and the page is left alone. After a
    // failed one on page 1, qMin(2, 1) keeps page 1; from page 0, qMin(1, 1) moves on to it.
    if (isVisible())
        step_barChange(qMin(page + 1, pages->count() - 1));
}

void TFM_CONNECT::ButtonTryClick()
{
    // accept ends the exec() in connectForm; a failure leaves the dialog open with the server
    // fields revealed.
    if (try_connect())
        accept();
    else
        refresh();
}

void TFM_CONNECT::ButtonSetClick()
{
    show_connect_settings = !show_connect_settings;
    refresh();
}

void TFM_CONNECT::ButtonMySQLClick()
{
    // The installer is a program of the installation lying beside the workstation.
    const QString installer = program_dir + "/MySQL_Setup";
    // The second test runs only if the file is executable, so either failure gives the same
    // message. A detached installer keeps running after this program ends.
    if (!QFileInfo(installer).isExecutable() || !QProcess::startDetached(installer, {}, program_dir))
        show_message("Не удалось выполнить установку!", QString(), true, 2500, 0);
    refresh();
}

void TFM_CONNECT::btnExitClick()
{
    reject();
}
