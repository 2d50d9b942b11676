/*
 * Puts windows on the screen and runs dialogs until they have a modal result. show_form_modal
 * takes one of three paths: an installed prompt seam supplies the result without showing the form,
 * show_modal leads to exec(), and otherwise show_form_polled runs its own event loop. The polled
 * and exec() paths treat the dialog's result value as the signal to stop, with mr_none meaning
 * still open. The other functions are separate helpers for window frames, control placement,
 * amounts, notices and fonts.
 */
#include "core/touch/WindowPresentation.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/cloud/U_DM_HTTP.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <cmath>

bool show_modal = false;

namespace {

// The screen's area given outright: a bare X server has no window manager to maximise or enlarge a window.
void cover_screen(QWidget *form, bool whole)
{
    // Without a primary screen the form keeps the geometry it has.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->setGeometry(whole ? screen->geometry() : screen->availableGeometry());
}

}

void apply_window_mode(QWidget *form)
{
    const bool windowed = get_registry_value("windowed", QString()) == "1";
    // A plain child type becomes Qt::Window so that the frame hints have a top-level window to act
    // on; a dialog keeps its own type.
    Qt::WindowFlags type = form->windowType() == Qt::Widget ? Qt::Window : form->windowType();
    // The old type and frame hints go first, so switching modes leaves none of the other mode's
    // hints behind, while unrelated flags survive.
    Qt::WindowFlags flags = (form->windowFlags() & ~Qt::WindowType_Mask)
                            & ~(Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    flags |= type;
    flags |= windowed ? Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                      : Qt::FramelessWindowHint;
    if (flags != form->windowFlags()) {
        // A shown window keeps running (a dialog in exec() would end if hidden to take new flags).
        if (form->isVisible() && form->windowHandle()) {
            // overrideWindowFlags changes only the widget's own record and does not hide it; the
            // native window must get the same flags separately, or the two would disagree.
            form->overrideWindowFlags(flags);
            form->windowHandle()->setFlags(flags);
        } else {
            form->setWindowFlags(flags);
        }
    }
    // The three size states exclude one another here, so the old one is dropped before the new one
    // is added; other states, such as active, are kept.
    const Qt::WindowStates others = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    cover_screen(form, !windowed);
    form->setWindowState(others | (windowed ? Qt::WindowMaximized : Qt::WindowFullScreen));
}

void maximize_window(QWidget *form)
{
    cover_screen(form, false);
    form->setWindowState(Qt::WindowMaximized);
}

int show_form_modal(QDialog *form, bool apply_mode)
{
    if (TPromptSeam *seam = TPromptSeam::installed()) {
        const TPromptAnswer answer = seam->answer({"form", form->objectName(), QString(), form->windowTitle()});
        // A choice of 6 gives mr_yes whatever accepted says; with a choice of 0, accepted decides
        // between mr_ok and mr_cancel.
        form->setResult(answer.choice > 0 ? answer.choice : answer.accepted ? mr_ok : mr_cancel);
        return form->result();
    }
    form->setResult(mr_none);
    // apply_mode has an effect only on the polled path; exec() shows the form with the flags it
    // already has.
    if (show_modal)
        return form->exec();
    return show_form_polled(form, apply_mode);
}

int show_form_polled(QDialog *form, bool apply_mode)
{
    // A reused dialog still holds the result of its last run, which would end the loop below
    // before its first pass.
    form->setResult(mr_none);
    // Opened from a modal window, a modeless form would stay blocked behind it and take no input; it stays modeless
    // otherwise, since the screens it opens are polled in turn.
    const Qt::WindowModality modality = form->windowModality();
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != form)
        form->setWindowModality(Qt::ApplicationModal);
    // Shown before the mode is applied, so apply_window_mode finds a visible window and changes
    // its flags without hiding it.
    form->show();
    if (apply_mode)
        apply_window_mode(form);
    // Without a window manager nothing else gives the new form the keyboard and its activation.
    form->activateWindow();
    // A handler run by processEvents may delete the dialog; the pointer then turns null, and is
    // tested before the dialog is touched again.
    QPointer<QDialog> polled(form);
    bool firstPass = true;
    while (polled && polled->result() == mr_none) {
        // QDialog::reject() hides the form and sets the result to 0, the same number as mr_none,
        // so a rejected form is recognised here by being hidden and gets mr_close.
        if (!polled->isVisible()) {
            polled->setResult(mr_close);
            break;
        }
        // Sleeps until events arrive instead of spinning; the result is looked at again after each
        // batch.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!polled)
            break;
        if (!polled->isActiveWindow())
            polled->raise();
        if (firstPass) {
            polled->repaint();
            firstPass = false;
        }
    }
    if (!polled)
        return mr_close;
    polled->hide();
    // Restored after hide(), because Qt ignores a modality change on a visible window until it is
    // hidden and shown again.
    polled->setWindowModality(modality);
    return polled->result();
}

void center_control(QWidget *control, QWidget *form, int top_offset, int left_offset)
{
    // With a form 800 wide, a control 200 wide and left_offset 50, x is 400 + 50 - 100 = 350.
    // move() counts from the control's parent, so the form should be that parent.
    control->move(form->width() / 2 + left_offset - control->width() / 2,
                  form->height() / 2 + top_offset - control->height() / 2);
}

double string_to_float(const QString &text)
{
    QString number = text.trimmed();
    // "12,5" becomes "12.5"; "1,234.5" becomes "1.234.5" and is refused, so a comma never counts
    // as a thousands separator.
    number.replace(',', '.');
    bool ok = false;
    // The C locale keeps the result independent of the system's regional settings. It also accepts
    // texts such as "inf" and "nan", which the isfinite test turns away.
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QString("'%1' не является правильным числом").arg(text).toStdString());
    return value;
}

void show_smart_message(TSmartMessage *box, const QString &text, int font_size, const QColor &font_colour)
{
    QFont font("Arial");
    font.setPointSize(font_size);
    box->showMessage(text, font, font_colour, 1500, 2000);
}

void apply_plain_display(QWidget *form, bool plain)
{
    const auto strategy = plain ? QFont::NoAntialias : QFont::PreferDefault;
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    // findChildren goes through all levels below the form but does not return the form itself.
    widgets.prepend(form);
    for (QWidget *widget : std::as_const(widgets)) {
        QFont font = widget->font();
        font.setStyleStrategy(strategy);
        widget->setFont(font);
    }
}
