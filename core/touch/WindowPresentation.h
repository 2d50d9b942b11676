#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include "core/base/FormatSettings.h"

#include <stdexcept>

class QDialog;
class QWidget;
class TSmartMessage;

// The interface screens are shown plainly modal (registry "showModal" = "1", set by the configuration loader).
extern bool show_modal;

// Modal results shared by every window: callers compare these numbers.
enum modal_result { mr_none = 0, mr_ok = 1, mr_cancel = 2, mr_abort = 3, mr_retry = 4, mr_ignore = 5, mr_yes = 6,
                    mr_no = 7, mr_close = 8 };

// Registry "windowed" = "1": a sizeable, maximised window with system menu, minimise and maximise;
// otherwise a borderless window covering the screen.
void apply_window_mode(QWidget *form);
// Maximises the window and gives it the screen's area too: a bare X server has no window manager to maximise it.
void maximize_window(QWidget *form);

// Shows an interface screen and returns its modal result once it has one. With show_modal the form is shown
// plainly modal; otherwise it is shown and polled (after apply_window_mode when apply_mode) until it gets a result,
// a form hidden without one getting mr_close. Under a test seam the shown form is recorded (kind "form", text the
// object name, caption the window title) and its result is the answer's choice when above 0, else mr_ok for an
// accepted answer and mr_cancel otherwise.
int show_form_modal(QDialog *form, bool apply_mode);
// The polled half of show_form_modal, whatever the show_modal setting: shown (after apply_window_mode when
// apply_mode) and polled until the form has a result, a form hidden without one getting mr_close.
int show_form_polled(QDialog *form, bool apply_mode);

// Places the control at the form's centre, moved by the offsets.
void center_control(QWidget *control, QWidget *form, int top_offset, int left_offset);

// The conversion error of a text that is not a number.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An amount typed with a comma or a point; throws EConvertError for a text that is not a finite number.
double string_to_float(const QString &text);

// One short self-closing notice of a window's smart-message component, in Arial of the given size and colour.
void show_smart_message(TSmartMessage *box, const QString &text, int font_size, const QColor &font_colour);

// The plain display of weak machines (quality_visible 0): every text of the window drawn without antialiasing;
// plain false brings the default drawing back.
void apply_plain_display(QWidget *form, bool plain = true);
