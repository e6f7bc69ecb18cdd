#pragma once

#include "deposit/printing/Report.h"

#include <QString>

namespace dc::deposit {

// The member's QR text: the payment service's, else the database's; empty
// when neither has one or the database cannot be read (logged).
QString GetWXBarcode(const QString &cardNumber);

// Puts the member's QR picture (174 x 174 pixels) on the report's
// `Check_MemberBarCode` when PrintQrencode asks for it. The picture is made
// in memory; whatever goes wrong, the receipt prints without it.
void LoadMemberBarCode(const QString &cardNumber, Report &report);

} // namespace dc::deposit
