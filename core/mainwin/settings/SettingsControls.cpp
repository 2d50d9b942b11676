/*
 * Builds the controls that the settings pages share and turns their changes into registry values
 * or database options, with a tick kept as the text "1" or "0". A box is wired before it is
 * loaded, so a load that changes it runs the same handler as a click. Option and download errors
 * are reported in place, while run_guarded and run_waiting wrap work that may throw: the first
 * ends the exception, the second passes it on.
 */
#include "core/mainwin/settings/SettingsControls.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/LocalTools.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_KEY_BOARD.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QCheckBox *add_box(QBoxLayout *layout, const char *name, const QString &caption,
                   const std::function<void(bool)> &handler)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    layout->addWidget(box);
    // The box is its own connection context, so the handler and the values it captured go away
    // with the box.
    QObject::connect(box, &QCheckBox::toggled, box, handler);
    return box;
}

QString box_text(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

}

QCheckBox *add_registry_box(QBoxLayout *layout, const char *name, const QString &caption, const QString &setting,
                            const TBoxEffect &effect)
{
    QCheckBox *box = add_box(layout, name, caption, [setting, effect](bool ticked) {
        // Written before the effect runs, so an effect that reads the registry already finds the
        // new state.
        set_registry_value(setting, box_text(ticked));
        if (effect)
            effect(ticked);
    });
    box->setProperty("setting", setting);
    return box;
}

QCheckBox *add_option_box(QBoxLayout *layout, const char *name, const QString &caption, const QString &option)
{
    QCheckBox *box = add_box(layout, name, caption, [option](bool ticked) {
        try {
            DM_BASE->store_option(option, box_text(ticked), DM_BASE->dbConnect());
        } catch (const std::exception &error) {
            report_error("Не удалось сохранить настройку " + option + ": ", error);
        }
    });
    box->setProperty("option", option);
    return box;
}

void load_box(QCheckBox *box, bool ticked)
{
    // A change made by loading is written back: a missing option whose default is "1" ticks a
    // cleared box and so becomes a stored "1".
    box->setChecked(ticked);
}

bool registry_ticked(const QString &setting)
{
    return get_registry_value(setting, QString()) == QLatin1String("1");
}

bool option_ticked(const QString &option, const QString &defaultValue)
{
    try {
        return DM_BASE->get_option(option, defaultValue, DM_BASE->dbConnect()) == QLatin1String("1");
    } catch (const std::exception &error) {
        report_error("Не удалось прочитать настройку " + option + ": ", error);
        return false;
    }
}

QLineEdit *add_keypad_field(QBoxLayout *layout, const char *name, const char *iconName, const QString &label,
                            const QString &keypadCaption)
{
    auto *row = new QHBoxLayout;
    if (!label.isEmpty())
        row->addWidget(new QLabel(label));
    auto *field = new QLineEdit;
    field->setObjectName(name);
    auto *icon = new QPushButton(QStringLiteral("⌨"));
    icon->setObjectName(iconName);
    row->addWidget(field, 1);
    row->addWidget(icon);
    layout->addLayout(row);
    QObject::connect(icon, &QPushButton::clicked, field, [field, keypadCaption] {
        const key_board_answer answer = key_board_input(field->text(), false, keypadCaption, false);
        if (!answer.cancelled)
            field->setText(answer.text);
    });
    return field;
}

QPushButton *add_button(QBoxLayout *layout, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

int number_or(const QString &text, int fallback)
{
    bool ok = false;
    // The trimmed text must be a number as a whole: " 12 " gives 12, while "12a", an empty text
    // and a value beyond int such as "3000000000" give the fallback.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void fetch_library(const QString &file_name)
{
    try {
        run_local_exe(file_name);
    } catch (const std::exception &error) {
        report_error("Не удалось загрузить " + file_name + ": ", error);
    }
}

void run_waiting(const std::function<void()> &work)
{
    show_wait_form();
    try {
        work();
    } catch (...) {
        // Closed before the rethrow, because the call after the try block is reached only when the
        // work returns normally.
        close_wait_form();
        throw;
    }
    close_wait_form();
}

void run_guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        write_current_exception_to_error_log();
    }
}
