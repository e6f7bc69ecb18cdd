#include "members/readcard/StaffCardSession.h"

#include "core/services/CardService.h"
#include "members/cards/CardToolTraits.h"
#include "members/cards/CardTools.h"
#include "members/readcard/CardLayerAccess.h"

#include <QSet>

namespace dc::members {

namespace {

// The polled tools whose staff cards the login reads; the device of any
// other tool (but the keyboard-like ones) is opened and not read.
const QSet<int> kPolledStaffTools = {0, 1, 3, 4, 5, 16, 18, 19, 20};

} // namespace

StaffCardSession::StaffCardSession(CardReaderAccess &cards, int cardTool, QObject *parent)
    : CardInputSession(cards, cardTool, true, parent)
{
}

StaffCardSession::~StaffCardSession()
{
    finish();
}

bool StaffCardSession::opensDevice() const
{
    return m_tool != cards::kTypedCardTool && !isDigitKeyboard(m_tool);
}

bool StaffCardSession::start()
{
    m_done = false;
    if (!opensDevice())
        return true;
    if (!openAndRead())
        return false;
    if (cards::cardToolTraits(m_tool).input == cards::NumberInput::Serial) {
        connect(&m_cards, &CardReaderAccess::serialNumber, this, [this](const QString &number) {
            if (!m_done && !number.isEmpty())
                Q_EMIT numberRead(number);
        });
        connect(&m_cards, &CardReaderAccess::serialBlock, this, [this] {
            if (!m_done)
                Q_EMIT serialBlock();
        });
    }
    return true;
}

bool StaffCardSession::openAndRead()
{
    if (!openDevice(kStaffCardSort, false))
        return false;
    if (!kPolledStaffTools.contains(m_tool))
        return true;
    if (m_poller) {
        m_poller->resume();
        return true;
    }
    CardPoller &poller = createPoller(kStaffCardSort);
    // The login reads until a card logs somebody in, whatever the tool.
    poller.setOneTry(false);
    // A refused card is told in the login's pop-up, which stops nothing:
    // a member card left on the reader must not hold up the next staff card.
    poller.setQuietRefusals(true);
    connect(&poller, &CardPoller::cardRefused, this, &StaffCardSession::cardRefused);
    connect(&poller, &CardPoller::cardRead, this, [this](const QString &number, const QString &) {
        Q_EMIT numberRead(number);
        // A refused card lying on the reader is not read again and again.
        if (m_poller)
            m_poller->refuseCurrentCard();
    });
    poller.start();
    return true;
}

void StaffCardSession::finish()
{
    m_done = true;
    CardInputSession::finish();
}

bool StaffCardSession::keyPress(const QKeyEvent &event)
{
    return isDigitKeyboard(m_tool) && !m_done && m_keyboard.keyPressed(event);
}

void StaffCardSession::keyboardNumber(const QString &read)
{
    QString number = read;
    // Tool 2 types numbers like a person; the others count as devices.
    const int inputType = m_tool == 2 ? 1 : 0;
    if (m_done)
        return;
    cards::CardRefusal refusal;
    if (m_cards.validateQuietly(inputType, kStaffCardSort, number, refusal))
        Q_EMIT numberRead(number);
    else if (!refusal.message.isEmpty())
        Q_EMIT cardRefused(number, refusal);
}

void StaffCardSession::pause()
{
    if (m_poller)
        m_poller->pause();
    closeDevice();
}

bool StaffCardSession::resume()
{
    if (m_done || !opensDevice() || deviceOpen())
        return true;
    return openAndRead();
}

StaffCardReaderService::StaffCardReaderService(CardReaderAccess &cards, int cardTool, QObject *parent)
    : services::StaffCardReader(parent), m_session(cards, cardTool)
{
    connect(&m_session, &StaffCardSession::numberRead, this, &services::StaffCardReader::numberRead);
    connect(&m_session, &StaffCardSession::serialBlock, this, &services::StaffCardReader::serialBlock);
    connect(&m_session, &StaffCardSession::cardRefused, this,
            [this](const QString &number, const cards::CardRefusal &refusal) {
                Q_EMIT numberRefused(refusal.memberCard ? memberCardMessage(number) : refusal.message);
            });
}

std::unique_ptr<services::StaffCardReader> StaffCardReaderService::create()
{
    auto cards = std::make_unique<CardLayerAccess>();
    auto reader = std::make_unique<StaffCardReaderService>(*cards, cards::GetCardToolID(kStaffCardSort));
    reader->m_ownedCards = std::move(cards);
    return reader;
}

services::StaffCardReader::Start StaffCardReaderService::start()
{
    if (m_session.cardTool() == cards::kTypedCardTool)
        return Start::NoDevice;
    return m_session.start() ? Start::Reading : Start::OpenFailed;
}

} // namespace dc::members
