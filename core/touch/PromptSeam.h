#pragma once

#include "platform/TestSeam.h"

#include <QList>
#include <QQueue>
#include <QString>

// The one test seam of the modal prompts: a test installs a scripted answerer; the shared prompt
// routines then record what they would have shown and return the next queued answer instead.
struct TPromptShown
{
    QString kind;     // "message", "keypad", "keyboard", "picker", "form", ...
    QString text;
    QString mode;
    QString caption;
    int close_ms = 0;   // a message that closes by itself after that time; 0 waits for the user
};

struct TPromptAnswer
{
    bool accepted = false;   // yes / OK; false is no / cancel
    QString text;            // typed text
    int choice = -1;         // chosen row or button

    static TPromptAnswer yes() { return {true, {}, -1}; }
    static TPromptAnswer no() { return {false, {}, -1}; }
    static TPromptAnswer typed(const QString &t) { return {true, t, -1}; }
    static TPromptAnswer chosen(int row) { return {true, {}, row}; }
};

// installed() is nullptr when prompts are shown for real.
class TPromptSeam : public TTestSeam<TPromptSeam>
{
public:
    void queue(const TPromptAnswer &answer) { answers.enqueue(answer); }

    // Records the prompt and returns the next queued answer; a cancel when none is queued.
    TPromptAnswer answer(const TPromptShown &shown);

    QList<TPromptShown> shown;

private:
    QQueue<TPromptAnswer> answers;
};
