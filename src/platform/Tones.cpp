/*
 * Builds WAV bytes for sine tones and plays them as beeps through Qt Multimedia. Beep sends each
 * tone to a test hook when one is set. Otherwise it goes to one BeepPlayer owned by the
 * application, which writes each distinct tone once to a temporary WAV file and plays it through a
 * single QSoundEffect.
 */
#include "platform/Tones.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dc::platform {

namespace {

constexpr int kSampleRate = 22050;
// Samples over which a tone fades in and out.
constexpr double kFadeSamples = 200.0;

void appendTone(QDataStream &out, const Tone &tone)
{
    // 1000 Hz for 100 ms gives 2205 samples.
    const int count = kSampleRate * tone.milliseconds / 1000;
    for (int i = 0; i < count; ++i) {
        // The gain rises over the first 200 samples and falls over the last 200. A tone shorter
        // than 400 samples never reaches full gain.
        const double edge = std::min({1.0, i / kFadeSamples, (count - i) / kFadeSamples});
        // The peak is 0.6 of full scale.
        const double value = std::sin(2 * std::numbers::pi * tone.hertz * i / kSampleRate) * edge * 0.6;
        out << qint16(std::lround(value * 32767));
    }
}

std::function<void(int, int)> &beepHook()
{
    static std::function<void(int, int)> hook;
    return hook;
}

// Sounds the beeps: one sound effect, and a file for each tone asked, kept
// while the program runs.
class BeepPlayer : public QObject {
public:
    using QObject::QObject;

    void play(const Tone &tone)
    {
        // A machine with no output device skips making the file and the effect.
        if (QMediaDevices::defaultAudioOutput().isNull())
            return;
        const QUrl source = fileOf(tone);
        if (source.isEmpty())
            return;
        if (!m_effect)
            m_effect = new QSoundEffect(this);
        // The source is set only when the tone changes, so repeating a beep does not reload its
        // file.
        if (m_effect->source() != source)
            m_effect->setSource(source);
        m_effect->play();
    }

private:
    QUrl fileOf(const Tone &tone)
    {
        // Hertz goes in the high 32 bits and milliseconds in the low, so each pair has its own
        // file.
        const qint64 key = (qint64(tone.hertz) << 32) | quint32(tone.milliseconds);
        // The reference lookup inserts a null entry. On failure that entry is removed, so the next
        // call tries again.
        QTemporaryFile *&file = m_files[key];
        if (!file) {
            file = new QTemporaryFile(QStringLiteral("%1/beep-XXXXXX.wav").arg(QDir::tempPath()), this);
            if (!file->open() || file->write(toneWave({tone})) < 0 || !file->flush()) {
                delete file;
                m_files.remove(key);
                return {};
            }
        }
        return QUrl::fromLocalFile(file->fileName());
    }

    QSoundEffect *m_effect = nullptr;
    QHash<qint64, QTemporaryFile *> m_files;
};

} // namespace

QByteArray toneWave(const QList<Tone> &tones)
{
    QByteArray samples;
    {
        // The samples stream lives only in this block; the samples are complete before their size
        // goes into the header.
        QDataStream out(&samples, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (const Tone &t : tones)
            appendTone(out, t);
    }
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto tag = [&out](const char *four) { out.writeRawData(four, 4); };
    tag("RIFF");
    // The RIFF size is 4 for "WAVE", plus 24 for the fmt chunk, plus 8 for the data header, plus
    // the samples.
    out << quint32(36 + samples.size());
    tag("WAVE");
    tag("fmt ");
    // fmt fields in order: chunk size 16, PCM 1, one channel, sample rate, byte rate (rate × 2),
    // block align 2, bits 16.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kSampleRate) << quint32(kSampleRate * 2) << quint16(2)
        << quint16(16);
    tag("data");
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return wave;
}

void Beep(int hertz, int milliseconds)
{
    // The hook comes first, so tests need no application object.
    if (beepHook()) {
        beepHook()(hertz, milliseconds);
        return;
    }
    if (!QCoreApplication::instance())
        return;
    // The player is parented to the application. If that object goes away the pointer turns null,
    // and a new player is made under the next instance.
    static QPointer<BeepPlayer> player;
    if (!player)
        player = new BeepPlayer(QCoreApplication::instance());
    player->play({hertz, milliseconds});
}

void setBeepHook(std::function<void(int hertz, int milliseconds)> hook)
{
    beepHook() = std::move(hook);
}

} // namespace dc::platform
