#pragma once

#include "database/engine/Procedure.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// States of an online order (BL_TBL_WXConsignation.nStatus).
enum OnlineOrderState { OrderPending = 1, OrderConfirmed = 2, OrderFailed = 3, OrderCancelled = 4 };

// Deposit orders have operatorType 0; other orders are not the counter's.
inline constexpr int kDepositOrder = 0;

// The refusal of an order that is no longer pending: when it is confirmed,
// and when it is chosen in a list or cancelled.
inline const QString kOrderNotPending = QStringLiteral("在线寄存单不存在或已处理");
inline const QString kChooseAPendingOrder = QStringLiteral("请选择未处理的订单!");

// Inside a procedure's transaction: locks the deposit order's row and
// refuses (ErrorCode 1, kOrderNotPending) unless it is pending. Another
// workstation confirming or cancelling the same order waits here until the
// first one has finished, and then sees the order's new state.
ProcResult LockPendingOrder(const QSqlDatabase &db, int onlineBillId);
// Inside the same transaction: the order becomes confirmed by `sureId` with
// `voucher`, only while it is still pending (refused otherwise).
ProcResult ConfirmPendingOrder(const QSqlDatabase &db, int onlineBillId, const QString &sureId, const QString &voucher);

// A confirmation that the deposit procedure refused marks the order as
// failed, only while it is still pending: an order confirmed or cancelled
// meanwhile keeps its state. True when the mark was written.
bool MarkOnlineOrderFailed(const QSqlDatabase &db, int onlineBillId);

// Cancels a pending deposit order (state 4). Refused with
// "请选择未处理的订单!" when the order is no longer pending.
ProcResult CancelOnlineOrder(const QSqlDatabase &db, int onlineBillId);

struct ReminderInput {
    int flag = 0;               // 0 the reminders to show, 1 acknowledge
    QString machineIp;          // the workstation asking
    QList<int> shownOrders;     // flag 1: the orders the workstation showed
};

// The reminders of pending deposit orders for one workstation.
// Flag 0 returns one row per pending deposit order this workstation has not
// acknowledged, or (OnlineBillCycleNote 1) acknowledged at least
// OnlineBillCycleNoteTime minutes ago; columns showTypeName, guesttel,
// OrderInfo, sourceName, operatorType, nSTATUS, onlinebillid. Orders no
// longer pending never come. Flag 1 acknowledges the shown orders that are
// still pending, at the server's present time.
ProcResult BL_HV_ConsignationReminderMsg(const QSqlDatabase &db, const ReminderInput &in);

} // namespace dc::db
