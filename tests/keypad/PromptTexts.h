#pragma once

#include "core/touch/PromptSeam.h"

#include <QStringList>

// The texts of the prompts the seam was shown, in order.
inline QStringList shownTexts(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        texts << shown.text;
    return texts;
}
