/*
 * Draws menu entries on reusable buttons. new_menu_button makes a hidden button with a child label
 * as its badge, paint_menu_button sets size, colours, caption and badge from one entry and shows
 * it, and clear_menu_button hides both again. Painting sets all of these anew, so a button can
 * change between group and item without being cleared.
 */
#include "orders/MenuButtons.h"

#include "core/base/FormatSettings.h"
#include "core/base/SessionState.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"

#include <QLabel>
#include <QLocale>

#include <cmath>

namespace {

const QColor item_colour(208, 207, 207);
const QColor group_colour(155, 183, 214);
const QColor stop_colour(148, 148, 148);
constexpr int caption_limit = 50;

// A price or stock on a button: format_sale 1 groups the thousands, whole values without decimals.
QString button_number(double value)
{
    if (format_sale != 1)
        return MenuButtons::shortest(value);
    QLocale grouped(QLocale::C);
    // The C locale leaves out group separators by default, and the default options bring them
    // back: 1234.5 gives "1,234.50" and 1200 gives "1,200", before the point is replaced.
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const bool whole = value == std::floor(value);
    return MenuButtons::with_separator(grouped.toString(value, 'f', whole ? 0 : 2));
}

// Finds the label by its object name, so the name must match the one given in new_menu_button. The
// callers use the result without a null check and need a button made there.
QLabel *badge_of(TBigButton *button)
{
    return button->findChild<QLabel *>("badge");
}

}

QString MenuButtons::with_separator(QString text)
{
    return text.replace('.', format_settings.decimal_separator);
}

// Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3. From 1e15 on the exponent form
// appears.
QString MenuButtons::shortest(double value)
{
    return with_separator(QString::number(value, 'g', 15));
}

TBigButton *MenuButtons::new_menu_button(QWidget *holder, int number)
{
    auto *button = new TBigButton(QString(), holder);
    button->setObjectName("menu_button_" + QString::number(number));
    button->resize(btn_w, btn_h);
    // A tap on the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setColour(item_colour);
    auto *badge = new QLabel(button);
    badge->setObjectName("badge");
    badge->setAlignment(Qt::AlignCenter);
    badge->hide();
    button->hide();
    return button;
}

void MenuButtons::clear_menu_button(TBigButton *button)
{
    button->hide();
    badge_of(button)->hide();
}

namespace {

// Face and caption colours in one style sheet: a second one would replace the first.
void paint_face(TBigButton *button, const QColor &face, const QColor &caption)
{
    button->setStyleSheet(QString("background-color: %1; color: %2;").arg(face.name(), caption.name()));
}

}

void MenuButtons::paint_menu_button(TBigButton *button, const menu_struct &entry)
{
    QLabel *badge = badge_of(button);
    if (entry.isgroup == 1) {
        button->resize(btn_w, btn_h);
        paint_face(button, entry.pos_id == 0 || entry.division_id == -1 ? path_colour : group_colour, Qt::white);
        button->setText(data_caption(entry.name));
        badge->hide();
    } else {
        // The height is set before the badge is placed, since the badge's position is counted from
        // the button's lower edge.
        button->resize(btn_w, btn_h - 10);
        paint_face(button, entry.in_stop_list == 1 ? stop_colour : item_colour, Qt::black);
        QString caption = entry.name;
        // Services have no stock to show. For other items the prefix depends on a chosen
        // warehouse, because without one there is no count to give.
        if (entry.isservice != 1 && warn_about_remains == 1)
            caption = (warehouseid > 0 ? "(" + button_number(entry.remain_count) + ") " : "(Склад не выбран) ")
                      + entry.name;
        // The limit covers the stock prefix too: "(12) " takes 5 of the 50 characters and leaves
        // 45 for the name.
        button->setText(data_caption(caption.left(caption_limit)));
        const bool empty = entry.isservice != 1 && entry.remain_count <= 0;
        // Black marks an item that has run out, but only while the point warns about remains.
        const QColor badge_colour = warn_about_remains == 1 && empty ? QColor(Qt::black) : stock_colour;
        badge->setText(button_number(entry.price));
        // Replaces the price text only; the badge keeps the colour chosen by stock.
        if (entry.in_stop_list == 1)
            badge->setText("В СТОП ЛИСТЕ");
        badge->setStyleSheet("color: white; background: " + badge_colour.name() + ";");
        badge->setGeometry(0, button->height() - 18, button->width(), 18);
        badge->show();
    }
    button->setFont(QFont(btn_font, btn_size));
    button->show();
}
