#pragma once

#include <QByteArray>

namespace dc::drivers::magnetic {

// A magnetic-stripe reader/writer of track 2. Answers: 0 done, -6 no card
// within the time limit (seconds), other values failure.
class TrackPort {
public:
    static constexpr int kTimeOut = -6;

    virtual ~TrackPort() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual int readTrack2(QByteArray &track, int limitSeconds) = 0;
    virtual int writeTrack2(const QByteArray &track, int limitSeconds) = 0;
    virtual void reset() = 0;
};

} // namespace dc::drivers::magnetic
