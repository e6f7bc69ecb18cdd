/*
 * Runs the staff identification dialog: a staff member is named by card reader, typed card number,
 * typed staff number or fingerprint, then checked for existence, status, password and the right
 * the dialog asks for. Each input path ends in confirm, which either refuses with a message and a
 * focus request or sets StaffID and StaffName, finishes and emits accepted. m_done stops all later
 * input once the dialog is accepted or closed; switchInputMode clears the pending id whenever the
 * input source changes.
 */
#include "members/identity/IdentityValidation.h"

#include "core/settings/CodeLibrary.h"
#include "core/devices/DeviceRegistration.h"
#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/services/CardService.h"
#include "members/cards/CardToolTraits.h"
#include "members/identity/IdentityQueries.h"

#include <QSet>

namespace dc::members {

namespace {

// The polled tools that serve staff cards, and those F2 pauses.
const QSet<int> kPolledTools = {0, 1, 3, 4, 5, 16, 18, 19, 20};
// Tool 5 is polled but not paused by F2; tool 6 is paused but not polled.
const QSet<int> kPausableTools = {0, 1, 3, 4, 6, 16, 18, 19, 20};

bool isSerial(int tool)
{
    // Serial tools deliver numbers through the serialNumber signal rather than a poller.
    return cards::cardToolTraits(tool).input == cards::NumberInput::Serial;
}

const QString kGroupRight = QStringLiteral("ValidatePopedomID");
// The staff flags a right check may name.
const QStringList kStaffFlagRights = {QStringLiteral("AvoidPopedom"), QStringLiteral("AdjustPopedom")};

} // namespace

IdentityValidation::IdentityValidation(CardReaderAccess &cards, int cardTool, QObject *parent)
    // Staff cards come from readers of digits only.
    : CardInputSession(cards, cardTool, true, parent)
{
}

IdentityValidation::~IdentityValidation()
{
    finish();
}

bool IdentityValidation::start()
{
    switchInputMode(Card);
    // A device that cannot be opened ends start with false; one that opens closed still reaches
    // the typed-input handling below.
    if (!openDevice(kStaffCardSort, fingerprintOn))
        return false;
    const bool opened = deviceOpen();
    // A poller is made only for an opened device of a polled tool.
    if (opened && kPolledTools.contains(m_tool)) {
        CardPoller &poller = createPoller(kStaffCardSort);
        connect(&poller, &CardPoller::cardRead, this, [this](const QString &number) {
            acceptCardNumber(number);
            if (!m_done)
                m_poller->refuseCurrentCard();
        });
        poller.start();
    }
    if (opened && isSerial(m_tool))
        connect(&m_cards, &CardReaderAccess::serialNumber, this,
                [this](const QString &number) { acceptCardNumber(number); });
    // The typed-card tool opens straight on hand entry when that is allowed; otherwise
    // typingRefused decides whether start fails.
    if (m_tool == cards::kTypedCardTool) {
        if (handInputAllowed) {
            switchInputMode(HandEntry);
            Q_EMIT focusWanted(Field::UserId);
        } else if (typingRefused(fingerprintOn)) {
            return false;
        }
    }
    return true;
}

bool IdentityValidation::keyPress(const QKeyEvent &event)
{
    // Keys feed the keyboard reader only in card mode, before any password is asked for, and only
    // for digit keyboard tools.
    if (m_done || m_mode != Card || m_cardNeedsPassword || !isDigitKeyboard(m_tool))
        return false;
    return m_keyboard.keyPressed(event);
}

void IdentityValidation::keyboardNumber(const QString &read)
{
    QString number = read.trimmed();
    // Tool 2 stands for a number typed by hand; 7 and 21 for a device.
    if (!m_done && !number.isEmpty() && m_cards.validate(m_tool == 2 ? 1 : 0, kStaffCardSort, number))
        acceptCardNumber(number, true);
}

void IdentityValidation::f2Key()
{
    if (m_done)
        return;
    // From hand entry F2 goes back to card input and resumes a polled reader, except for the
    // typed-card tool, which stays on hand entry.
    if (m_mode == HandEntry) {
        if (m_tool == cards::kTypedCardTool)
            return;
        switchInputMode(Card);
        if (m_poller && kPolledTools.contains(m_tool))
            m_poller->resume();
        return;
    }
    if (isDigitKeyboard(m_tool)) {
        if (handInputAllowed) {
            switchInputMode(HandEntry);
            Q_EMIT focusWanted(Field::UserId);
        } else {
            tellNoHandRight();
        }
        return;
    }
    // Other tools pause their poller for hand entry; without the hand-entry right the poller
    // resumes right after the message.
    if (!kPausableTools.contains(m_tool))
        return;
    if (m_poller)
        m_poller->pause();
    if (handInputAllowed) {
        switchInputMode(HandEntry);
        Q_EMIT focusWanted(Field::UserId);
        return;
    }
    tellNoHandRight();
    if (m_poller)
        m_poller->resume();
}

void IdentityValidation::acceptCardNumber(const QString &number, bool fromKeyboard)
{
    const QString card = number.trimmed();
    // Numbers that arrive during hand entry, after the dialog is done, or blank are ignored.
    if (m_done || m_mode == HandEntry || card.isEmpty())
        return;
    // A card during fingerprint input moves to card mode, which clears the pending id first.
    if (m_mode == Fingerprint)
        switchInputMode(Card);
    m_userId = card;
    // A keyboard number waits for a password unless trustKeyboardCards is set; a reader's number
    // is confirmed at once with an empty password.
    m_cardNeedsPassword = fromKeyboard && !trustKeyboardCards;
    Q_EMIT stateChanged();
    if (m_cardNeedsPassword)
        Q_EMIT focusWanted(Field::Password);
    else
        confirm(card, {});
}

void IdentityValidation::fingerStaffCode(const QString &staffCode)
{
    if (m_done || staffCode.isEmpty())
        return;
    switchInputMode(Fingerprint);
    m_userId = staffCode;
    Q_EMIT stateChanged();
    // A finger is confirmed by staff number with an empty password.
    confirm(staffCode, {});
}

void IdentityValidation::confirm(const QString &userIdText, const QString &password)
{
    if (m_done)
        return;
    const QString id = userIdText.trimmed();
    if (id.isEmpty()) {
        refuse(QStringLiteral("请填写员工号！"));
        return;
    }
    // passwordEnabled holds for every mode, so with passwords on a card or finger confirm with its
    // empty password is refused.
    const bool needPassword = passwordEnabled();
    if (needPassword && password.trimmed().isEmpty()) {
        refuse(QStringLiteral("请填写密码！"), Field::Password);
        return;
    }
    // A card names the staff member by his card; typing and a finger by his
    // staff number. Removed staff (status 2) do not exist here.
    const std::optional<StaffToIdentify> q = staffToIdentify(m_mode == Card, id);
    if (!q) {
        refuse(QStringLiteral("该员工不存在！"));
        return;
    }
    if (q->status != 0) {
        refuse(QStringLiteral("该员工已停用！"));
        return;
    }
    const QString staffId = q->staffId;
    if (needPassword && !passwordAccepted(q->staffCode, password, q->storedPassword))
        return;
    StaffID = staffId;
    StaffName = q->staffName;
    const int flagAvoid = q->avoidPopedom;
    const int flagAdjust = q->adjustPopedom;
    bool hasRight = true;
    // An empty RightColumn needs no right; kGroupRight checks the numeric PopedomID through
    // HasPopedom; a flag name needs that flag to be 1.
    const QString right = RightColumn.trimmed();
    if (right == kGroupRight) {
        bool numeric = false;
        // A PopedomID of "12" checks popedom 12; a non-numeric one grants no right.
        const int popedom = PopedomID.trimmed().toInt(&numeric);
        hasRight = numeric && HasPopedom(popedom, StaffID);
    } else if (!right.isEmpty()) {
        // Only the known flags can grant a right; any other name grants none.
        const int index = kStaffFlagRights.indexOf(right);
        hasRight = (index == 0 && flagAvoid == 1) || (index == 1 && flagAdjust == 1);
    }
    if (!hasRight) {
        // A refused staff member is not left in StaffID and StaffName.
        StaffID.clear();
        StaffName.clear();
        refuse(QStringLiteral("该员工没有[") + RightCaption + QStringLiteral("]权限！"));
        return;
    }
    // The device that identified him is reported; a card read is not.
    if (m_mode == HandEntry)
        UploadCardReaderInfo(m_tool);
    else if (m_mode == Fingerprint)
        UploadFingerprintReaderInfo();
    // m_done is set before finish and accepted, so input arriving during them is ignored.
    m_done = true;
    finish();
    Q_EMIT accepted();
}

// Wrong passwords count in this dialog and, per staff number, across every
// dialog and login of the run, so that reopening gives no new tries.
bool IdentityValidation::passwordAccepted(const QString &staffCode, const QString &password, const QString &stored)
{
    LoginThrottle &throttle = LoginThrottle::instance();
    QString closing;
    // A locked staff number closes the dialog before the password is checked at all.
    if (throttle.isLocked(staffCode)) {
        closing = kLoginLockedMessage;
    } else if (VerifyCode(password, stored)) {
        throttle.recordSuccess(staffCode);
        return true;
    } else {
        ++m_failCount;
        throttle.recordFailure(staffCode);
        // The third wrong password in this dialog makes m_failCount 3 and closes it; otherwise a
        // lock reached by this failure closes it.
        if (m_failCount > 2)
            closing = QStringLiteral("你已经输入3次密码错误，请与管理员联系！");
        else if (throttle.isLocked(staffCode))
            closing = kLoginLockedMessage;
    }
    if (closing.isEmpty()) {
        refuse(QStringLiteral("密码错误，请重新输入！"));
        return false;
    }
    ShowMsg(closing);
    // Closing ends the session as cancelled, not accepted.
    m_done = true;
    finish();
    Q_EMIT cancelled();
    return false;
}

void IdentityValidation::switchInputMode(int mode)
{
    m_mode = mode;
    // Changing mode drops the pending id, the digits typed so far and any wait for a password.
    m_cardNeedsPassword = false;
    m_userId.clear();
    m_keyboard.clear();
    Q_EMIT stateChanged();
}

void IdentityValidation::refuse(const QString &message, Field focus)
{
    // A refusal leaves the dialog open for another try.
    ShowMsg(message);
    Q_EMIT focusWanted(focus);
}

} // namespace dc::members
