// The employee code pad and the interface launcher of the main window.
#include "core/mainwin/U_MAIN.h"

#include "core/touch/TouchWidgets.h"
#include "core/point/U_CONFIG.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/EmployeeEntry.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Turns a typed code into an employee's interface rows and those rows into an opened screen. A
// code reaches checkPassword from the pad, the field or Enter; a single row opens straight away,
// otherwise construct_interface builds a grid of buttons to click or pick by digit. Both ways end
// in open_Interface, which looks the number up in interface_kinds, puts the employee into the
// current_* globals, wraps the screen in a session and journal entries, and brings the pad back.
// QueryEmployeePassword has to be filled first, because the employee's id and name are read from
// it.
const QString diagnostic_code = QStringLiteral("2968014");
const QString settings_code = QStringLiteral("5862047");

// Nothing reads the three locals after the call; they only fill the slot's parameters. An empty
// slot would throw here, so callers test availability first.
void open_hall_map(const QString &mode)
{
    QString name;
    int id = 0;
    int service_percent = 0;
    show_object_design_slot(mode, name, id, service_percent, 0, 0);
}

void open_new_order()
{
    bool close_waiter = false;
    show_sales_form_slot(0, close_waiter);
}

// An interface: its number (s_interfaces.value), caption, whether it needs an open shift, whether the subsystem
// that shows its screen is part of this build, and the opening of that screen.
struct interface_kind
{
    int number;
    const char *caption;
    bool needs_shift;
    bool (*available)();
    void (*open)();
};

// The open functions call their slots untested, so available() has to answer true before open() is
// called, and both must look at the same slot. Rows may share a screen: 4 and 6 both start a new
// order, while 2 and 5 open the cash form with true and false.
const interface_kind interface_kinds[] = {
    {2, "Кассир", false, [] { return bool(show_cash_form_slot); }, [] { show_cash_form_slot(true); }},
    {3, "Официант", true,
     [] { return useTableDesign != 0 ? bool(show_object_design_slot) : bool(show_of_form_slot); },
     [] {
         // Same test of useTableDesign as in available(), so the slot called is the one that was
         // checked.
         if (useTableDesign != 0)
             open_hall_map("of");
         else
             show_of_form_slot();
     }},
    {4, "Режим продаж", true, [] { return bool(show_sales_form_slot); }, open_new_order},
    {5, "Администратор зала", true, [] { return bool(show_cash_form_slot); }, [] { show_cash_form_slot(false); }},
    {6, "Салон", true, [] { return bool(show_sales_form_slot); }, open_new_order},
    {7, "Регистрация чеков", true, [] { return bool(show_salon_register_form_slot); },
     [] { show_salon_register_form_slot(); }},
    {8, "Повар", true, [] { return bool(show_cook_form_slot); }, [] { show_cook_form_slot(); }},
    {11, "Тарификаторы", true, [] { return bool(show_object_design_slot); }, [] { open_hall_map("game"); }},
    {12, "Заявки", true, [] { return bool(show_request_list_form_slot); }, [] { show_request_list_form_slot(); }},
    {14, "Фасофка", false, [] { return bool(show_fasofka_form_slot); }, [] { show_fasofka_form_slot(); }},
    {18, "Склад", false, [] { return bool(show_delivery_form_slot); }, [] { show_delivery_form_slot(); }},
};

// Answers nullptr for a number that is not in the table; callers must test for it. The pointer
// stays valid, since the table lives as long as the program.
const interface_kind *find_interface(int number)
{
    for (const interface_kind &kind : interface_kinds)
        if (kind.number == number)
            return &kind;
    return nullptr;
}

// False both for a number unknown to the table and for a known one whose slot is empty.
bool interface_available(int number)
{
    const interface_kind *kind = find_interface(number);
    return kind && kind->available();
}

// Steps 1 and 2 are common to the help texts, which is why each last line handed to help_text
// starts with 3).
const QString help_first_lines = QStringLiteral("1) Зайти в личный кабинет;\r\n"
                                                "2) На рабочем столе выбрать справочник \"Сотрудники\";\r\n");

QString help_text(const QString &intro, const QString &last_line)
{
    return "HELP: " + intro + "\r\n" + help_first_lines + last_line;
}

// The picture of an interface: its initial on a disc of the brand colour.
QPixmap interface_picture(const QString &name)
{
    QPixmap picture(44, 44);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(71, 109, 154));
    // The disc is one pixel smaller on each side so that its smoothed edge is not cut off by the
    // picture's border.
    painter.drawEllipse(picture.rect().adjusted(1, 1, -1, -1));
    painter.setPen(Qt::white);
    QFont font("Arial");
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, name.left(1).toUpper());
    return picture;
}

