/*
 * Turns a key press into a call of a form's slot through bindings kept in the database. A window
 * registers under its form name; its key event is filtered by window_key_press, converted by
 * windows_key_code and passed with the form name to run_key_binding, which finds the action and
 * invokes it by name. The registry of windows is shared state, so a form has to be registered
 * before its action can run. The default bindings fill the table and must use the same codes that
 * the conversion yields.
 */
#include "core/point/U_HOT_KEYS.h"

#include "core/database/U_DM_BASE.h"
#include "core/base/kumbrexLogs.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace {

// The function-local static is built on first use, so registration does not depend on the
// initialisation order of other globals. QPointer does not own the window and turns null when the
// window is destroyed, though the name stays in the hash.
QHash<QString, QPointer<QObject>> &form_windows()
{
    static QHash<QString, QPointer<QObject>> windows;
    return windows;
}

// The forms whose bound actions are called; any other form only has its binding looked up.
const QStringList dispatching_forms = {"sales_form",  "pay_form",    "cash_form",
                                       "waiter_form", "client_form", "employee_form"};

struct key_code_pair
{
    int qt_key;
    int vk;
};

// Codes for keys outside the digit, letter and F-key ranges, which windows_key_code computes
// itself. Several Qt keys may share one code: Return and Enter both give 0x0D, so one binding with
// code 13 serves both.
constexpr key_code_pair named_keys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},   {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_AltGr, 0x12},    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Select, 0x29},    {Qt::Key_Printer, 0x2A},
    {Qt::Key_Execute, 0x2B},   {Qt::Key_Print, 0x2C},    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},      {Qt::Key_Meta, 0x5B},     {Qt::Key_Menu, 0x5D},      {Qt::Key_Sleep, 0x5F},
    {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},     {Qt::Key_Minus, 0xBD},    {Qt::Key_Period, 0xBE},    {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
};

// The operators of the numeric keypad have keys of their own.
constexpr key_code_pair keypad_keys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B}, {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E},
    {Qt::Key_Comma, 0x6E},    {Qt::Key_Slash, 0x6F},
};

// The first match wins. 0 can mean "not found" because neither table contains a pair with code 0.
int find_code(const auto &pairs, int qt_key)
{
    for (const key_code_pair &pair : pairs)
        if (pair.qt_key == qt_key)
            return pair.vk;
    return 0;
}

QString call_error_text(const QString &name, const char *kind, const QString &error)
{
    return "Ошибка при вызове процедуры \"" + name + "\" " + kind + "...\n" + error;
}

// One row of c_key_bindings. The look-up matches form and key_system; key_name and key_value are
// the texts stored beside them. The action must be spelled exactly like a slot of the form's
// window that can be called without arguments.
struct default_binding
{
    const char *key_name;
    const char *key_value;
    int key_system;
    const char *form;
    const char *action;
};

// A form and key_system pair should occur once here, because run_key_binding uses a single row per
// press. The same key may serve several forms: 13 pays on sales_form and selects the employee on
// employee_form.
const default_binding default_bindings[] = {
    {"Оплата счета", "ENTER", 13, "sales_form", "btn_payClick"},
    {"Выход", "ESC", 27, "sales_form", "btn_exitClick"},
    {"Назад", "BACKSPACE", 8, "sales_form", "btn_backClick"},
    {"Повторить", "HOME", 36, "sales_form", "btn_repeatMouseUp"},
    {"Удалить", "DEL", 46, "sales_form", "btn_deleteMouseUp"},
    {"Примечание", "INS", 45, "sales_form", "btn_noteClick"},
    {"Выбор клиента по коду карты", "F1", 112, "sales_form", "edt_clientClick"},
    {"Выбор клиента вручную", "F2", 113, "sales_form", "btn_clientClick"},
    {"Поиск товара по названию", "F3", 114, "sales_form", "Image2Click"},
    {"Поиск товара по штрих-коду", "F4", 115, "sales_form", "btn_shtrihClick"},
    {"Сбросить поиск по названию", "F5", 116, "sales_form", "btn_searchClick"},
    {"Оплатить введенной суммой", "ENTER", 13, "pay_form", "btn_payClick"},
    {"Оплатить суммой без сдачи", "INS", 45, "pay_form", "btn_pay_without_cashClick"},
    {"Отмена оплаты", "ESC", 27, "pay_form", "btn_cancelClick"},
    {"Выход", "ESC", 27, "cash_form", "btn_exitClick"},
    {"Оплата счета", "ENTER", 13, "cash_form", "btn_pay_orderClick"},
    {"Выход", "ESC", 27, "waiter_form", "btn_close_ofClick"},
    {"Выбор товара из меню (меню списком)", "SHIFT", 16, "sales_form", "gridListMenuDblClickCell"},
    {"Открыть смену", "INS", 45, "cash_form", "btn_open_changeClick"},
    {"Закрыть смену", "DEL", 46, "cash_form", "btn_close_changeClick"},
    {"Просмотр счета", "F2", 113, "cash_form", "btn_show_orderClick"},
    {"Закрыть форму", "ESC", 27, "client_form", "btn_cancel_select_clientClick"},
    {"Выбрать клиента", "ENTER", 13, "client_form", "btn_ok_select_clientClick"},
    {"Новый счет", "INS", 45, "waiter_form", "btn_new_order_ofClick"},
    // The key's name and its code must be one key: F3 is free on the waiter's list.
    {"Просмотр счета", "F3", 114, "waiter_form", "btn_show_order_ofClick"},
    {"Выбор сотрудника", "ENTER", 13, "employee_form", "btn_select_employeeClick"},
    {"Выход", "ESC", 27, "employee_form", "btn_closeClick"},
};

}

