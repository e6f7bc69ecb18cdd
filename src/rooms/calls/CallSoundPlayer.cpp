/*
 * Turns a CallAlert into sound through one QSoundEffect, made at the first play. play asks
 * soundFileFor for the venue file and falls back to the two-tone wave, written once to a temporary
 * file that lives as long as the player. A request is dropped when there is no audio output or a
 * sound is still playing.
 */
#include "rooms/calls/CallSoundPlayer.h"

#include "platform/AppPaths.h"
#include "platform/Tones.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>

namespace dc::rooms {

CallSoundPlayer::CallSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

CallSoundPlayer::~CallSoundPlayer() = default;

QString CallSoundPlayer::soundFileFor(CallAlert alert)
{
    if (alert != CallAlert::SoundFile)
        return {};
    const QString file = AppPaths::inProgramFolder(QStringLiteral("CallSound.wav"));
    return QFile::exists(file) ? file : QString();
}

QByteArray CallSoundPlayer::twoToneWave()
{
    return platform::toneWave({{2500, 300}, {1000, 300}});
}

QUrl CallSoundPlayer::twoToneUrl()
{
    if (!m_twoTone) {
        // The file is kept in m_twoTone so the URL handed to the effect stays valid, and later
        // calls reuse it.
        m_twoTone = std::make_unique<QTemporaryFile>(QStringLiteral("%1/call-sound-XXXXXX.wav").arg(QDir::tempPath()));
        // An empty URL here makes play return without sound.
        if (!m_twoTone->open() || m_twoTone->write(twoToneWave()) < 0 || !m_twoTone->flush())
            return {};
    }
    return QUrl::fromLocalFile(m_twoTone->fileName());
}

void CallSoundPlayer::play(CallAlert alert)
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    // A request that arrives while the previous sound plays is dropped, not queued.
    if (m_effect->isPlaying())
        return;
    const QString file = soundFileFor(alert);
    const QUrl source = file.isEmpty() ? twoToneUrl() : QUrl::fromLocalFile(file);
    if (source.isEmpty())
        return;
    // The source is set only when it changes, so the same sound is not reloaded on every request.
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->play();
}

} // namespace dc::rooms
