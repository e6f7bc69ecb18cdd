#include "database/deposit/Consignation.h"

#include "database/engine/Dialect.h"
#include "database/engine/GuardedRead.h"
#include "database/engine/ServerClock.h"

namespace dc::db {

namespace {

const QString kAlarmDays = QStringLiteral("(SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                          "WHERE ParameterName = 'Consignation_AlarmDate')");

int alarmDaysOf(const QVariant &parameter)
{
    bool ok = false;
    const int days = parameter.toString().trimmed().toInt(&ok);
    return ok ? days : 0;
}

// Marks the lines past their end date expired and gives every cabinet its
// state, as of `now` with an alarm period of `days`.
void markExpiry(const QSqlDatabase &db, const QDateTime &now, int days)
{
    // With no alarm period nothing is "about to expire": the alarm limit
    // is then the present itself.
    const QDateTime alarmLimit = days > 0 ? now.addDays(days) : now;
    // An end date is a day: the goods may be collected through all of it,
    // so a line is past its end date only from the next day on.
    const QDateTime today = now.date().startOfDay();

    // The lines are locked in ascending order first, as every procedure
    // that changes several lines does, so that none of them deadlock.
    const QString expiring = QStringLiteral("GoodsSign = 0 AND EndDate < ? "
                                            "AND OperationNumber + DrawNumber + StoreNumber > 0");
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 2 WHERE %1 AND ConsignationDetailID IN "
                        "(SELECT ConsignationDetailID FROM BL_TBL_Consignation_Detail WHERE %1 "
                        "ORDER BY ConsignationDetailID%2)")
             .arg(expiring, dialect(db).forUpdate()),
         {dateTimeParam(today), dateTimeParam(today)});

    // Every cabinet is locked, in key order as every save locks cabinets,
    // before its state is worked out in a statement of its own: that one then
    // reads the lines as they are under the locks. Worked out on what the
    // statement saw before waiting for a save that held a cabinet, the state
    // could mark a cabinet that save emptied in use, or one it filled free.
    // (SQLite runs one writer at a time.)
    if (const QString lock = dialect(db).forUpdate(); !lock.isEmpty())
        exec(db, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet ORDER BY CabinetID") + lock);
    exec(db,
         QStringLiteral(
             "UPDATE BL_TBL_ConsignCabinet SET CabinetState = s.NewState "
             "FROM (SELECT c.CabinetID, "
             "  CASE WHEN o.FirstEnd IS NULL THEN 1 "
             "       WHEN o.FirstEnd < ? THEN 3 "
             "       WHEN o.FirstEnd < ? THEN 4 "
             "       ELSE 2 END AS NewState "
             "  FROM BL_TBL_ConsignCabinet c "
             "  LEFT JOIN (SELECT CabinetID, MIN(EndDate) AS FirstEnd FROM BL_TBL_Consignation_Detail "
             "             WHERE GoodsSign IN (0, 2) AND OperationNumber + DrawNumber + StoreNumber > 0 "
             "             GROUP BY CabinetID) o ON o.CabinetID = c.CabinetID) s "
             "WHERE BL_TBL_ConsignCabinet.CabinetID = s.CabinetID "
             "AND BL_TBL_ConsignCabinet.CabinetState <> s.NewState"),
         {dateTimeParam(today), dateTimeParam(alarmLimit)});
}

bool isAllDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The sequence of the highest ten-digit voucher saved on `day` (0 if none).
int highestSavedOfDay(const QSqlDatabase &db, const QString &day)
{
    // Ten-digit vouchers of the day sort between day+"0000" and day+"9999";
    // the first all-digit one from the top is the highest. Read a few at a
    // time along the voucher index: a voucher of another form in that range
    // is rare, and the day may hold thousands.
    constexpr int kBatch = 16;
    for (int offset = 0;; offset += kBatch) {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT ConsignationVoucher FROM BL_TBL_Consignation "
                                          "WHERE ConsignationVoucher >= ? AND ConsignationVoucher <= ? "
                                          "ORDER BY ConsignationVoucher DESC LIMIT ? OFFSET ?"),
                           {day + QStringLiteral("0000"), day + QStringLiteral("9999"), kBatch, offset});
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString v = q.value(0).toString();
            if (v.size() == 10 && isAllDigits(v))
                return v.right(4).toInt();
        }
        if (rows < kBatch)
            return 0;
    }
}

} // namespace

ProcResult BL_HV_Consignation_Sign(const QSqlDatabase &db)
{
    return runProcedure(db, [&] {
        QSqlQuery q = exec(db, QStringLiteral("SELECT %1, %2").arg(dialect(db).now(), kAlarmDays));
        q.next();
        markExpiry(db, toDateTime(q.value(0)), alarmDaysOf(q.value(1)));
        return ProcResult{};
    });
}

bool BoardRefreshStart::markingDue() const
{
    return !lastMarking.isValid() || lastMarking > now || lastMarking.secsTo(now) >= 60;
}

BoardRefreshStart ReadBoardRefreshStart(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT (SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabineSign = 0), %1, "
                                      "m.Runs, m.LastRun, %2 FROM BL_TBL_ExpiryMarking m WHERE m.MarkingID = 1")
                           .arg(dialect(db).now(), kAlarmDays));
    BoardRefreshStart start;
    if (!q.next())
        return start;
    start.enabledCabinets = q.value(0).toInt();
    start.now = toDateTime(q.value(1));
    start.markings = q.value(2).toInt();
    start.lastMarking = toDateTime(q.value(3));
    start.alarmDays = alarmDaysOf(q.value(4));
    return start;
}

ProcResult MarkExpiryWhenDue(const QSqlDatabase &db, const BoardRefreshStart &start)
{
    if (!start.markingDue())
        return {};
    return runProcedure(db, [&] {
        // The venue's marking row is taken first: of two workstations that
        // found the marking due, the second finds it run and leaves it.
        const QSqlQuery claimed = exec(db,
                                       QStringLiteral("UPDATE BL_TBL_ExpiryMarking SET Runs = Runs + 1, LastRun = ? "
                                                      "WHERE MarkingID = 1 AND Runs = ?"),
                                       {dateTimeParam(start.now), start.markings});
        if (claimed.numRowsAffected() == 1)
            markExpiry(db, start.now, start.alarmDays);
        return ProcResult{};
    });
}

ProcResult ProposeVoucher(const QSqlDatabase &db, const QDate &serverDate)
{
    const QString day = serverDate.toString(QStringLiteral("yyMMdd"));
    const int highest = highestSavedOfDay(db, day);
    if (highest >= 9999)
        return VouchersUsedUp(day);
    ProcResult r;
    r.outputs.insert(QStringLiteral("ConsignationVoucher"),
                     day + QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0')));
    return r;
}

ProcResult VouchersUsedUp(const QString &day)
{
    return ProcResult::refuse(1, QStringLiteral("今日寄存单号已用完（%1，共9999张），不能再生成新的寄存单号！").arg(day));
}

ProcResult NextConsignationVoucher(const QSqlDatabase &db, const QDate &serverDate)
{
    return guardedRead(QStringLiteral("NextConsignationVoucher"), [&] { return ProposeVoucher(db, serverDate); });
}

ProcResult NextConsignationVoucher(const QSqlDatabase &db)
{
    QDate today;
    const ProcResult clock = guardedRead(QStringLiteral("NextConsignationVoucher"), [&] {
        today = serverNow(db).date();
        return ProcResult{};
    });
    return clock.ok() ? NextConsignationVoucher(db, today) : clock;
}

} // namespace dc::db
