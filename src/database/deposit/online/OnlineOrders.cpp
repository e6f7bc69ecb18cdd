/*
 * Serves the counter's view of online deposit orders: the listing and acknowledgement of reminders
 * per workstation, and the state changes of one order from pending (1) to confirmed (2), failed
 * (3) or cancelled (4). Every state change repeats `operatorType = 0 AND nStatus = 1` in its own
 * UPDATE, so an order another workstation has handled meanwhile is refused rather than
 * overwritten. LockPendingOrder and ConfirmPendingOrder run inside the caller's transaction, lock
 * first, then confirm. BL_HV_ConsignationReminderMsg dispatches on the flag to the listing or to
 * the acknowledgement.
 */
#include "database/deposit/online/OnlineOrders.h"

#include "database/engine/Dialect.h"

#include <QSqlField>

namespace dc::db {

namespace {

// Repeats come every OnlineBillCycleNoteTime minutes; a value that is not a
// number of minutes keeps the settings window's default.
constexpr int kDefaultCycleMinutes = 12;

// Builds a record field whose type is taken from the value itself, so an int column stays an int
// and a string stays a string in the returned rows.
QSqlField field(const QString &name, const QVariant &value)
{
    QSqlField f(name, value.metaType());
    f.setValue(value);
    return f;
}

ProcResult reminders(const QSqlDatabase &db, const QString &machineIp)
{
    // Both parameters and the server's present time come in one row; a parameter that is not
    // stored gives a null subquery, which reads as an empty string below.
    QSqlQuery settings = exec(db, QStringLiteral("SELECT (SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                                 "WHERE ParameterName = 'OnlineBillCycleNote'), "
                                                 "(SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                                 "WHERE ParameterName = 'OnlineBillCycleNoteTime'), ")
                                      + dialect(db).now());
    settings.next();
    // Only the exact text "1" turns repeats on; empty, missing or any other value means no
    // repeats.
    const bool cycle = settings.value(0).toString().trimmed() == QLatin1String("1");
    bool ok = false;
    // For example "30" gives 30 minutes; "", "abc" or "0" give 12, so the limit is never less than
    // one minute back.
    int minutes = settings.value(1).toString().trimmed().toInt(&ok);
    if (!ok || minutes < 1)
        minutes = kDefaultCycleMinutes;
    // The server's clock is used, the same one acknowledge writes AckTime with, so the comparison
    // does not depend on this workstation's clock.
    const QDateTime now = toDateTime(settings.value(2));
    // Without repeats an acknowledged order never comes again: the limit
    // then lies before any acknowledgement.
    const QDateTime repeatLimit = cycle ? now.addSecs(-60LL * minutes) : QDateTime(QDate(1900, 1, 1), QTime(0, 0));

    // The reminder join is limited to this workstation, so a NULL AckTime means this workstation
    // never acknowledged the order, whatever others did.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT o.onlinebillid, o.operatorType, o.nStatus, o.billno, o.ClientName, o.mobile, "
                                      "o.orderdatetime, r.RoomName, o.ordersource "
                                      "FROM BL_TBL_WXConsignation o "
                                      "LEFT JOIN RAZ_TBL_ROOM r ON r.RoomID = o.RoomID "
                                      "LEFT JOIN BL_TBL_WXConsignationReminder a "
                                      "ON a.onlinebillid = o.onlinebillid AND a.MachineIP = ? "
                                      "WHERE o.nStatus = 1 AND o.operatorType = 0 "
                                      "AND (a.AckTime IS NULL OR a.AckTime <= ?) "
                                      "ORDER BY o.onlinebillid"),
                       {machineIp, dateTimeParam(repeatLimit)});
    ProcResult r;
    while (q.next()) {
        // OrderInfo is built from space-joined parts; the client is left out when blank after
        // trimming and the room when the order has none (the LEFT JOIN gives an empty value).
        QStringList info{QStringLiteral("单号:") + q.value(3).toString()};
        if (!q.value(4).toString().trimmed().isEmpty())
            info << QStringLiteral("寄存人:") + q.value(4).toString().trimmed();
        if (!q.value(7).toString().isEmpty())
            info << QStringLiteral("包厢:") + q.value(7).toString();
        info << QStringLiteral("时间:") + toDateTime(q.value(6)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // The fields are appended in the fixed column order the header promises for each row.
        QSqlRecord row;
        row.append(field(QStringLiteral("showTypeName"), QStringLiteral("在线寄存")));
        row.append(field(QStringLiteral("guesttel"), q.value(5).toString()));
        row.append(field(QStringLiteral("OrderInfo"), info.join(QLatin1Char(' '))));
        row.append(field(QStringLiteral("sourceName"), q.value(8).toString()));
        row.append(field(QStringLiteral("operatorType"), q.value(1).toInt()));
        row.append(field(QStringLiteral("nSTATUS"), q.value(2).toInt()));
        row.append(field(QStringLiteral("onlinebillid"), q.value(0).toInt()));
        r.rows << row;
    }
    return r;
}

