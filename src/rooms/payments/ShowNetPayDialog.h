#pragma once

#include "rooms/payments/NetPayGateway.h"
#include "rooms/payments/NetPayRecords.h"

#include <QSqlDatabase>

#include <functional>

namespace dc::rooms {

class RoomsPaymentService;
class TFrm_NetPayMan;

// Takes one online payment for a caller on `platform` for `useKind`. Of the
// request the caller fills DealPayMoney, subject, CheckoutID, StaffID,
// ToExcel and PrintReport; the export and print rights are the caller's only
// while the dialog is open. True when the dialog closed with a confirmed
// payment and the hand-over row was written (read it with GetTempAlipayPay).
// `run` shows the dialog (exec() unless a test drives it).
bool ShowNetPayDialog(NetPayGateway &gateway, const QSqlDatabase &db, const TAlipay_DealSet &request, int platform,
                      int useKind, const std::function<int(TFrm_NetPayMan &)> &run = {});

// Gives the program's payment service this dialog, on the shared connection.
void installNetPayDialog(RoomsPaymentService &service);

} // namespace dc::rooms
