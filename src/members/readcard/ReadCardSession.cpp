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

// Keyboard-like readers of digits; F2 switches them to typing by hand.
bool isDigitKeyboard(int tool)
{
    return inputOf(tool) == NumberInput::Keys && cards::cardToolTraits(tool).digitsOnly;
}

// The code reader (tool 14) types any character and gets ReadCodeTime.
bool isCodeReader(int tool)
{
    return inputOf(tool) == NumberInput::Keys && !cards::cardToolTraits(tool).digitsOnly;
}

// Tools whose reading F2 pauses while a number is typed.
const QSet<int> kPausableTools = {0, 1, 3, 4, 6, 11, 12, 16, 17, 18, 19, 20};

const QString kNoHandRight = QStringLiteral("您没有手工输入卡号的权限，请确认！");

} // namespace

ReadCardSession::ReadCardSession(CardReaderAccess &cards, int cardSort, int cardTool, QObject *parent)
    : QObject(parent), m_cards(cards), m_sort(cardSort), m_tool(cardTool), m_keyboard(cards::cardToolTraits(cardTool).digitsOnly)
{
    connect(&m_keyboard, &drivers::KeyboardWedgeReader::numberEntered, this, &ReadCardSession::keyboardNumber);
}

ReadCardSession::~ReadCardSession()
{
    finish();
}

bool ReadCardSession::start()
{
    m_cardBuffer.clear();
    const bool opened = m_cards.open(m_tool, m_sort);
    CardReadFailed = 0;
    cards::IDCardReadAborted = 0;
    if (opened) {
        m_openedTool = m_tool;
    } else {
        ShowMsg(QStringLiteral("初始化设备失败，请确认是否正确连接！"));
        if (handInputAllowed)
            m_tool = cards::kTypedCardTool;
        else if (!fingerprintArea())
            return false;
    }

    if (opened && inputOf(m_tool) == NumberInput::Polled) {
        m_poller = std::make_unique<CardPoller>(m_cards, m_sort, m_tool);
        m_poller->setSkipValidation(skipValidation);
        m_poller->setOneTry(cards::cardToolTraits(m_tool).oneTry);
        m_poller->setStopCondition([] { return CardReadFailed == 1 || cards::IDCardReadAborted == 1; });
        connect(m_poller.get(), &CardPoller::cardRead, this,
                [this](const QString &number, const QString &uid) { accept(number, uid); });
        connect(m_poller.get(), &CardPoller::oneTryFailed, this, &ReadCardSession::cancelled);
        m_poller->start();
    }
    if (opened && inputOf(m_tool) == NumberInput::Serial)
        connect(&m_cards, &CardReaderAccess::serialNumber, this, &ReadCardSession::serialNumber);
    if (opened && inputOf(m_tool) == NumberInput::Message)
        connect(&m_cards, &CardReaderAccess::cameraCode, this, &ReadCardSession::cameraCode);

    if (inputOf(m_tool) == NumberInput::Typed) {
        if (handInputAllowed) {
            showHandEntry(true);
        } else if (!fingerprintArea()) {
            ShowMsg(QStringLiteral("您没有手工输入卡号的权限,请确认"));
            return false;
        }
    }
    if (isCodeReader(m_tool))
        m_keyboard.setTimeLimit((readCodeSeconds < 1 ? 2 : readCodeSeconds) * 1000);
    return true;
}

void ReadCardSession::finish()
{
    if (m_poller)
        m_poller->stop();
    m_keyboard.clear();
    disconnect(&m_cards, nullptr, this, nullptr);
    if (m_openedTool >= 0) {
        m_cards.close(m_openedTool);
        m_openedTool = -1;
    }
    cards::IDCardReadAborted = 1;
}

bool ReadCardSession::keyPress(const QKeyEvent &event)
{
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
    if (isDigitKeyboard(m_tool)) {
        if (handInputAllowed) {
            showHandEntry(!m_handEntry);
        } else {
            ShowMsg(kNoHandRight);
            showHandEntry(false);
        }
        return;
    }
    if (!kPausableTools.contains(m_tool))
        return;
    if (handInputAllowed) {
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
    if (m_poller)
        m_poller->pause();
    ShowMsg(kNoHandRight);
    showHandEntry(false);
    if (m_poller)
        m_poller->resume();
}

void ReadCardSession::typedEnter(const QString &text)
{
    if (m_done)
        return;
    QString number = text.trimmed();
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
    if (!m_done && m_cards.validate(1, m_sort, card))
        accept(card);
}

void ReadCardSession::cameraCode(const QString &code)
{
    QString number = code.trimmed();
    if (!m_done && inputOf(m_tool) == NumberInput::Message && m_cards.validate(1, m_sort, number))
        accept(number);
}

void ReadCardSession::serialNumber(const QString &number)
{
    if (!m_done && !number.isEmpty())
        accept(number);
}

bool ReadCardSession::validated(int inputType, QString &number)
{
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
