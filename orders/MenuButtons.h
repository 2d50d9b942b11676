#pragma once

#include "orders/U_SALES.h"

#include <QColor>
#include <QString>

class QWidget;
class TBigButton;

// The menu buttons of the order screen and of the dialogs that pick from its menu: one look for a group, an item,
// its stock, its price badge and the stop list.
namespace MenuButtons {

inline const QColor path_colour(28, 152, 204);
inline const QColor stock_colour(192, 80, 77);

// The number format's decimal separator in place of the point.
QString with_separator(QString text);
// Shortest general form: up to 15 significant digits, no trailing zeros, with the number format's separator.
QString shortest(double value);

// A hidden button of the menu size in holder, with its badge, for an entry drawn on it later.
TBigButton *new_menu_button(QWidget *holder, int number);
// Draws the entry on the button: a group in white on the group colours, an item with its stock (when the point
// warns about remains) and its price, or "В СТОП ЛИСТЕ", on the badge.
void paint_menu_button(TBigButton *button, const menu_struct &entry);
// Hides the button and its badge.
void clear_menu_button(TBigButton *button);

}
