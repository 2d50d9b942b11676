#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls of the settings window's pages, each standing for one workstation setting: a change is written at
// once (a text field by its own button), and a setting of the current run follows where the page asks for it.

// What a check box also does with its new state besides writing it.
using TBoxEffect = std::function<void(bool ticked)>;

// A check box of a registry value: "1" ticked, "0" cleared, written whenever its state changes; the box's
// property "setting" names the value.
QCheckBox *add_registry_box(QBoxLayout *layout, const char *name, const QString &caption, const QString &setting,
                            const TBoxEffect &effect = nullptr);
// A check box of a c_base option on the main connection, named by its property "option"; a failed write goes to
// the screen log.
QCheckBox *add_option_box(QBoxLayout *layout, const char *name, const QString &caption, const QString &option);

// Loading sets a box as a user would: its handler runs only when the state differs from the cleared start.
void load_box(QCheckBox *box, bool ticked);
// A registry value read as a box state: "1" is ticked.
bool registry_ticked(const QString &setting);
// An option read as a box state, its default when missing; an unreadable option counts as cleared.
bool option_ticked(const QString &option, const QString &defaultValue = QStringLiteral("0"));

// A field with a keypad icon beside it: the icon asks the keypad with the field's text and the caption, and a
// typed answer replaces the text. Answers the field.
QLineEdit *add_keypad_field(QBoxLayout *layout, const char *name, const char *iconName, const QString &label,
                            const QString &keypadCaption);
QPushButton *add_button(QBoxLayout *layout, const char *name, const QString &caption);

// A whole number of a text, fallback when it is not one.
int number_or(const QString &text, int fallback);

// Puts a library of the program folder in place when it is missing; a failed download goes to the screen log.
void fetch_library(const QString &file_name);

// Runs a handler of a control; what escapes it goes to the error log as the application's notify() does, since
// Qt must not unwind through a slot.
void run_guarded(const std::function<void()> &handler);

// Runs the work under the waiting popup, which closes on every path; an error passes on.
void run_waiting(const std::function<void()> &work);