// One interface button: its ordinal in the corner, a picture, the interface's name.
QPushButton *make_interface_button(QWidget *parent, int ordinal, const TEmployeeInterfaceRow &row, const QSize &size)
{
    auto *button = new QPushButton(parent);
    button->setObjectName("btn_interface_" + QString::number(ordinal));
    button->setFixedSize(size);
    button->setAutoDefault(false);
    // The buttons never take the keyboard, so digit keys keep going to the window while the grid
    // is shown.
    button->setFocusPolicy(Qt::NoFocus);
    // Two numbers travel with the button: tag is the interface to open, help_context the ordinal
    // that a digit key is matched with. Button 1 may well open interface 8.
    button->setProperty("tag", row.interface);
    button->setProperty("help_context", ordinal);
    auto *face = new QVBoxLayout(button);
    face->setContentsMargins(8, 4, 8, 8);
    auto *number = new QLabel(QString::number(ordinal), button);
    number->setObjectName("lbl_ordinal");
    number->setAlignment(Qt::AlignRight);
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    face->addWidget(number);
    if (quality_visible != 0) {
        auto *picture = new QLabel(button);
        picture->setObjectName("lbl_picture");
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(interface_picture(row.interfacename));
        face->addWidget(picture);
    }
    auto *name = new QLabel(row.interfacename, button);
    name->setObjectName("lbl_interface_name");
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setFont(QFont("Arial", 12));
    face->addWidget(name, 1);
    // The labels cover the button's face; mouse events have to pass through them to the button
    // underneath.
    for (QLabel *label : button->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

}

// The pressed key is known only through sender(), its tag being the key code; called directly,
// without a signal, this does no more than place the main button.
void TFM_MAIN::calc_keyClick()
{
    place_main_button();
    if (const QObject *key = sender())
        calc_click(key->property("tag").toInt());
}

// Key codes: 0 to 9 append the digit, 12 a dot, -1 erases the last character (nothing on an empty
// field), -2 clears the field, 13 submits. Other values leave the text alone.
void TFM_MAIN::calc_click(int key)
{
    if (key >= 0 && key <= 9)
        edit1->setText(edit1->text() + QString::number(key));
    else if (key == 12)
        edit1->setText(edit1->text() + ".");
    else if (key == -1)
        edit1->setText(edit1->text().chopped(qMin<qsizetype>(1, edit1->text().size())));
    else if (key == -2)
        edit1->clear();
    else if (key == 13) {
        // The code is copied before the field is cleared, so it is no longer on the screen while
        // checkPassword shows messages or opens a screen.
        const QString code = edit1->text();
        edit1->clear();
        checkPassword(code);
    }
    edit1->setCursorPosition(edit1->text().size());
    focus_code_field();
}

void TFM_MAIN::edit1Enter()
{
    const QString code = edit1->text();
    edit1->clear();
    checkPassword(code);
}

void TFM_MAIN::edit1Click()
{
    edit1->setFocus();
}

// Answers true when the key has been dealt with here and false when it has not. Printable
// characters gather in typed_keys until Enter or Escape, whichever widget had the keyboard, so
// words can be typed without the code field.
bool TFM_MAIN::key_pressed(QObject *receiver, QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        show_help();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // One Enter does one thing: the typed word, else the code field.
        const QString typed = typed_keys;
        // Cleared before anything is started, so a word counts for one Enter only, whether or not
        // it matched.
        typed_keys.clear();
        const bool in_field = receiver == edit1;
        if (typed == QLatin1String("exit")) {
            // If the word was typed into the code field it stands there too, and must not be left
            // as the start of a code.
            edit1->clear();
            btn_exitClick();
        } else if (in_field) {
            edit1Enter();
        } else if (typed == settings_code) {
            btn_settingsClick();
        } else if (typed == diagnostic_code) {
            toggle_screen_log();
        } else {
            return false;
        }
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        typed_keys.clear();
        // Escape leaves the interface buttons and returns to the code pad; with the pad already
        // shown the key is not consumed.
        if (interface_buttons_shown()) {
            FormClick();
            return true;
        }
        return false;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        typed_keys += text;
    // Qt's key values for 1 to 9 equal the character codes, so Key_3 (0x33) becomes "3" and picks
    // the button with ordinal 3. The key is consumed even if no button answers to it; a tenth
    // button can only be clicked.
    if (interface_buttons_shown() && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9) {
        open_interface_by_key(QString(QChar(char16_t(event->key()))));
        return true;
    }
    return false;
}

void TFM_MAIN::toggle_screen_log()
{
    Memo1->setVisible(!Memo1->isVisible());
    FormResize();
}

// Answers true only when an employee was let in, even if open_Interface then refuses the screen.
// The order matters: the two service codes are tried before the configuration test, so they work
// without a configuration, and employee codes are looked up only once there is one.
bool TFM_MAIN::checkPassword(const QString &code)
{
    edit1->clear();
    if (code.isEmpty())
        return false;
    if (code == diagnostic_code) {
        toggle_screen_log();
        return false;
    }
    if (code == settings_code) {
        btn_settingsClick();
        return false;
    }
    if (config_missing) {
        if (sync_thread) {
            TimerTimer();
            show_message("Программа пытается сделать синхронизацию повторно, ожидайте!");
        } else {
            DM_BASE->set_option("base_script_version", "-1", DM_BASE->dbConnect());
            DM_BASE->set_option("base_version", "-1", DM_BASE->dbConnect());
            show_message("Пожалуйста выполните синхронизацию еще раз...");
        }
        return false;
    }
    try {
        // The order store's code check runs once; without it no code is an employee's.
        const TEmployeeEntryCheck check = get_pwd_emp_result_slot
                                              ? check_employee_entry(get_pwd_emp_result_slot(code).toInt())
                                              : TEmployeeEntryCheck();
        // Each refusal shows its own message and returns, so the code after the switch runs for an
        // allowed employee only.
        switch (check.result) {
        case employee_entry::unknown:
            show_message("Не верный пароль!\n\rВоспользуйтесь паролем одного из созданых пользователей", QString(),
                         true, 2500, 4);
            return false;
        case employee_entry::not_a_user:
            show_message("У сотрудника не включена опция \"пользователь системы\"!",
                         help_text("Для установки этой опции нужно:",
                                   "3) Выбрать нужного сотрудника и на вкладке \"Основное\" включить опцию "
                                   "\"пользователь системы\"."));
            return false;
        case employee_entry::not_on_workplace:
            show_message("Сотрудник не может работать на данном рабочем месте!",
                         help_text("Чтобы сотрудник мог работать на этом рабочем месте нужно:",
                                   "3) Выбрать нужного сотрудника и на вкладке \"Доступы\" в разделе \"Рабочие "
                                   "места\", указать те рабочие места на которых может работать сотрудник."));
            return false;
        case employee_entry::no_interfaces:
            show_message("Сотрудник не может работать, так как у него не выбраны интерфейсы!",
                         help_text("Чтобы сотрудник мог работать ему нужно установить интерфейсы для этого нужно:",
                                   "3) Выбрать нужного сотрудника и на вкладке \"Доступы\" в разделе "
                                   "\"Интерфейсы\", указать те интерфейсы, в которых должен работать этот "
                                   "сотрудник."));
            return false;
        case employee_entry::allowed:
            break;
        }
        // Stored before either branch, since both construct_interface and open_Interface read the
        // rows from this member.
        QueryEmployeePassword = check.interfaces;
        if (QueryEmployeePassword.size() == 1) {
            open_Interface(QueryEmployeePassword.first().interface);
        } else {
            construct_interface();
            show_interface_buttons(true);
            // The window takes the keyboard from the code field, so the digits 1 to 9 now pick a
            // button instead of being typed as a code.
            setFocus();
            if (quality_visible == 0)
                apply_plain_display(div_interface_btn);
        }
        return true;
    } catch (const std::exception &error) {
        report_error("Ошибка выполнения запроса ", error);
        return false;
    }
}

// Lays the rows out two to a line, in the order of QueryEmployeePassword, using the hidden
// template btn_interface for height and full width.
bool TFM_MAIN::construct_interface()
{
    // The previous employee's buttons go first; otherwise a digit key could find an old button
    // with the same ordinal.
    qDeleteAll(div_interface_btn->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly));
    const int n = QueryEmployeePassword.size();
    const int height = btn_interface->height();
    const int full = btn_interface->width();
    // The number of lines is n / 2 rounded up: 4 rows give 2 lines, 5 rows give 3.
    div_interface_btn->setFixedSize(full, (n % 2 == 1 ? n / 2 + 1 : n / 2) * height);
    for (int i = 1; i <= n; ++i) {
        const TEmployeeInterfaceRow &row = QueryEmployeePassword[i - 1];
        // A row numbered 1 or less gets no button but keeps its ordinal and its place, so the grid
        // shows a gap there.
        if (row.interface <= 1)
            continue;
        // With an odd number of rows the last one stands alone on its line and takes the full
        // width.
        const bool last_of_odd = n % 2 == 1 && i == n;
        QPushButton *button = make_interface_button(div_interface_btn, i, row,
                                                    QSize(last_of_odd ? full : full / 2, height));
        // With a full width of 400 and a height of 100, button 3 lands at (0, 100) and button 4 at
        // (200, 100).
        button->move(((i - 1) % 2) * (full / 2), ((i - 1) / 2) * height);
        // A disabled button stays visible but ignores clicks, and open_interface_by_key skips it
        // as well.
        button->setEnabled(interface_available(row.interface));
        connect(button, &QPushButton::clicked, this, &TFM_MAIN::btn_interfaceClick);
    }
    FormResize();
    return true;
}

