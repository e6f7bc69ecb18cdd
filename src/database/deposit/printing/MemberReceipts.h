#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// The card issue receipt of a member: one row with the member, the grade,
// the card fee, the sale's recharge and present money, the balance, the
// seller and the payment of the sale as one text ("现金:100;信用卡:50", each
// pay type under the display name given for it). Refused (ErrorCode 1) when
// the member does not exist or the card was never sold.
struct CustomerCardPrintInput {
    int memberId = 0;
    int renewCard = 0;  // passed back as column RenewCard
    QString cashName, creditName, avoidName, storeName, chequeName, other1Name, other2Name;
    QString welcome, title;
};
ProcResult BL_HV_GetCustomerCardPrintData(const QSqlDatabase &db, const CustomerCardPrintInput &in);

// The member payment receipt: the member's money or integral movements of a
// room bill (flag non-zero: `id` is the bill, `changeId` one movement or -1
// for all of the member's movements on it) or one movement (flag 0: `id` is
// the movement), newest first. Refused (ErrorCode 1) when none is found.
struct MemberPayBillInput {
    QString checkOutId;
    QString memberId;
    QString title;
    QString operationName;
    int flag = 0;
    int changeId = -1;
};
ProcResult BL_HV_GetMemberPayBillData(const QSqlDatabase &db, const MemberPayBillInput &in);

// The card re-issue receipt: one row with the old and new card, the fee, the
// member and the handling staff member. Refused (ErrorCode 1) when the
// re-issue does not exist.
ProcResult BL_HV_GetMemResendCard(const QSqlDatabase &db, int reSendCardId);

// The member's QR text when the payment service has none: the card number of
// a living member (output "qrcode"); refused (ErrorCode 1) for an unknown card.
ProcResult BL_HV_GetWXBarcode(const QSqlDatabase &db, const QString &cardNumber);

} // namespace dc::db
