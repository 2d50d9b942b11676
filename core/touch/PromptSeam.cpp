/*
 * Records each prompt, then hands out the queued answers in order.
 */
#include "core/touch/PromptSeam.h"

TPromptAnswer TPromptSeam::answer(const TPromptShown &prompt)
{
    shown.append(prompt);
    return answers.isEmpty() ? TPromptAnswer::no() : answers.dequeue();
}
