/*
 * Serves card reading, staff identity and visual card printing to the core. ReadCard picks a tool,
 * asking the operator through the chooser when the member sort has two or more tools, and then
 * runs the swipe dialog. After a read it checks the UID against the number's binding, binds or
 * sells as configured and uploads the tool it used. Staff identity runs the identity dialog with a
 * right column chosen by mode. Each dialog gets a fresh card reader access from the factory for
 * its one call, and the remaining methods hand straight on to the card layer.
 */
#include "members/cards/MemberCardService.h"

#include "members/cards/CardQueries.h"
#include "platform/AppPaths.h"
#include "core/devices/DeviceRegistration.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardTools.h"
#include "members/cards/CardValidation.h"
#include "members/cards/VisualCard.h"
#include "members/identity/TFrm_IdentityValidate.h"
#include "members/readcard/CardLayerAccess.h"
#include "members/readcard/TFrm_ReadCard.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QSet>

namespace dc::members {

namespace {

// Tools whose number is itself the card's UID for the binding check.
const QSet<int> kNumberIsUidTools = {6, 8, 10};

// The logged-in operator may type card numbers by hand.
bool operatorMayTypeCardNumbers()
{
    return cards::staffMayTypeCardNumbers(CurrentStaffID);
}

// Seconds the code reader (tool 14) has for one code.
int readCodeSeconds()
{
    return cards::systemParameterInt(QStringLiteral("ReadCodeTime"));
}

// Oravel.ini, section "Staff Identity", key "KeyboardCardWithoutPassword":
// 1 lets a staff card typed by a keyboard-like reader stand for the staff
// member without the password, on this workstation only.
bool keyboardStaffCardsTrusted()
{
    // A missing or unreadable file means no trust; only the exact value 1, after trimming, trusts
    // keyboard staff cards.
    platform::IniFile ini(AppPaths::configFile());
    return ini.load()
        && ini.value(QStringLiteral("Staff Identity"), QStringLiteral("KeyboardCardWithoutPassword")).trimmed()
        == QLatin1String("1");
}

} // namespace

std::function<bool(const QString &cardNumber)> &sellCardIfNotSold()
{
    // The hook is a function-local static shared by every caller. Until it is replaced it lets
    // every card through, and ReadCard calls whatever is installed at the moment of the read.
    static std::function<bool(const QString &)> hook = [](const QString &) { return true; };
    return hook;
}

MemberCardService::MemberCardService(AccessFactory accessFactory) : m_accessFactory(std::move(accessFactory))
{
    // An empty factory is replaced, so m_accessFactory can always be called.
    if (!m_accessFactory)
        m_accessFactory = [] { return std::make_unique<CardLayerAccess>(); };
}

bool MemberCardService::ReadCard(int cardSort, QString &cardNumber, bool autoClose, bool skipValidation)
{
    int tool = -1;
    // With the member sort and two or more tools, the operator chooses; cancelling ends the read
    // before any dialog opens.
    if (cardSort == kMemberCardSort && cards::memberCardToolCount() >= 2) {
        tool = cards::SelectMultCard();
        if (tool == -1)
            return false;
    } else {
        tool = cards::GetCardToolID(cardSort);
    }
    // The tool is recorded before the dialog opens, so it stays set even when the read is then
    // cancelled.
    CurrentCardToolID = tool;

    // The dialog holds a reference to this access, which is declared first so it is destroyed
    // after the dialog.
    const std::unique_ptr<CardReaderAccess> access = m_accessFactory();
    TFrm_ReadCard dialog(*access, cardSort, tool, QApplication::activeWindow());
    dialog.AutoClose = autoClose;
    ReadCardSession &session = dialog.session();
    session.handInputAllowed = operatorMayTypeCardNumbers();
    session.fingerprintOn = MemberFingerprint_Validate == 0;
    session.skipValidation = skipValidation;
    session.readCodeSeconds = readCodeSeconds();
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const QString number = dialog.CardBuffer().trimmed();
    // From here on the tool the session reports drives the UID check and the upload, not the tool
    // chosen above.
    const int usedTool = session.cardTool();
    // For tools 6, 8 and 10 the number itself stands as the UID; other tools use the UID the
    // dialog read.
    const QString uid = kNumberIsUidTools.contains(usedTool) ? number : dialog.CardUID();
    // An empty number skips the UID check.
    if (!number.isEmpty() && !uidCheckPasses(usedTool, cardSort, uid, number)) {
        ShowMsg(QStringLiteral("此卡,非会员[") + number + QStringLiteral("]的在用卡"));
        cardNumber.clear();
        return false;
    }
    // With ISCheckCardUID 1 the number is bound with an empty UID, and the read goes on whatever
    // that call returns.
    if (ISCheckCardUID == 1) {
        QString noUid;
        cards::OperateCardUID(noUid, number, cardSort, 1);
    }
    // Only the member sort goes through the sale hook; a refused sale clears the number.
    if (cardSort == kMemberCardSort && !sellCardIfNotSold()(number)) {
        cardNumber.clear();
        return false;
    }
    // The upload happens only for a read that passed every check.
    UploadCardReaderInfo(usedTool);
    cardNumber = number;
    return true;
}

bool MemberCardService::uidCheckPasses(int cardTool, int cardSort, const QString &cardUID, const QString &cardNumber)
{
    // Any ISCheckCardUID other than 0 skips the check, as does a tool whose UIDs the card layer
    // does not check. Otherwise a number with no binding yet gets this UID bound.
    if (ISCheckCardUID != 0)
        return true;
    if (!cards::cardToolChecksUid(cardTool))
        return true;
    return cards::CheckCardUID(cardUID, cardNumber, cardSort, true);
}

bool MemberCardService::WriteCardNumber(int cardSort, int cardTool, const QString &cardNumber)
{
    return cards::WriteCardNumber(cardSort, cardTool, cardNumber);
}

int MemberCardService::GetCardToolID(int cardSort)
{
    return cards::GetCardToolID(cardSort);
}

bool MemberCardService::ValidateCard(int inputType, int cardSort, QString &cardNumber)
{
    return cards::ValidateCard(inputType, cardSort, cardNumber);
}

services::StaffIdentity MemberCardService::ValidateStaffIdentity(services::IdentityMode mode,
                                                                 const QString &popedomId,
                                                                 const QString &rightCaption)
{
    // Each mode picks the staff right column and caption the dialog checks. IdentityOnly leaves
    // all three empty, so only identity is asked for.
    QString column;
    QString caption;
    QString popedom;
    switch (mode) {
    case services::IdentityMode::AvoidRight:
        column = QStringLiteral("AvoidPopedom");
        caption = QStringLiteral("免单");
        break;
    case services::IdentityMode::IdentityOnly:
        break;
    case services::IdentityMode::AdjustRight:
        column = QStringLiteral("AdjustPopedom");
        caption = QStringLiteral("调整");
        break;
    case services::IdentityMode::GroupRight:
        column = QStringLiteral("ValidatePopedomID");
        caption = rightCaption;
        popedom = popedomId;
        break;
    }
    QString staffId;
    QString staffName;
    services::StaffIdentity identity;
    // On a cancel the identity stays default-built.
    if (showIdentityDialog(column, caption, popedom, staffId, staffName)) {
        identity.staffId = staffId.trimmed().toInt(); // 0 when it is no number
        identity.staffName = staffName;
    }
    return identity;
}

void MemberCardService::IdentifyStaff(QString &staffId, QString &staffName)
{
    // The outputs are cleared first, so a cancel hands back empty strings.
    staffId.clear();
    staffName.clear();
    showIdentityDialog({}, {}, {}, staffId, staffName);
}

bool MemberCardService::showIdentityDialog(const QString &rightColumn, const QString &rightCaption,
                                           const QString &popedomId, QString &staffId, QString &staffName)
{
    const std::unique_ptr<CardReaderAccess> access = m_accessFactory();
    // The staff sort's tool is looked up afresh on each call.
    TFrm_IdentityValidate dialog(*access, cards::GetCardToolID(kStaffCardSort), QApplication::activeWindow());
    IdentityValidation &session = dialog.session();
    session.RightColumn = rightColumn;
    session.RightCaption = rightCaption;
    session.PopedomID = popedomId;
    session.handInputAllowed = operatorMayTypeCardNumbers();
    session.fingerprintOn = StaffFingerprint_Validate == 0;
    session.trustKeyboardCards = keyboardStaffCardsTrusted();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    staffId = dialog.StaffID();
    staffName = dialog.StaffName();
    return true;
}

// These methods hand straight on to the card layer's visual card routines.
bool MemberCardService::VisualCardPrinterReachable()
{
    return cards::visualCardPrinterReachable();
}

bool MemberCardService::GetVisualCardFields(int memberId)
{
    return cards::GetVisualCardFields(memberId);
}

bool MemberCardService::VisualCardPrintsDepositList()
{
    return cards::visualCardPrintsDepositList();
}

void MemberCardService::PrintVisualCard(int memberId, const QString &fieldCodes, int printType, bool prompt,
                                        bool write, bool verify)
{
    cards::PrintVisualCard(memberId, fieldCodes, printType, prompt, write, verify);
}

} // namespace dc::members
