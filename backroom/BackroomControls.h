#pragma once

#include <QString>

class QLineEdit;
class QWidget;
class TBigButton;

// The named controls of the backroom windows: the tests and the screen's own code find them by these names.
TBigButton *named_button(QWidget *parent, const char *name, const QString &text);
QLineEdit *named_field(QWidget *parent, const char *name, const QString &text = QString());
