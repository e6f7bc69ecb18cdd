#pragma once

#include <QString>

namespace dc::rooms {

// How waiting calls are sounded: the venue's own CallSound.wav (system
// parameter CallSound 1) or the built-in two-tone sound (any other value,
// none, or not a number).
enum class CallAlert { SoundFile, TwoTone };

CallAlert callAlertFor(const QString &callSoundParameter);

} // namespace dc::rooms
