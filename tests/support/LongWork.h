#pragma once

#include "core/grid/ExportProgress.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

// What the tests of long work (reads, print, export) watch while the GUI
// thread waits for it.
namespace dc::test {

// The longest stretch the GUI thread stayed away from its event loop: from
// the moment the loop woke to the moment it next waited for events
// (QAbstractEventDispatcher's awake and aboutToBlock), less the time the
// machine kept the thread waiting for a processor meanwhile
// (/proc/thread-self/schedstat). A wait on the database, or any other work
// that holds up the loop, falls in such a stretch; a loaded machine that
// wakes a sleeping loop late does not. A 10 ms timer keeps the loop turning.
class GapRecorder {
public:
    GapRecorder()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
        });
        QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
        QObject::connect(loop, &QAbstractEventDispatcher::awake, &m_timer, [this] {
            m_awakeNs = m_clock.nsecsElapsed();
            m_awakeQueuedNs = queuedNs();
        });
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, &m_timer, [this] { stretchEnds(); });
    }

    void start()
    {
        m_clock.start();
        m_longestNs = 0;
        m_awakeNs = 0;
        m_awakeQueuedNs = queuedNs();
        m_timer.start();
    }
    void stop()
    {
        stretchEnds();
        m_timer.stop();
    }
    bool isRunning() const { return m_timer.isActive(); }
    qint64 longestMs() const { return m_longestNs / 1000000; }
    // Looked at every tick (a look at the windows).
    std::function<void()> onTick;

private:
    static qint64 queuedNs()
    {
        QFile f(QStringLiteral("/proc/thread-self/schedstat"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return f.readAll().split(' ').value(1).toLongLong();
    }

    void stretchEnds()
    {
        if (!m_timer.isActive())
            return;
        const qint64 stretch = m_clock.nsecsElapsed() - m_awakeNs - (queuedNs() - m_awakeQueuedNs);
        m_longestNs = std::max(m_longestNs, stretch);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_awakeNs = 0;
    qint64 m_awakeQueuedNs = 0;
    qint64 m_longestNs = 0;
};

// The progress window of long work, when one shows.
inline ExportProgress *shownProgressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ExportProgress *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace dc::test
