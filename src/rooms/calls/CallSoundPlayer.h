#pragma once

#include "rooms/calls/CallAlert.h"

#include <QObject>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

class QSoundEffect;

namespace dc::rooms {

// Plays the call sound on the GUI thread: CallSound.wav of the program
// folder for CallAlert::SoundFile when it is there, the two-tone sound
// (2500 Hz then 1000 Hz, 300 ms each) otherwise. A sound still playing is
// never started again, and a workstation without an audio output stays quiet.
class CallSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit CallSoundPlayer(QObject *parent = nullptr);
    ~CallSoundPlayer() override;

    void play(CallAlert alert);

    // The venue's sound file when it is wanted and present, else empty
    // (the two-tone sound).
    static QString soundFileFor(CallAlert alert);
    // The two-tone sound as a 16-bit mono WAV file's bytes.
    static QByteArray twoToneWave();

private:
    QUrl twoToneUrl();

    QSoundEffect *m_effect = nullptr;
    std::unique_ptr<QTemporaryFile> m_twoTone;
};

} // namespace dc::rooms
