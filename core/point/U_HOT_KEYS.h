#pragma once

#include <QString>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// Hot keys of the touch screens: rows of c_key_bindings matched by form name and Windows virtual-key code; the bound
// action is the name of one of the form's slots, called without arguments.

// Windows register themselves under their form name ("sales_form", "pay_form", ...) when created; the entry
// forgets a window once it is destroyed, and a later registration under the same name replaces it.
void register_form_window(const QString &form_name, QObject *window);
QObject *registered_form_window(const QString &form_name);

// The Windows virtual-key code of a key press as c_key_bindings stores it (Return and Enter are both 13);
// 0 for a key that has none.
int windows_key_code(const QKeyEvent *event);
int windows_key_code(int qt_key, bool keypad);

// For a window that watches the application's events: the key press meant for the shown window, seen once where it
// is first delivered (the focused control of the window, or the window itself); nullptr for any other event.
QKeyEvent *window_key_press(const QWidget *window, QObject *watched, QEvent *event);

// Looks the binding up and calls its action on the form's registered window; answers the action, empty when the
// key is not bound. Only the six dispatching forms are called ("object_form" answers its action and nothing runs).
// Errors go to the screen log and never reach the caller.
QString run_key_binding(const QString &form_name, int key_code);

// Calls the window's slot of that name without arguments; a name the window does not have does nothing.
void call_method_by_name(QObject *window, const QString &method_name);

// Replaces every binding with the defaults.
void set_default_hot_keys();
// Writes the defaults when c_key_bindings holds no row; an error goes to the screen log.
void set_default_hot_keys_when_empty();
