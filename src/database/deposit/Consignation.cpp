#include "database/deposit/Consignation.h"

#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"

#include <optional>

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
    // the first all-digit one from the top is the highest.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT ConsignationVoucher FROM BL_TBL_Consignation "
                                      "WHERE ConsignationVoucher >= ? AND ConsignationVoucher <= ? "
                                      "ORDER BY ConsignationVoucher DESC"),
                       {day + QStringLiteral("0000"), day + QStringLiteral("9999")});
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (v.size() == 10 && isAllDigits(v))
            return v.right(4).toInt();
    }
    return 0;
}

// The day's counter moved on by one: its new number and whether a saved
// voucher already has it (a number typed by hand may stand ahead of the
// counter).
struct CounterStep {
    int number = 0;
    bool taken = false;
};

// Moves the day's counter on by one; none when the day's 9999 numbers are
// used up. The counter starts, on the day's first proposal, from the
// vouchers already saved that day. The counter row stays locked until the
// transaction ends, so proposals are handed out one at a time: the step
// itself says whether its voucher is taken, so that the lock is held no
// longer than one statement before the commit. `alone` when every
// statement runs as its own transaction: the step then commits without
// waiting for the disk and frees the row at once.
std::optional<CounterStep> nextOfDay(const QSqlDatabase &db, const QString &day, bool alone)
{
    // The voucher is the day and the number in four digits: the last four
    // characters of "000" and the number.
    const QString take = QStringLiteral(
        "UPDATE BL_TBL_VoucherCounter SET LastNumber = LastNumber + 1 "
        "WHERE VoucherDay = ? AND LastNumber < 9999%1 RETURNING LastNumber, "
        "(SELECT COUNT(*) FROM BL_TBL_Consignation WHERE ConsignationVoucher = "
        "? || substr('000' || CAST(LastNumber AS VARCHAR), length(CAST(LastNumber AS VARCHAR))))")
        .arg(alone ? QStringLiteral(" AND ") + dialect(db).commitWithoutWaiting() : QString());
    const auto step = [&]() -> std::optional<CounterStep> {
        QSqlQuery q = exec(db, take, {day, day});
        if (!q.next())
            return std::nullopt;
        return CounterStep{q.value(0).toInt(), q.value(1).toInt() > 0};
    };
    if (const std::optional<CounterStep> first = step())
        return first;
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_VoucherCounter (VoucherDay, LastNumber) VALUES (?, ?) "
                        "ON CONFLICT (VoucherDay) DO NOTHING"),
         {day, highestSavedOfDay(db, day)});
    return step();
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

ProcResult NextConsignationVoucher(const QSqlDatabase &db, const QDate &serverDate)
{
    const QString day = serverDate.toString(QStringLiteral("yyMMdd"));
    // Outside a transaction each statement is its own: the step holds the
    // day's counter for itself only and, a step lost in a server crash
    // handing its number out again (the save that meets it taken answers
    // 999), commits without waiting for the disk. Joined to a caller's
    // transaction it commits as that one does.
    const bool alone = !TransactionScope::isOpenOn(db);
    const auto propose = [&]() -> ProcResult {
        for (;;) {
            const std::optional<CounterStep> step = nextOfDay(db, day, alone);
            if (!step)
                return ProcResult::refuse(
                    1, QStringLiteral("今日寄存单号已用完（%1，共9999张），不能再生成新的寄存单号！").arg(day));
            if (step->taken)
                continue;
            ProcResult r;
            r.outputs.insert(QStringLiteral("ConsignationVoucher"),
                             day + QStringLiteral("%1").arg(step->number, 4, 10, QLatin1Char('0')));
            return r;
        }
    };
    if (!alone)
        return runProcedure(db, propose);
    try {
        return propose();
    } catch (const SqlFailure &f) {
        return databaseFailure(f, QStringLiteral("NextConsignationVoucher"));
    }
}

ProcResult NextConsignationVoucher(const QSqlDatabase &db)
{
    QDate today;
    try {
        today = serverNow(db).date();
    } catch (const SqlFailure &f) {
        return databaseFailure(f, QStringLiteral("NextConsignationVoucher"));
    }
    return NextConsignationVoucher(db, today);
}

} // namespace dc::db
