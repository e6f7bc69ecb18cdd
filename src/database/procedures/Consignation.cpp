/*
 * Keeps deposit lines and cabinets in step with the calendar, and hands out deposit voucher
 * numbers. BL_HV_Consignation_Sign first marks open lines that are past their end date, then
 * recomputes each cabinet's state from its earliest open end date, using the server clock and the
 * alarm period. The voucher functions find the day's highest voucher and return the next one. In
 * the voucher path, a database failure becomes a refusal with code -1 that carries the failing
 * statement.
 */
#include "database/procedures/Consignation.h"

#include "database/Dialect.h"

namespace dc::db {

namespace {

// Uses the database server's clock, so every workstation dates its work the same way whatever its
// local time.
QDateTime serverNow(const QSqlDatabase &db)
{
    return toDateTime(scalar(db, QStringLiteral("SELECT ") + dialect(db).now()));
}

// The number of days before an end date at which a cabinet is flagged early. A missing parameter
// or non-numeric text gives 0.
int alarmDays(const QSqlDatabase &db)
{
    const QVariant v = scalar(db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                                 "WHERE ParameterName = 'Consignation_AlarmDate'"));
    bool ok = false;
    const int days = v.toString().trimmed().toInt(&ok);
    return ok ? days : 0;
}

// Also true for an empty text, so callers check the length first.
bool isAllDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

ProcResult BL_HV_Consignation_Sign(const QSqlDatabase &db)
{
    return runProcedure(db, [&] {
        const QDateTime now = serverNow(db);
        const int days = alarmDays(db);
        // With no alarm period nothing is "about to expire": the alarm limit
        // is then the present itself.
        const QDateTime alarmLimit = days > 0 ? now.addDays(days) : now;
        // An end date is a day: the goods may be collected through all of it,
        // so a line is past its end date only from the next day on.
        const QDateTime today = now.date().startOfDay();

        // Only lines still in deposit (sign 0) that hold something become 2. Emptied lines keep
        // their sign, so a line that was taken out is never marked as expired.
        exec(db,
             QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 2 "
                            "WHERE GoodsSign = 0 AND EndDate < ? "
                            "AND OperationNumber + DrawNumber + StoreNumber > 0"),
             {dateTimeParam(today)});

        // Runs after the line update, so the new sign-2 lines count here. A cabinet gets 1 with no
        // open line, 3 when its earliest open end date is before today, 4 when that date is before
        // the alarm limit, and 2 otherwise. Only cabinets whose state changes are written.
        // Example: alarm 3 days, earliest end two days from today gives 4; yesterday gives 3.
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
        return ProcResult{};
    });
}

ProcResult NextConsignationVoucher(const QSqlDatabase &db, const QDate &serverDate)
{
    const QString day = serverDate.toString(QStringLiteral("yyMMdd"));
    try {
        // Ten-digit vouchers of the day sort between day+"0000" and
        // day+"9999"; the first all-digit one from the top is the highest.
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT ConsignationVoucher FROM BL_TBL_Consignation "
                                          "WHERE ConsignationVoucher >= ? AND ConsignationVoucher <= ? "
                                          "ORDER BY ConsignationVoucher DESC"),
                           {day + QStringLiteral("0000"), day + QStringLiteral("9999")});
        // Example: if the day's highest voucher ends in 0042, the result ends in 0043. With no
        // voucher yet, last stays 0 and the first one ends in 0001.
        int last = 0;
        while (q.next()) {
            const QString v = q.value(0).toString();
            if (v.size() == 10 && isAllDigits(v)) {
                last = v.right(4).toInt();
                break;
            }
        }
        // The four-digit counter cannot go past 9999, so once it is reached the day's numbers are
        // used up and the call refuses with code 1.
        if (last >= 9999)
            return ProcResult::refuse(1, QStringLiteral("今日寄存单号已用完（%1，共9999张），不能再生成新的寄存单号！").arg(day));
        ProcResult r;
        r.outputs.insert(QStringLiteral("ConsignationVoucher"),
                         day + QStringLiteral("%1").arg(last + 1, 4, 10, QLatin1Char('0')));
        return r;
    } catch (const SqlFailure &f) {
        ProcResult r = ProcResult::refuse(-1, f.databaseError());
        r.failedStatement = f.statement();
        return r;
    }
}

ProcResult NextConsignationVoucher(const QSqlDatabase &db)
{
    try {
        // Has its own try because reading the server clock can fail before the dated overload is
        // ever reached.
        return NextConsignationVoucher(db, serverNow(db).date());
    } catch (const SqlFailure &f) {
        ProcResult r = ProcResult::refuse(-1, f.databaseError());
        r.failedStatement = f.statement();
        return r;
    }
}

} // namespace dc::db