bool TFM_MAIN::interface_buttons_shown() const
{
    // Asks for visibility relative to the window, so the answer holds even while the window itself
    // is hidden.
    return div_interface_btn->isVisibleTo(this);
}

// Keeps the rule that either the interface buttons or the code pad is shown, not both.
void TFM_MAIN::show_interface_buttons(bool shown)
{
    div_interface_btn->setVisible(shown);
    show_code_pad(!shown);
}

void TFM_MAIN::show_code_pad(bool shown)
{
    pnl_calc->setVisible(shown);
    label2->setVisible(shown);
    imgEmpCode->setVisible(shown);
}

void TFM_MAIN::focus_code_field()
{
    // Does nothing while the field is hidden or disabled, so it may be called in any state of the
    // window.
    if (edit1->isVisible() && edit1->isEnabled())
        edit1->setFocus();
}

void TFM_MAIN::btn_interfaceClick()
{
    if (const QObject *button = sender())
        open_Interface(button->property("tag").toInt());
}

// Takes the ordinal shown in the button's corner, not the interface number. Text that is no
// number, or an ordinal without an enabled button, is ignored.
void TFM_MAIN::open_interface_by_key(const QString &key)
{
    if (!interface_buttons_shown())
        return;
    bool ok = false;
    const int ordinal = key.toInt(&ok);
    if (!ok)
        return;
    for (QPushButton *button : div_interface_btn->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (button->property("help_context").toInt() == ordinal && button->isEnabled()) {
            open_Interface(button->property("tag").toInt());
            return;
        }
}

void TFM_MAIN::div_interface_btnClick()
{
    FormClick();
}

// Gives up the choice of an interface and goes back to the code pad; the employee then has to
// enter the code again.
void TFM_MAIN::FormClick()
{
    if (interface_buttons_shown())
        div_interface_btn->setVisible(false);
    show_code_pad(true);
    focus_code_field();
}

void TFM_MAIN::imgEmpCodeClick()
{
    show_message("Код сотрудника для входа в рабочий интерфейс",
                 help_text("Каждый сотрудник имеет персональный код, когда сотрудник вводит свой код, программа "
                           "открывает ему доступ к его интерфейсу, для установки кода нужно:",
                           "3) Выбрать нужного сотрудника и на вкладке \"Основное\" ввести код в поле \"Пароль\", "
                           "код должен состоять только из цифр."));
}

// Runs one visit to an interface from check to clean-up. Refusals are tried in order: no open
// shift, session busy, screen not available; only the last is written to the log instead of shown.
void TFM_MAIN::open_Interface(int interface)
{
    try {
        set_format_settings();
        div_interface_btn->setVisible(false);
        if (!QueryEmployeePassword.isEmpty()) {
            current_emp_id = QueryEmployeePassword.last().employeeid;
            current_emp_name = QueryEmployeePassword.last().emp_name;
        }
        current_interface = interface;
        const interface_kind *kind = find_interface(interface);
        // A nonzero change status means that no shift is open. Interface 2 passes without one, 3
        // does not, and a number missing from the table counts as needing a shift.
        if (DM_BASE->get_change_status() != 0 && (!kind || kind->needs_shift)) {
            show_message("Смена не открыта!");
        } else if (DM_BASE->check_status_employee_session() != 0) {
            show_message("Сессия данного сотрудника занята!");
        } else if (!kind || !kind->available()) {
            // Tested again here because an employee with a single row arrives without passing a
            // button that could be disabled.
            write_screen_log("Интерфейс " + QString::number(interface) + " недоступен на этом рабочем месте");
        } else {
            // The session is created only after the checks, so a refusal leaves nothing to undo.
            DM_BASE->create_employee_session();
            record_interface_use(interface, QString::fromUtf8(kind->caption));
            write_journal(QString::fromUtf8(kind->caption) + " : Вход - " + current_emp_name, jt_interface_enter);
            // The leaving entry and the end of the session follow directly, so the slot has to
            // return only when its screen is closed.
            kind->open();
            write_journal(interface == 6 ? "Салон : Выход- " + current_emp_name
                                         : QString::fromUtf8(kind->caption) + " : Выход - " + current_emp_name,
                          jt_interface_leave);
            DM_BASE->kill_employee_session();
        }
    } catch (const std::exception &error) {
        report_error("Ошибка при открытии интерфейса " + QString::number(interface) + ": ", error);
    }
    // Reached after a visit, a refusal and a caught error alike, so no employee stays signed in
    // while the code pad is shown.
    current_emp_id = 0;
    current_emp_name.clear();
    current_interface = 0;
    show_code_pad(true);
    focus_code_field();
}

