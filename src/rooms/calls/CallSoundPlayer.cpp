#include "rooms/calls/CallSoundPlayer.h"

#include "platform/AppPaths.h"

#include <QAudioDevice>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>

#include <cmath>
#include <numbers>

namespace dc::rooms {

namespace {

constexpr int kSampleRate = 22050;
constexpr int kToneMs = 300;

void appendTone(QByteArray &samples, double hertz)
{
    const int count = kSampleRate * kToneMs / 1000;
    QDataStream out(&samples, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < count; ++i) {
        // A short fade at both ends keeps the tones from clicking.
        const double edge = std::min({1.0, i / 200.0, (count - i) / 200.0});
        const double value = std::sin(2 * std::numbers::pi * hertz * i / kSampleRate) * edge * 0.6;
        out << qint16(std::lround(value * 32767));
    }
}

} // namespace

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
    QByteArray samples;
    appendTone(samples, 2500);
    appendTone(samples, 1000);
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto tag = [&out](const char *four) { out.writeRawData(four, 4); };
    tag("RIFF");
    out << quint32(36 + samples.size());
    tag("WAVE");
    tag("fmt ");
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kSampleRate) << quint32(kSampleRate * 2) << quint16(2)
        << quint16(16);
    tag("data");
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return wave;
}

QUrl CallSoundPlayer::twoToneUrl()
{
    if (!m_twoTone) {
        m_twoTone = std::make_unique<QTemporaryFile>(QStringLiteral("%1/call-sound-XXXXXX.wav").arg(QDir::tempPath()));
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
    if (m_effect->isPlaying())
        return;
    const QString file = soundFileFor(alert);
    const QUrl source = file.isEmpty() ? twoToneUrl() : QUrl::fromLocalFile(file);
    if (source.isEmpty())
        return;
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->play();
}

} // namespace dc::rooms
