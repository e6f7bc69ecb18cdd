#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

namespace dc::platform {

struct Tone {
    int hertz = 0;
    int milliseconds = 0;
};

// The tones one after the other as a 16-bit mono WAV file's bytes, each
// faded in and out so that it does not click.
QByteArray toneWave(const QList<Tone> &tones);

// A tone of `hertz` for `milliseconds` through the default audio output,
// such as the beep of a good card read; it does not wait for the tone to
// end. A workstation without an audio output stays silent.
void Beep(int hertz, int milliseconds);

// Tests: Beep hands its tone to `hook` instead of sounding it (an empty
// hook sounds it again).
void setBeepHook(std::function<void(int hertz, int milliseconds)> hook);

} // namespace dc::platform
