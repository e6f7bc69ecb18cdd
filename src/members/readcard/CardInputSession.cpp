/*
 * Base of the card dialog sessions: it opens and closes one card tool's device, builds that tool's
 * poller, and hands numbers finished by the keyboard-like reader to the subclass's keyboardNumber.
 * A subclass calls openDevice and then createPoller from start(). finish() stops polling, empties
 * the keyboard reader and drops the card layer's connections to this session, and only then closes
 * the device.
 */
#include "members/readcard/CardInputSession.h"

#include "core/MessageBox.h"
#include "members/cards/CardToolTraits.h"

namespace dc::members {

CardInputSession::CardInputSession(CardReaderAccess &cards, int cardTool, bool keyboardDigitsOnly, QObject *parent)
    : QObject(parent), m_cards(cards), m_tool(cardTool), m_keyboard(keyboardDigitsOnly)
{
    connect(&m_keyboard, &drivers::KeyboardWedgeReader::numberEntered, this,
            [this](const QString &number) { keyboardNumber(number); });
}

bool CardInputSession::openDevice(int cardSort, bool fingerCanStandIn)
{
    if (m_cards.open(m_tool, cardSort)) {
        // The opened tool is kept apart from m_tool, which may change to the typed tool below, so
        // closeDevice closes the device that was really opened.
        m_openedTool = m_tool;
        return true;
    }
    tellOpenFailed();
    // After a failed open, an operator who may type is switched to the typed tool, so later checks
    // see typed input.
    if (handInputAllowed)
        m_tool = cards::kTypedCardTool;
    // For example, with no right to type and no finger that can stand in, the result is false and
    // the dialog closes.
    return handInputAllowed || fingerCanStandIn;
}

void CardInputSession::tellOpenFailed()
{
    ShowMsg(QStringLiteral("初始化设备失败，请确认是否正确连接！"));
}

void CardInputSession::closeDevice()
{
    if (m_openedTool >= 0) {
        m_cards.close(m_openedTool);
        m_openedTool = -1;
    }
}

CardPoller &CardInputSession::createPoller(int cardSort)
{
    m_poller = std::make_unique<CardPoller>(m_cards, cardSort, m_tool);
    m_poller->setOneTry(cards::cardToolTraits(m_tool).oneTry);
    return *m_poller;
}

bool CardInputSession::typingRefused(bool fingerCanStandIn)
{
    if (fingerCanStandIn)
        return false;
    ShowMsg(QStringLiteral("您没有手工输入卡号的权限,请确认"));
    return true;
}

void CardInputSession::tellNoHandRight()
{
    ShowMsg(QStringLiteral("您没有手工输入卡号的权限，请确认！"));
}

void CardInputSession::finish()
{
    if (m_poller)
        m_poller->stop();
    m_keyboard.clear();
    // This removes every card-layer signal connected to this session, such as serial numbers and
    // camera codes.
    disconnect(&m_cards, nullptr, this, nullptr);
    closeDevice();
}

bool isDigitKeyboard(int cardTool)
{
    const cards::CardToolTraits &traits = cards::cardToolTraits(cardTool);
    // Only tools that take keys and accept digits only count here.
    return traits.input == cards::NumberInput::Keys && traits.digitsOnly;
}

} // namespace dc::members
