/*
 * Makes buttons and edit fields that carry an object name, so that findChild can reach them; the
 * given parent owns each one.
 */
#include "backroom/BackroomControls.h"

#include "core/touch/TouchWidgets.h"

#include <QLineEdit>

TBigButton *named_button(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new TBigButton(text, parent);
    made->setObjectName(name);
    return made;
}

QLineEdit *named_field(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new QLineEdit(text, parent);
    made->setObjectName(name);
    return made;
}
