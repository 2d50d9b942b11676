#pragma once

#include "core/touch/PromptSeam.h"

#include <QStringList>

// The texts of the messages and questions the seam recorded, oldest first.
inline QStringList prompt_messages(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &shown : seam.shown)
        if (shown.kind == "message")
            texts << shown.text;
    return texts;
}
