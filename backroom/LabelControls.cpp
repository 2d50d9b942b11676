/*
 * Builds the touch buttons, radio groups and printer lists that several windows share, and keeps
 * one label printer choice in the registry settings for them. store_printer writes the name under
 * the key that fill_printers reads, so a choice stored from one window is preselected when the
 * next list is filled.
 */
#include "backroom/LabelControls.h"

#include "core/base/RegistrySettings.h"
#include "core/touch/TouchWidgets.h"
#include "platform/report/ReportPrinters.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString printer_setting = QStringLiteral("stickerPrinter");

}

TBigButton *LabelControls::button(QWidget *parent, const char *name, const QString &caption)
{
    auto *made = new TBigButton(caption, parent);
    made->setObjectName(name);
    made->setMinimumHeight(50);
    return made;
}

QGroupBox *LabelControls::radio_group(QWidget *parent, const QString &name, const QString &title,
                                      const QStringList &captions, QButtonGroup *buttons)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto *layout = new QVBoxLayout(group);
    for (int index = 0; index < captions.size(); ++index) {
        auto *button = new QRadioButton(captions[index], group);
        button->setObjectName(QString("%1_%2").arg(name).arg(index));
        buttons->addButton(button, index);
        layout->addWidget(button);
    }
    // Id 0 is looked up in the caller's button group, so that group should arrive empty; with no
    // captions the lookup gives null and nothing is checked.
    if (QAbstractButton *first = buttons->button(0))
        first->setChecked(true);
    return group;
}

void LabelControls::fill_printers(QComboBox *combo)
{
    combo->clear();
    combo->addItems(ReportPrinters::installed());
    // findText answers -1 for a default printer that is not in the list, which leaves the combo
    // without a selection. The stored name is applied only when found, so a printer since removed
    // does not clear the default.
    combo->setCurrentIndex(combo->findText(ReportPrinters::defaultPrinter()));
    const int stored = combo->findText(get_registry_value(printer_setting, QString()));
    if (stored >= 0)
        combo->setCurrentIndex(stored);
}

void LabelControls::store_printer(const QComboBox *combo)
{
    set_registry_value(printer_setting, combo->currentText());
}

void LabelControls::cover_screen(QWidget *form)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->setGeometry(screen->availableGeometry());
}

QStringList LabelControls::label_type_captions()
{
    return {"Стандартная", "Старая\\Новая цена", "Уменьшенная"};
}