void register_form_window(const QString &form_name, QObject *window)
{
    form_windows().insert(form_name, window);
}

QObject *registered_form_window(const QString &form_name)
{
    // An unknown name yields a default QPointer, so the caller gets null just as for a destroyed
    // window.
    return form_windows().value(form_name).data();
}

int windows_key_code(const QKeyEvent *event)
{
    return windows_key_code(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
}

int windows_key_code(int qt_key, bool keypad)
{
    // Qt gives main and keypad digits the same key value, so the modifier alone separates them: 5
    // is 0x35 (53) on the main row and 0x60 + 5 = 101 on the keypad.
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)
        return keypad ? 0x60 + (qt_key - Qt::Key_0) : qt_key;   // the digit keys share their codes with Qt
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
        return qt_key;
    // F3 gives 0x70 + 2 = 114, the value the default bindings store for it.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24)
        return 0x70 + (qt_key - Qt::Key_F1);
    // The keypad table must be tried first, since minus is in both: 0x6D from the keypad, 0xBD
    // otherwise. A keypad key missing from it, such as Enter, falls through to the named keys.
    if (keypad)
        if (const int code = find_code(keypad_keys, qt_key))
            return code;
    return find_code(named_keys, qt_key);
}

QString run_key_binding(const QString &form_name, int key_code)
{
    // Declared outside the try block so that the error text can name the action if it was already
    // read, and so that it is still returned after a failure.
    QString action;
    try {
        // When several rows bind the same form and key, the one with the lowest id is used and the
        // rest are ignored.
        QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                    "SELECT action FROM c_key_bindings WHERE form=? AND key_system=? ORDER BY id",
                                    {form_name, QString::number(key_code)});
        if (!query.next())
            return QString();
        action = query.value(0).toString();
        // The action is returned even if nothing is called here, whether the form is not in the
        // list or its window is not registered, so a non-empty answer does not prove that a slot
        // ran.
        if (dispatching_forms.contains(form_name))
            if (QObject *window = registered_form_window(form_name))
                call_method_by_name(window, action);
    } catch (const std::exception &error) {
        write_screen_log(call_error_text(action, "(внешний вызов)", error_text(error)));
    }
    return action;
}

QKeyEvent *window_key_press(const QWidget *window, QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return nullptr;
    const auto *widget = static_cast<const QWidget *>(watched);
    const QWidget *focus = QApplication::focusWidget();
    // An application-wide filter sees an ignored key press again as Qt passes it from the control
    // up to its parents. Accepting just the focused widget, or the window itself when nothing has
    // focus, keeps one press from running its action several times.
    const bool first_receiver = focus ? widget == focus : widget == window;
    // Comparing the top-level window rejects presses that go to another window, for example a
    // dialog opened over this one.
    if (widget->window() != window || !first_receiver || !window->isVisible())
        return nullptr;
    return static_cast<QKeyEvent *>(event);
}

void call_method_by_name(QObject *window, const QString &method_name)
{
    if (!window)
        return;
    const QMetaObject *meta = window->metaObject();
    // The look-up needs a full signature, so "btn_payClick" is searched as "btn_payClick()". It
    // finds methods known to Qt's meta-object system; an ordinary member function is not found.
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature((method_name + "()").toUtf8().constData()));
    if (index < 0)
        return;
    const QMetaMethod method = meta->method(index);
    // Signals are in the same method index, and invoking one would emit it, so a binding that
    // names a signal is ignored.
    if (method.methodType() == QMetaMethod::Signal)
        return;
    try {
        // A direct connection runs the slot before invoke returns, so a standard exception it
        // throws is caught below and logged with the method's name.
        method.invoke(window, Qt::DirectConnection);
    } catch (const std::exception &error) {
        write_screen_log(call_error_text(method_name, "(внутренний вызов)", error_text(error)));
    }
}

void set_default_hot_keys()
{
    const QSqlDatabase db = DM_BASE->dbConnect();
    // The old bindings go first, so user changes are lost. An error here, or in preparing the
    // insert, leaves the function, while a failed insert is reported inside the loop and the next
    // row is still tried.
    run_query(db, "DELETE FROM c_key_bindings");
    TPreparedStatement insert(
        db, "INSERT INTO `c_key_bindings` (key_name,key_value,key_system,form,action) VALUES (?,?,?,?,?)");
    for (const default_binding &binding : default_bindings) {
        try {
            insert.run({QString::fromUtf8(binding.key_name), QString::fromUtf8(binding.key_value),
                        QString::number(binding.key_system), QString::fromUtf8(binding.form),
                        QString::fromUtf8(binding.action)});
        } catch (const std::exception &error) {
            report_error("Ошибка при создании горячих клавиш... ", error);
        }
    }
}

void set_default_hot_keys_when_empty()
{
    try {
        // A single row is enough to count as filled, so edited or partly deleted bindings are left
        // as they are.
        if (!run_query(DM_BASE->dbConnect(), "SELECT id FROM c_key_bindings LIMIT 1").next())
            set_default_hot_keys();
    } catch (const std::exception &error) {
        report_error(error);
    }
}
