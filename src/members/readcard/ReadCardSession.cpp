/*
 * Session of the swipe dialog: it opens the tool's device and takes a card number from whatever
 * input the tool uses, which may be a polled reader, a serial reader, a code camera, a
 * keyboard-like reader, typed entry or a finger. accept() is the only way out: it sets m_done,
 * keeps the number and uid, stops polling and emits accepted. Each input path checks m_done first,
 * so the first accepted input wins. F2 switches hand entry on and off, or pauses polling while a
 * number is typed, depending on the tool and the right to type.
 */
#include "members/readcard/ReadCardSession.h"

#include "core/MessageBox.h"
#include "core/services/CardService.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardToolTraits.h"

#include <QSet>

namespace dc::members {

namespace {

using cards::NumberInput;

NumberInput inputOf(int tool)
{
    return cards::cardToolTraits(tool).input;
}

// The code reader (tool 14) types any character and gets ReadCodeTime.
bool isCodeReader(int tool)
{
    return inputOf(tool) == NumberInput::Keys && !cards::cardToolTraits(tool).digitsOnly;
}

// Tools whose reading F2 pauses while a number is typed.
const QSet<int> kPausableTools = {0, 1, 3, 4, 6, 11, 12, 16, 17, 18, 19, 20};

} // namespace

ReadCardSession::ReadCardSession(CardReaderAccess &cards, int cardSort, int cardTool, QObject *parent)
    : CardInputSession(cards, cardTool, cards::cardToolTraits(cardTool).digitsOnly, parent), m_sort(cardSort)
{
}

ReadCardSession::~ReadCardSession()
{
    // Finishing here closes the device even when the dialog never called endCardDialog.
    finish();
}

bool ReadCardSession::start()
{
    m_cardBuffer.clear();
    // These flags are reset before polling starts, because the poller's stop condition reads them.
    CardReadFailed = 0;
    cards::IDCardReadAborted = 0;
    if (!openDevice(m_sort, fingerprintArea()))
        return false;
    // openDevice may return true without an open device (typed numbers or a finger stand in), so
    // every device input path checks this as well.
    const bool opened = deviceOpen();

    if (opened && inputOf(m_tool) == NumberInput::Polled) {
        CardPoller &poller = createPoller(m_sort);
        poller.setSkipValidation(skipValidation);
        // Polling ends for good once either flag becomes 1; finish() sets the abort flag.
        poller.setStopCondition([] { return CardReadFailed == 1 || cards::IDCardReadAborted == 1; });
        connect(&poller, &CardPoller::cardRead, this,
                [this](const QString &number, const QString &uid) { accept(number, uid); });
        // A one-try tool that reads nothing cancels the session.
        connect(&poller, &CardPoller::oneTryFailed, this, &ReadCardSession::cancelled);
        poller.start();
    }
    if (opened && inputOf(m_tool) == NumberInput::Serial)
        connect(&m_cards, &CardReaderAccess::serialNumber, this, &ReadCardSession::serialNumber);
    if (opened && inputOf(m_tool) == NumberInput::Message)
        connect(&m_cards, &CardReaderAccess::cameraCode, this, &ReadCardSession::cameraCode);

    // m_tool may already be the typed tool after a failed open, so an operator with the right to
    // type sees hand entry at once.
    if (inputOf(m_tool) == NumberInput::Typed) {
        if (handInputAllowed) {
            showHandEntry(true);
        } else if (typingRefused(fingerprintArea())) {
            return false;
        }
    }
    if (isCodeReader(m_tool))
        m_keyboard.setTimeLimit((readCodeSeconds < 1 ? 2 : readCodeSeconds) * 1000);
    return true;
}

void ReadCardSession::finish()
{
    CardInputSession::finish();
    // The abort flag is set after polling has stopped, so any later stop check ends polling.
    cards::IDCardReadAborted = 1;
}

bool ReadCardSession::keyPress(const QKeyEvent &event)
{
    // Digit readers give up their keys while hand entry is shown; the code reader always takes its
    // keys.
    const bool keyboardReader = (isDigitKeyboard(m_tool) && !m_handEntry) || isCodeReader(m_tool);
    return keyboardReader && !m_done && m_keyboard.keyPressed(event);
}

void ReadCardSession::keyboardNumber(const QString &read)
{
    QString number = read;
    // A member card from tool 2 counts as read by a device; other sorts from
    // tool 2 as typed. The other keyboard readers are devices.
    const int inputType = (m_tool == 2 && m_sort != kMemberCardSort) ? 1 : 0;
    if (!m_done && validated(inputType, number))
        accept(number, number);
}

void ReadCardSession::f2Key()
{
    if (m_done)
        return;
    // On digit keyboards F2 shows or hides hand entry; without the right to type, the operator is
    // told and hand entry is hidden.
    if (isDigitKeyboard(m_tool)) {
        if (handInputAllowed) {
            showHandEntry(!m_handEntry);
        } else {
            tellNoHandRight();
            showHandEntry(false);
        }
        return;
    }
    // F2 does nothing on tools outside this set.
    if (!kPausableTools.contains(m_tool))
        return;
    if (handInputAllowed) {
        // Hiding hand entry resumes polling; showing it pauses polling first, so no card is read
        // while a number is typed.
        if (m_handEntry) {
            showHandEntry(false);
            if (m_poller)
                m_poller->resume();
        } else {
            if (m_poller)
                m_poller->pause();
            showHandEntry(true);
        }
        return;
    }
    // Polling pauses while the message is up, so no card is read until the operator closes it.
    if (m_poller)
        m_poller->pause();
    tellNoHandRight();
    showHandEntry(false);
    if (m_poller)
        m_poller->resume();
}

void ReadCardSession::typedEnter(const QString &text)
{
    if (m_done)
        return;
    QString number = text.trimmed();
    // An empty entry is told and typedRefused is not sent.
    if (number.isEmpty()) {
        ShowMsg(QStringLiteral("输入的卡号不能为空,请重新输入。"));
        return;
    }
    if (validated(1, number))
        accept(number);
    else
        Q_EMIT typedRefused();
}

void ReadCardSession::fingerCardNumber(const QString &number)
{
    QString card = number;
    // Finger numbers are always validated as typed input, even when skipValidation is set.
    if (!m_done && m_cards.validate(1, m_sort, card))
        accept(card);
}

void ReadCardSession::cameraCode(const QString &code)
{
    QString number = code.trimmed();
    // A camera code is trimmed, validated as typed input, and taken only while the tool's input is
    // camera messages.
    if (!m_done && inputOf(m_tool) == NumberInput::Message && m_cards.validate(1, m_sort, number))
        accept(number);
}

void ReadCardSession::serialNumber(const QString &number)
{
    // Serial numbers come already validated by the card layer, so they are accepted directly.
    if (!m_done && !number.isEmpty())
        accept(number);
}

bool ReadCardSession::validated(int inputType, QString &number)
{
    // skipValidation passes every number unchecked.
    return skipValidation || m_cards.validate(inputType, m_sort, number);
}

void ReadCardSession::accept(const QString &number, const QString &uid)
{
    if (m_done)
        return;
    m_done = true;
    m_cardBuffer = number;
    m_cardUID = uid;
    if (m_poller)
        m_poller->stop();
    Q_EMIT accepted();
}

void ReadCardSession::showHandEntry(bool visible)
{
    if (m_handEntry == visible)
        return;
    m_handEntry = visible;
    if (visible)
        m_keyboard.clear();
    Q_EMIT handEntryChanged(visible);
}

} // namespace dc::members
