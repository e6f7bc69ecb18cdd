#include "members/readcard/CardPoller.h"

namespace dc::members {

CardPoller::CardPoller(CardReaderAccess &cards, int cardSort, int cardTool, QObject *parent)
    : QObject(parent), m_cards(cards), m_sort(cardSort), m_tool(cardTool)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CardPoller::poll);
}

void CardPoller::start()
{
    m_stopped = false;
    m_paused = false;
    m_timer.start();
}

void CardPoller::pause()
{
    if (m_stopped || m_paused)
        return;
    m_paused = true;
    m_timer.stop();
}

void CardPoller::resume()
{
    if (m_stopped || !m_paused)
        return;
    m_paused = false;
    m_timer.start();
}

void CardPoller::stop()
{
    m_stopped = true;
    m_timer.stop();
}

bool CardPoller::validate(QString &number, cards::CardRefusal &refusal)
{
    if (m_quietRefusals)
        return m_cards.validateReadQuietly(m_sort, m_tool, number, refusal);
    return m_cards.validateRead(m_sort, m_tool, number);
}

void CardPoller::poll()
{
    if (m_busy || m_stopped || m_paused)
        return;
    if (m_stopCondition && m_stopCondition()) {
        stop();
        return;
    }
    // Busy until the receivers of the result are done too: a message they
    // show runs an event loop in which the next tick must not read again.
    m_busy = true;
    QString number;
    QString uid;
    cards::CardRefusal refusal;
    bool read = m_cards.readRaw(m_sort, m_tool, number, uid) && !number.isEmpty();
    m_currentCard = uid.isEmpty() ? number : uid;
    if (!read) {
        m_refusedCard.clear();
    } else if (m_currentCard == m_refusedCard) {
        read = false; // still the refused card: nothing new to say
    } else if (!m_skipValidation && !validate(number, refusal)) {
        m_refusedCard = m_currentCard;
        read = false;
    }
    if (!m_stopped) { // the window may have closed while a message was up
        if (read) {
            Q_EMIT cardRead(number, uid);
        } else if (!refusal.message.isEmpty()) {
            Q_EMIT cardRefused(number, refusal);
        }
        if (!read && m_oneTry && !m_stopped) {
            stop();
            Q_EMIT oneTryFailed();
        }
    }
    m_busy = false;
}

} // namespace dc::members
