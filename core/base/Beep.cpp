/*
 * Turns a numeric message kind into a sound and plays it. Kinds that map to none stop early; the
 * others go to an installed TBeepRecorder or to the application's beep.
 */
#include "core/base/Beep.h"

#include <QApplication>

beep_sound beep_sound_of_kind(int kind)
{
    switch (kind) {
    case 0:
        return beep_sound::hand;
    case 1:
    case 4:
        return beep_sound::asterisk;
    case 2:
        return beep_sound::exclamation;
    case 5:
        return beep_sound::question;
    case 6:
        return beep_sound::standard;
    // Kind 3 lands here too, as do negative numbers and those above 6.
    default:
        return beep_sound::none;
    }
}

void play_beep(int kind)
{
    const beep_sound sound = beep_sound_of_kind(kind);
    if (sound == beep_sound::none)
        return;
    if (TBeepRecorder *recorder = TBeepRecorder::installed())
        recorder->played.append(sound);
    else
        QApplication::beep();
}
