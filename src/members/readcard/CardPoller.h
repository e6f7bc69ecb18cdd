#pragma once

#include "members/readcard/CardReaderAccess.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace dc::members {

// Polls the device of one card tool once a second on the GUI thread. A poll
// that shows a message (and so runs a nested event loop) is not entered
// again by the next tick. A card that was refused is refused once: it is
// not read again until it has been taken away. Polling goes on after a read
// until the receiver of cardRead stops it.
class CardPoller : public QObject {
    Q_OBJECT
public:
    CardPoller(CardReaderAccess &cards, int cardSort, int cardTool, QObject *parent = nullptr);

    // Validation is skipped when the caller asked for raw numbers.
    void setSkipValidation(bool skip) { m_skipValidation = skip; }
    // Refusals are handed to cardRefused instead of being shown.
    void setQuietRefusals(bool quiet) { m_quietRefusals = quiet; }
    // One unsuccessful try ends the polling (tools that read once).
    void setOneTry(bool oneTry) { m_oneTry = oneTry; }
    // Polling ends for good when this answers true (a device gave up).
    void setStopCondition(std::function<bool()> stop) { m_stopCondition = std::move(stop); }

    void start();
    void pause();
    void resume();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    bool isPaused() const { return m_paused; }
    QTimer &timer() { return m_timer; }

    // One poll; the timer calls it, tests may too.
    void poll();
    // The card just delivered by cardRead was not taken: it is refused once,
    // like a card the validation refused, and polling goes on.
    void refuseCurrentCard() { m_refusedCard = m_currentCard; }

Q_SIGNALS:
    void cardRead(const QString &number, const QString &uid);
    void oneTryFailed();
    void cardRefused(const QString &number, const dc::cards::CardRefusal &refusal);

private:
    bool validate(QString &number, cards::CardRefusal &refusal);

    CardReaderAccess &m_cards;
    int m_sort;
    int m_tool;
    bool m_skipValidation = false;
    bool m_oneTry = false;
    bool m_quietRefusals = false;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_busy = false;
    QString m_refusedCard;
    QString m_currentCard;
    std::function<bool()> m_stopCondition;
    QTimer m_timer;
};

} // namespace dc::members
