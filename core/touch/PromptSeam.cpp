#include "core/touch/PromptSeam.h"

namespace {
TPromptSeam *current = nullptr;
}

TPromptSeam *TPromptSeam::installed()
{
    return current;
}

TPromptSeam::TPromptSeam()
{
    current = this;
}

TPromptSeam::~TPromptSeam()
{
    if (current == this)
        current = nullptr;
}

TPromptAnswer TPromptSeam::answer(const TPromptShown &prompt)
{
    shown.append(prompt);
    return answers.isEmpty() ? TPromptAnswer::no() : answers.dequeue();
}
