/*
 * Decides whether a card number that was read or typed may be used, and turns app codes and card
 * data into member card numbers. validateTelling is the shared path. For the member sort it first
 * asks the outside member system, then decodes an app code, then calls BL_HV_ValidateCard, whose
 * error code picks the follow-up: completing a grade or creating a member from an app account.
 * ValidateCard shows refusals, and ValidateCardQuietly collects them instead. The UID routines
 * wrap BL_HV_OperateCardUID with set sign 0 to look up, 1 to bind and 2 to ask whether a UID is
 * bound anywhere.
 */
#include "members/cards/CardValidation.h"

#include "members/cards/CardQueries.h"
#include "core/failures/DatabaseFailure.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/SqlRoutines.h"
#include "database/members/cards/CardSortTables.h"
#include "database/members/cards/Cards.h"
#include "database/members/records/Members.h"
#include "members/cards/AppMemberServices.h"
#include "core/settings/SystemParameters.h"

#include <QRegularExpression>

#include <functional>

namespace dc::cards {

namespace {

const QString kUidProcedure = QStringLiteral("BL_HV_OperateCardUID");
// The lead-in of a failure of the database in that procedure.
const QString kUidProcedureFailed = QStringLiteral("执行过程[BL_HV_OperateCardUID]失败：");

using Tell = std::function<void(const QString &)>;

// Appends the decoder's code in brackets, so message "x" with code -2 gives "x(-2)". It returns
// false so a caller can return its result directly.
bool decodeFailed(const Tell &tell, int code, const QString &message)
{
    tell(message + QStringLiteral("(") + QString::number(code) + QStringLiteral(")"));
    return false;
}

// A member registered without a grade gets one before the card is used.
bool completeMemberGrade(const QString &cardNumber)
{
    // Only an active member whose grade id is -1 needs a grade. No such member, or a member who
    // already has a grade, passes unchanged.
    const std::optional<MemberGradeRow> member = activeMemberGrade(cardNumber);
    if (!member || member->gradeId != -1)
        return true;
    const auto grade = cardValidationFollowUps().chooseGrade(
        MemberToComplete{cardNumber, member->customerId, member->customerName});
    // Cancelling the grade choice refuses the card.
    if (!grade)
        return false;
    const db::ProcResult done = db::BL_HV_CompleteMemberGrade(acnRAZCharge(), cardNumber, *grade, CurrentStaffID, MachineIP);
    if (!done.ok()) {
        showRefusal(done, QStringLiteral("BL_HV_CompleteMemberGrade"));
        return false;
    }
    return true;
}

// An app account without a member here: the member form creates one, and a
// card it registered unsold is sold at once.
bool newMemberFromAppAccount(QString &cardNumber)
{
    // An empty result means the member form was not completed, and the card is refused.
    const auto created = cardValidationFollowUps().createMemberFromApp(cardNumber);
    if (!created)
        return false;
    // The number the form hands back replaces the one passed in. If that card is registered but
    // unsold, the sale decides the result.
    cardNumber = *created;
    const QVariant unsold = unsoldMemberId(cardNumber);
    if (unsold.isValid())
        return cardValidationFollowUps().sellNewMemberCard(cardNumber, unsold.toInt());
    return true;
}

} // namespace

bool isAppCode(const QString &text)
{
    static const QRegularExpression eighteenDigits(QStringLiteral("^[0-9]{18}$"));
    // With a bar, only the first field counts: " qbora |x" trims to qbora and is an app code,
    // while a bar with any other first field is never one, even when 18 digits follow.
    if (text.contains(QLatin1Char('|')))
        return text.section(QLatin1Char('|'), 0, 0).trimmed() == QLatin1String("qbora");
    return eighteenDigits.match(text).hasMatch();
}

void ReadQRCode(const QString &code, int &errorCode, QString &errorMessage, QString &decoded)
{
    const QrDecodeResult r = appQrDecoder().decode(code);
    errorCode = r.errorCode;
    errorMessage = r.message;
    decoded = r.decoded;
}

bool CheckMemberInterface(const QString &cardNumber)
{
    // When the interface is switched off (IsMemberInterface 0) or the number is blank, the card
    // passes without asking the outside system.
    if (IsMemberInterface == 0 || cardNumber.trimmed().isEmpty())
        return true;
    return memberInterface().mayUseMemberCard(cardNumber.trimmed());
}

namespace {

bool validateTelling(int inputType, int cardSort, QString &cardNumber, const Tell &tell)
{
    if (cardSort == db::kMemberCardSort && !CheckMemberInterface(cardNumber))
        return false;

    // The work is done on a copy, so cardNumber changes only on success.
    QString number = cardNumber;
    if (isAppCode(number)) {
        const bool qbora = number.contains(QLatin1Char('|'));
        int code = 0;
        QString message;
        QString decoded;
        ReadQRCode(number, code, message, decoded);
        // A qbora code is refused on any non-zero code, but an 18-digit number only on a negative
        // code. For example, 18 digits with code 3 go on undecoded as an ordinary number, while
        // code -1 refuses with "message(-1)".
        if (code != 0 && (qbora || code < 0))
            return decodeFailed(tell, code, message);
        if (code == 0) {
            number = decoded;
            // A decoded app code asked for as the member sort is validated as the app member sort.
            if (cardSort == db::kMemberCardSort)
                cardSort = db::kAppMemberCardSort;
        }
    }

    const db::ProcResult r = db::BL_HV_ValidateCard(acnRAZCharge(), {inputType, cardSort, number, 0});
    // Every accepted case hands back the procedure's CardNumber output, not the number sent.
    const QString answered = r.outputs.value(QStringLiteral("CardNumber")).toString();
    switch (r.ErrorCode) {
    // Code 0 means the card is valid, and the grade is completed first. A cancelled or failed
    // completion refuses the card and leaves cardNumber as it was.
    case 0:
        if (!completeMemberGrade(answered))
            return false;
        cardNumber = answered;
        return true;
    case db::kCardValidNoFollowUp:
        cardNumber = answered;
        return true;
    // The procedure answered with an app account that has no member here, so the member is created
    // and the created number is used.
    case db::kCardIsAppAccount: {
        QString created = answered;
        if (!newMemberFromAppAccount(created))
            return false;
        cardNumber = created;
        return true;
    }
    // Any other code refuses with the procedure's own message.
    default:
        tell(r.ErrorMessage);
        return false;
    }
}

// A card of the member sort that the venue knows, whatever its state.
bool isKnownMemberCard(int inputType, const QString &number)
{
    // The number is asked for again as the member sort. A failed statement never counts as a known
    // card.
    const db::ProcResult r = db::BL_HV_ValidateCard(acnRAZCharge(), {inputType, db::kMemberCardSort, number, 0});
    // Valid, stopped or lost (4), or not sold yet (6): the card is the venue's.
    return r.failedStatement.isEmpty() && (r.ErrorCode == 0 || r.ErrorCode == 4 || r.ErrorCode == 6);
}

} // namespace

bool ValidateCard(int inputType, int cardSort, QString &cardNumber)
{
    return validateTelling(inputType, cardSort, cardNumber, [](const QString &text) { ShowMsg(text); });
}

bool ValidateCardQuietly(int inputType, int cardSort, QString &cardNumber, CardRefusal &refusal)
{
    // The refusal is cleared first, so a pass leaves it empty.
    refusal = {};
    if (validateTelling(inputType, cardSort, cardNumber, [&refusal](const QString &text) { refusal.message = text; }))
        return true;
    // On failure cardNumber is still the number as read. It is tried as a member card only when
    // another sort was asked for.
    refusal.memberCard = cardSort != db::kMemberCardSort && isKnownMemberCard(inputType, cardNumber);
    return false;
}

void GetCardNumByCustomerID(const QString &data, QString &cardNumber)
{
    // With EnableWriteCardEncrypt 0 the data ends in a five-character suffix that is kept. For
    // example, "12345ABCDE" gives customer "12345", and the result is that customer's active card
    // number followed by "ABCDE". Data under five characters gives an empty customer id and
    // becomes the whole suffix.
    const bool suffixed = EnableWriteCardEncrypt == 0;
    const QString customerId = suffixed ? data.left(qMax(0, data.size() - 5)) : data;
    const QString suffix = suffixed ? data.right(qMin(5, data.size())) : QString();
    cardNumber = activeCardNumOfCustomer(customerId) + suffix;
}

bool OperateCardUID(QString &cardUID, const QString &cardNumber, int cardSort, int setSign)
{
    const db::ProcResult r = db::BL_HV_OperateCardUID(acnRAZCharge(), {setSign, cardUID, cardNumber, cardSort});
    if (!r.ok()) {
        showRefusal(r, kUidProcedure, kUidProcedureFailed);
        return false;
    }
    // Only a look-up writes the bound UID back; a bind leaves cardUID as passed.
    if (setSign == 0)
        cardUID = r.outputs.value(QStringLiteral("CardUID")).toString();
    return true;
}

bool CheckCardUID(const QString &cardUID, const QString &cardNumber, int cardSort, bool bind)
{
    if (cardUID.trimmed().isEmpty())
        return true;
    QString bound;
    // A failed look-up refuses; its message has already been shown.
    if (!OperateCardUID(bound, cardNumber, cardSort, 0))
        return false;
    // With no binding yet, the card passes whatever the bind returns.
    if (bound.isEmpty()) {
        QString uid = cardUID;
        if (bind)
            OperateCardUID(uid, cardNumber, cardSort, 1);
        return true;
    }
    // The read UID is put into db::canonicalCardUID's form before it is compared with the stored
    // binding.
    return db::canonicalCardUID(cardUID) == bound;
}

bool IsCardUIDBound(const QString &cardUID, int cardSort)
{
    // Set sign 2 asks about the UID alone; no card number goes with it.
    const db::ProcResult r = db::BL_HV_OperateCardUID(acnRAZCharge(), {2, cardUID, QString(), cardSort});
    // Error code 1 from the procedure itself, and not from a database failure, means the UID is
    // bound. Any other answer that is not ok is shown and counts as not bound.
    if (r.ErrorCode == 1 && !isDatabaseFailure(r))
        return true;
    if (!r.ok())
        showRefusal(r, kUidProcedure, kUidProcedureFailed);
    return false;
}

} // namespace dc::cards
