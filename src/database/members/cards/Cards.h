#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// Answers of BL_HV_ValidateCard besides 0 (valid; a member card, so the
// member follow-up applies) and refusals (positive codes, with ErrorMessage).
inline constexpr int kCardValidNoFollowUp = -99;
inline constexpr int kCardIsAppAccount = -19999;

struct ValidateCardInput {
    int InputType = 0;   // 0 from a card device, 1 typed, scanned or otherwise entered
    int CardSort = 0;    // 0..6, or 999 for a member card number decoded from an app code
    QString CardNumber;  // as read: a card number or card data with its suffix
    int CheckLowestBalance = 0;
};

// Decides whether a card number may be used. A card is accepted when it
// exists, is in use and (where its table keeps it) sold; a registered member
// card that is not sold yet passes, its sale follows. Card data from a
// device (InputType 0) may carry the five-character suffix: it must name
// this venue and the sort, and its write count must be the card's current
// one, so an older copy of the card is refused. A member number that is an
// app account without a member here answers kCardIsAppAccount.
// outputs["CardNumber"]: the card number to use.
ProcResult BL_HV_ValidateCard(const QSqlDatabase &db, const ValidateCardInput &in);

struct OperateCardUIDInput {
    int SetSign = 0;     // 0 look up, 1 bind, 2 is the UID bound to any card of the sort
    QString CardUID;
    QString CardNumber;
    int CardSort = 0;
};

// UID bindings. SetSign 0: outputs["CardUID"] is the bound UID (empty when
// none). SetSign 1: binds CardUID (may be empty) to the number. SetSign 2:
// ErrorCode 1 when the UID is bound, 0 when not. UIDs are stored and
// compared in their canonical form.
ProcResult BL_HV_OperateCardUID(const QSqlDatabase &db, const OperateCardUIDInput &in);

// Readers report a card's 32-bit serial as unsigned or signed decimal text,
// some with leading zeros. Every such text becomes the unsigned decimal form
// without leading zeros, so a card bound on one reader is known on every
// other. Any other text (a card number standing in for the UID) is only
// trimmed.
QString canonicalCardUID(const QString &uid);

// The five characters behind a card number in card data: the last two of
// "00" + unit, the first digit of the sort, the last two of "00" + count.
QString cardDataSuffix(const QString &userUnitId, int cardSort, int writeCount);

} // namespace dc::db
