/*
 * Keeps two kinds of state apart: the display box is loaded from the run's own flag, the two text
 * lines from the registry. Toggling the box changes the registry and the flag together. The text
 * lines are written only by their button, which then reads them back and sends them to the display
 * through a slot.
 */
#include "core/mainwin/settings/SettingsDisplayPage.h"

#include "core/base/RegistrySettings.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/U_CONFIG.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSettingsDisplayPage::TSettingsDisplayPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_display");
    auto *layout = new QVBoxLayout(this);
    chk_displ_b = add_registry_box(layout, "chk_displ_b", "Использовать дисплей покупателя", "displ_b",
                                   [](bool ticked) { displ_b = ticked ? 1 : 0; });
    auto *lines = new QFormLayout;
    edt_up_display = new QLineEdit;
    edt_up_display->setObjectName("edt_up_display");
    edt_down_display = new QLineEdit;
    edt_down_display->setObjectName("edt_down_display");
    lines->addRow("Верхняя строка:", edt_up_display);
    lines->addRow("Нижняя строка:", edt_down_display);
    layout->addLayout(lines);
    QPushButton *save = add_button(layout, "btn_save_display", "Сохранить");
    // Decided once, so the slot has to be set before the page is built for the button to be
    // usable.
    save->setEnabled(bool(show_on_display_slot));
    connect(save, &QPushButton::clicked, this, &TSettingsDisplayPage::btn_save_displayClick);
    layout->addStretch();
}

void TSettingsDisplayPage::load_devices()
{
    // Only 1 ticks the box, matching the 1 or 0 that its handler puts into the flag.
    load_box(chk_displ_b, displ_b == 1);
}

void TSettingsDisplayPage::load()
{
    edt_up_display->setText(get_registry_value("up_default_display", QString()));
    edt_down_display->setText(get_registry_value("down_default_display", QString()));
}

void TSettingsDisplayPage::btn_save_displayClick()
{
    set_registry_value("up_default_display", edt_up_display->text());
    set_registry_value("down_default_display", edt_down_display->text());
    if (show_on_display_slot)
        show_on_display_slot(get_registry_value("up_default_display", QString()),
                             get_registry_value("down_default_display", QString()), 0);
}
