#pragma once

#include "MainWindowParts.h"

#include "core/touch/PromptSeam.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

// What the order screen's tests share: the tables the screen reads beside the order fixture's, the point password
// they set, and the prompts answered and looked up through the seam.
namespace SalesScreenTest {

inline const QStringList screen_tables = {"t_employee_front_rights", "chat", "s_prices_types", "t_menu_items",
                                          "d_stop_list", "s_shtrih", "c_key_bindings", "z_strange_actions"};
// The stored hash of the point password "1234".
inline const QString hash1234 = QStringLiteral("e061091dc380b1cf5979e7365282270b");

// Answers in prompt order: "y" yes, "n" no or cancel, "t:<text>" typed, "r:<row>" a row chosen.
inline void queue_answers(TPromptSeam &seam, const QStringList &answers)
{
    for (const QString &answer : answers)
        seam.queue(answer.startsWith("t:")   ? TPromptAnswer::typed(answer.mid(2))
                   : answer.startsWith("r:") ? TPromptAnswer::chosen(answer.mid(2).toInt())
                   : answer == "y"           ? TPromptAnswer::yes()
                                             : TPromptAnswer::no());
}

// Whether a prompt showed the text, or had it as its caption.
inline bool shown_with(const TPromptSeam &seam, const QString &text)
{
    for (const TPromptShown &shown : seam.shown)
        if (shown.text == text || shown.caption == text)
            return true;
    return false;
}

inline void click(QWidget *form, const QString &name)
{
    main_part<QPushButton>(qPrintable(name), form)->click();
}

}
