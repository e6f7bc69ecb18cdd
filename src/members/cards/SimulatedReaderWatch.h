#pragma once

#include <QObject>
#include <QTimer>

namespace dc::cards {

// Brings what `depositdb card` put on this workstation's simulated readers
// into the running program: the card field that every simulated card
// reader reads, and the rewritable-card printers. It looks twice a second,
// and only on a workstation whose card devices are simulated.
class SimulatedReaderWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMs = 500;

    explicit SimulatedReaderWatch(QObject *parent = nullptr);

    // Starts looking when the workstation's devices are simulated; true then.
    bool start();
    // One look: a reader whose state changed since the last look gets the
    // card now lying on it, or loses the one it had.
    void look();

private:
    QTimer m_timer;
    qint64 m_readerSeen = 0;
    qint64 m_printerSeen = 0;
};

// The watch of this run, started once the workstation is known.
void watchSimulatedReaders();

} // namespace dc::cards