ProcResult acknowledge(const QSqlDatabase &db, const ReminderInput &in)
{
    // A blank workstation address is refused with code 1 before any database work.
    if (in.machineIp.trimmed().isEmpty())
        return ProcResult::refuse(1, QStringLiteral("工作站地址为空"));
    // With nothing shown there is nothing to acknowledge: success without running a procedure.
    if (in.shownOrders.isEmpty())
        return {};
    return runProcedure(db, [&] {
        // The address comes first to match the first placeholder, then one id per placeholder of
        // the IN list.
        QVariantList args{in.machineIp};
        for (int id : in.shownOrders)
            args << id;
        // Selecting from the orders table drops ids that are no longer pending deposit orders and
        // yields each order once even if listed twice; the conflict clause turns a repeat
        // acknowledgement into a refreshed AckTime.
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_WXConsignationReminder (onlinebillid, MachineIP, AckTime) "
                            "SELECT onlinebillid, ?, %1 FROM BL_TBL_WXConsignation "
                            "WHERE nStatus = 1 AND operatorType = 0 AND onlinebillid IN (%2) "
                            "ON CONFLICT (onlinebillid, MachineIP) DO UPDATE SET AckTime = excluded.AckTime")
                 .arg(dialect(db).now(), placeholders(in.shownOrders.size())),
             args);
        return ProcResult{};
    });
}

} // namespace

ProcResult LockPendingOrder(const QSqlDatabase &db, int onlineBillId)
{
    // The row lock is taken with the read; a missing row, and an order that is not a deposit
    // order, both give an invalid value and are refused.
    const QVariant state = scalar(db,
                                  QStringLiteral("SELECT nStatus FROM BL_TBL_WXConsignation "
                                                 "WHERE onlinebillid = ? AND operatorType = 0")
                                      + dialect(db).forUpdate(),
                                  {onlineBillId});
    if (!state.isValid() || state.toInt() != OrderPending)
        return ProcResult::refuse(1, kOrderNotPending);
    return {};
}

ProcResult ConfirmPendingOrder(const QSqlDatabase &db, int onlineBillId, const QString &sureId, const QString &voucher)
{
    // The workstation id is trimmed and cut to its first 10 characters before it is stored.
    QSqlQuery u = exec(db,
                       QStringLiteral("UPDATE BL_TBL_WXConsignation SET nStatus = 2, SureID = ?, ConsignationVoucher = ? "
                                      "WHERE onlinebillid = ? AND operatorType = 0 AND nStatus = 1"),
                       {sureId.trimmed().left(10), voucher, onlineBillId});
    // Zero rows means the order left the pending state or does not exist.
    if (u.numRowsAffected() != 1)
        return ProcResult::refuse(1, kOrderNotPending);
    return {};
}

bool MarkOnlineOrderFailed(const QSqlDatabase &db, int onlineBillId)
{
    // Runs in whatever transaction the caller's connection has open; it opens none itself.
    QSqlQuery u = exec(db,
                       QStringLiteral("UPDATE BL_TBL_WXConsignation SET nStatus = 3 "
                                      "WHERE onlinebillid = ? AND operatorType = 0 AND nStatus = 1"),
                       {onlineBillId});
    return u.numRowsAffected() == 1;
}

ProcResult CancelOnlineOrder(const QSqlDatabase &db, int onlineBillId)
{
    return runProcedure(db, [&] {
        QSqlQuery u = exec(db,
                           QStringLiteral("UPDATE BL_TBL_WXConsignation SET nStatus = 4 "
                                          "WHERE onlinebillid = ? AND operatorType = 0 AND nStatus = 1"),
                           {onlineBillId});
        // The refusal is returned from inside runProcedure, so it leaves the procedure as its
        // result.
        if (u.numRowsAffected() != 1)
            return ProcResult::refuse(1, kChooseAPendingOrder);
        return ProcResult{};
    });
}

ProcResult BL_HV_ConsignationReminderMsg(const QSqlDatabase &db, const ReminderInput &in)
{
    // Only flag 1 acknowledges; every other value lists the reminders.
    if (in.flag == 1)
        return acknowledge(db, in);
    try {
        return reminders(db, in.machineIp);
    } catch (const SqlFailure &f) {
        return databaseFailure(f, QStringLiteral("BL_HV_ConsignationReminderMsg"));
    }
}

} // namespace dc::db
