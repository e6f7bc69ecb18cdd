/*
 * Counts from the first call: one static timer, started once, and every call returns its elapsed
 * milliseconds.
 */
#include "platform/MonotonicClock.h"

#include <QElapsedTimer>

namespace dc {

qint64 monotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace dc
