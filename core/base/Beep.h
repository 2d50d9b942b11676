#pragma once

#include "platform/TestSeam.h"

#include <QList>

// The sounds of the message kinds; this platform has one beep, so every sound but none plays it.
enum class beep_sound { none, hand, asterisk, exclamation, question, standard };

// Message-box beep kinds: 0 hand, 1 and 4 asterisk, 2 exclamation, 5 question, 6 the default beep, others none.
beep_sound beep_sound_of_kind(int kind);

// Plays the sound of a beep kind, or records it when a TBeepRecorder is installed.
void play_beep(int kind);

// Test recorder of beeps: while one exists, beeps are recorded instead of played.
class TBeepRecorder : public TTestSeam<TBeepRecorder>
{
public:
    QList<beep_sound> played;
};
