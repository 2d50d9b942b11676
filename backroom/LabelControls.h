#pragma once

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QWidget;
class TBigButton;

// Controls shared by the packing, label printing and scales upload windows.
namespace LabelControls {

// A touch button of that object name and caption.
TBigButton *button(QWidget *parent, const char *name, const QString &caption);

// A titled group of radio buttons named <name>_<index>, the first one checked; the buttons join the group by index.
QGroupBox *radio_group(QWidget *parent, const QString &name, const QString &title, const QStringList &captions,
                       QButtonGroup *buttons);

// The workstation's printers with the default one shown, then the stored label printer when the list holds it.
void fill_printers(QComboBox *combo);
// Keeps the chosen label printer.
void store_printer(const QComboBox *combo);

// The screen's whole area: a bare X server has no window manager to maximise the window.
void cover_screen(QWidget *form);

// "Стандартная", "Старая\Новая цена", "Уменьшенная".
QStringList label_type_captions();

}
