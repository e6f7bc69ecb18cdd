#pragma once

#include "database/engine/Fixed2.h"

#include <QString>

#include <optional>

namespace dc::rooms {

// The longest code a scanner may hand the payment dialog; payment codes are
// far shorter, so anything longer is a misread, refused with a message
// rather than cut.
inline constexpr int kScannedCodeMax = 128;

// What stops a payment at the dialog: the message and the field to focus.
struct EntryFault {
    enum Field { OrderNo, Subject, Code, Amount } field = OrderNo;
    QString message;
};

// The checks of a QR pre-order (withCode false) or a barcode payment, in
// the order the operator meets them.
std::optional<EntryFault> CheckPayEntry(int platform, const QString &dealPayNo, const QString &subject,
                                        const QString &code, Fixed2 amount, bool withCode);

// An app-brand account code (barcode pay): empty when it may be sent,
// otherwise why not.
QString CheckQbAccountCode(const QString &code);

// The order a guest already paid in the app, read from its code: "0", ten
// digits of pay id, six of check code.
struct QbPaidCode {
    QString payId;      // without leading zeros
    QString validCode;
};
// nullopt with `message` when the code is not such a code.
std::optional<QbPaidCode> ParseQbPaidCode(const QString &code, QString *message);

// The check-out type of a refund order number: a room bill's isQb 0, 3, 4
// give 0, 2, 3 (anything else 0); a card sale refund gives 4. Outside a
// refund the check-out type is the use kind.
int RefundCheckOutType(int useKind, std::optional<int> checkOutIsQb);

} // namespace dc::rooms
