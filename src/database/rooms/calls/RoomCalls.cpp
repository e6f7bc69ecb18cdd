/*
 * Serves room calls: records a guest's call, lists open calls for a workstation's area, answers
 * them, and sums them per room type. Reads go through guardedRead and writes through runProcedure.
 * The SQL for the server clock and for minute differences comes from the connection's dialect.
 * Resetting a room's status is a separate step that applies only once none of the room's calls is
 * still open.
 */
#include "database/rooms/calls/RoomCalls.h"

#include "database/engine/Dialect.h"
#include "database/engine/GuardedRead.h"
#include "database/shared/TextParam.h"

#include <QSqlField>

namespace dc::db {

namespace {

// Room keys longer than this are refused as having no open call.
constexpr int kRoomIdWidth = 10;
constexpr int kCallTextWidth = 200;
constexpr int kDefaultTimeOutMinutes = 5;
constexpr int kInUse = 5;

// Builds a result column whose type follows the value, so counts read back as numbers and names as
// text.
QSqlField field(const QString &name, const QVariant &value)
{
    QSqlField f(name, value.metaType());
    f.setValue(value);
    return f;
}

// A missing, non-numeric, zero or negative setting falls back to 5 minutes.
int timeOutMinutes(const QSqlDatabase &db)
{
    bool ok = false;
    const int minutes = scalar(db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                                  "WHERE ParameterName = 'CallResponseTimeOut'"))
                            .toString()
                            .trimmed()
                            .toInt(&ok);
    return ok && minutes > 0 ? minutes : kDefaultTimeOutMinutes;
}

// The calls of `period` with their room type; binds its two moments.
QString callsIn(QVariantList *args, const CallPeriod &period)
{
    *args << dateTimeParam(period.first) << dateTimeParam(period.next);
    // The range is half-open, so a call exactly at period.next belongs to the next period. Values
    // for earlier placeholders must already be in args, because values bind in order.
    return QStringLiteral("FROM BL_TBL_CallService c JOIN RAZ_TBL_ROOM r ON r.RoomID = c.RoomID "
                          "WHERE c.CallDatetime >= ? AND c.CallDatetime < ? ");
}

} // namespace

ProcResult BL_HV_GetRoomCurrentInfo(const QSqlDatabase &db, const RoomListInput &in)
{
    const QString area = in.roomAreaCond.trimmed();
    bool numeric = true;
    // A blank area means every area. "-1" also gives no filter, because only areaId -1 skips it.
    // Non-numeric text is refused before any read.
    const int areaId = area.isEmpty() ? -1 : area.toInt(&numeric);
    if (!numeric)
        return ProcResult::refuse(1, QStringLiteral("区域编号无效"));
    return guardedRead(QStringLiteral("BL_HV_GetRoomCurrentInfo"), [&] {
        // Rooms in areas whose AreaState is not 0 are never listed, even when asked for by key.
        QString sql = QStringLiteral("SELECT r.Status AS RoomState, r.RoomID, r.RoomName, r.AreaID, r.RoomPriceName "
                                     "FROM RAZ_TBL_ROOM r JOIN RAZ_TBL_AREA a ON a.AreaID = r.AreaID "
                                     "WHERE a.AreaState = 0");
        QVariantList args;
        if (areaId != -1) {
            sql += QStringLiteral(" AND r.AreaID = ?");
            args << areaId;
        }
        if (!in.roomId.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND r.RoomID = ?");
            args << in.roomId.trimmed();
        }
        QSqlQuery q = exec(db, sql + QStringLiteral(" ORDER BY r.RoomID"), args);
        ProcResult r;
        r.rows = readAll(q);
        return r;
    });
}

ProcResult BL_HV_CurCallAccount(const QSqlDatabase &db, int flag, const CallPeriod &period, int curPageNum,
                                int curPageNo, int recordsPerPage)
{
    return guardedRead(QStringLiteral("BL_HV_CurCallAccount"), [&] {
        ProcResult r;
        // Flag 0 returns one row: the number of room types that had calls in the period. Rooms
        // without a type name count together as one empty type.
        if (flag == 0) {
            QVariantList args;
            const QString calls = callsIn(&args, period);
            const QVariant n = scalar(db, QStringLiteral("SELECT COUNT(DISTINCT COALESCE(r.RoomPriceName, '')) ") + calls,
                                      args);
            QSqlRecord row;
            row.append(field(QStringLiteral("RoomTypeCount"), n.toInt()));
            r.rows << row;
            return r;
        }
        // Any non-positive paging value gives an empty result rather than a refusal.
        if (curPageNum <= 0 || curPageNo <= 0 || recordsPerPage <= 0)
            return r;
        const SqlDialect d = dialect(db);
        // Waiting runs until the response, or until now for a call still open, so an open call can
        // already count as timed out.
        const QString waited = d.minutesBetween(QStringLiteral("c.CallDatetime"),
                                                QStringLiteral("COALESCE(c.ResponseDatetime, %1)").arg(d.now()));
        const QString answered = d.minutesBetween(QStringLiteral("c.CallDatetime"), QStringLiteral("c.ResponseDatetime"));
        // The timeout goes into args first because its placeholder comes before the period's two
        // in the statement.
        QVariantList args{timeOutMinutes(db)};
        const QString calls = callsIn(&args, period);
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT COALESCE(r.RoomPriceName, '') AS RoomPriceSortName, COUNT(*) AS CallTimes, "
                                          "SUM(CASE WHEN (%1) > ? THEN 1 ELSE 0 END) AS TimeOutResponseTimes, "
                                          "COALESCE(SUM(CASE WHEN c.IsResponse = 1 THEN (%2) END), 0), "
                                          "SUM(CASE WHEN c.IsResponse = 1 THEN 1 ELSE 0 END) ")
                                   .arg(waited, answered)
                               + calls + QStringLiteral("GROUP BY COALESCE(r.RoomPriceName, '') ORDER BY 1"),
                           args);
        // Paging happens while reading: recordsPerPage sets how many groups to skip and curPageNum
        // caps how many rows are kept. Example: page 2 with 10 per page skips groups 0 to 9.
        const int skip = (curPageNo - 1) * recordsPerPage;
        for (int i = 0; q.next(); ++i) {
            if (i < skip)
                continue;
            if (r.rows.size() >= curPageNum)
                break;
            QSqlRecord row;
            row.append(field(QStringLiteral("RoomPriceSortName"), q.value(0).toString()));
            row.append(field(QStringLiteral("CallTimes"), q.value(1).toInt()));
            row.append(field(QStringLiteral("TimeOutResponseTimes"), q.value(2).toInt()));
            const qint64 answeredCalls = q.value(4).toLongLong();
            // Averages over answered calls only, with integer division. Example: answers after 4,
            // 5 and 7 minutes give 16 / 3 = 5. A type with no answered call shows 0.
            const qint64 average = answeredCalls > 0 ? q.value(3).toLongLong() / answeredCalls : 0;
            row.append(field(QStringLiteral("AveResponseTime"), average));
            r.rows << row;
        }
        return r;
    });
}

ProcResult BL_HV_ResponseRoomCall(const QSqlDatabase &db, const QString &roomId, const QString &staffId)
{
    // Blank or overlong room keys are refused before a transaction opens, with the same refusal as
    // a room that has no open call.
    if (roomId.trimmed().isEmpty() || roomId.size() > kRoomIdWidth)
        return ProcResult::refuse(1, kNoOpenCall);
    if (staffId.trimmed().isEmpty())
        return ProcResult::refuse(2, QStringLiteral("请先登录"));
    return runProcedure(db, [&] {
        // The WHERE clause is checked again on the rows once their lock is
        // had: a workstation that waited for another's answer finds none.
        QSqlQuery u = exec(db,
                           QStringLiteral("UPDATE BL_TBL_CallService SET IsResponse = 1, ResponseStaffID = ?, "
                                          "ResponseDatetime = %1 WHERE RoomID = ? AND IsResponse = 0")
                               .arg(dialect(db).now()),
                           {staffId.trimmed().left(10), roomId});
        if (u.numRowsAffected() < 1)
            return ProcResult::refuse(1, kNoOpenCall);
        ProcResult r;
        // Every open call of the room is answered together, so Answered can be more than 1.
        r.outputs.insert(QStringLiteral("Answered"), u.numRowsAffected());
        return r;
    });
}

ProcResult BL_HV_UpdateSingleRoomCurrentInfo(const QSqlDatabase &db, const QString &roomId)
{
    return runProcedure(db, [&] {
        // A room is reset only if it is in one of the listed states and has no open call left.
        exec(db,
             QStringLiteral("UPDATE RAZ_TBL_ROOM SET Status = ? WHERE RoomID = ? "
                            "AND Status IN (13, 15, 18, 19, 20, 21) "
                            "AND NOT EXISTS (SELECT 1 FROM BL_TBL_CallService c "
                            "WHERE c.RoomID = RAZ_TBL_ROOM.RoomID AND c.IsResponse = 0)"),
             {kInUse, roomId});
        return ProcResult{};
    });
}

ProcResult BL_HV_GetCallServerInfo(const QSqlDatabase &db, const QString &machineIp)
{
    return guardedRead(QStringLiteral("BL_HV_GetCallServerInfo"), [&] {
        ProcResult r;
        // A workstation without a row here reads as blank, so its board shows calls from every
        // area in use.
        const QString area = scalar(db, QStringLiteral("SELECT AreaID FROM BL_TBL_MachineUse WHERE MachineIP = ?"),
                                    {machineIp.trimmed()})
                                 .toString()
                                 .trimmed();
        // The rooms the workstation's room-call board shows, so that the
        // alert sounds only for calls that can be answered there: those of
        // areas in use, and of the workstation's own area when it names one.
        const bool everyArea = area.isEmpty() || area == QLatin1String("-1");
        bool numeric = false;
        const int areaId = area.toInt(&numeric);
        // The area text must be the plain form of an integer. Example: "07" or "A1" returns no
        // calls rather than the calls of some other area.
        if (!everyArea && !(numeric && QString::number(areaId) == area))
            return r;
        QString sql = QStringLiteral("SELECT c.CallServiceID, c.RoomID, c.CallDatetime FROM BL_TBL_CallService c "
                                     "JOIN RAZ_TBL_ROOM r ON r.RoomID = c.RoomID "
                                     "JOIN RAZ_TBL_AREA a ON a.AreaID = r.AreaID "
                                     "WHERE c.IsResponse = 0 AND a.AreaState = 0");
        QVariantList args;
        if (!everyArea) {
            sql += QStringLiteral(" AND r.AreaID = ?");
            args << areaId;
        }
        // The call key breaks ties between calls made at the same moment, which keeps the board's
        // order stable.
        QSqlQuery q = exec(db, sql + QStringLiteral(" ORDER BY c.CallDatetime, c.CallServiceID"), args);
        r.rows = readAll(q);
        return r;
    });
}

ProcResult RecordRoomCall(const QSqlDatabase &db, const QString &roomId, const QString &callText)
{
    // The text checks run before any transaction opens. Length is counted in the QString's UTF-16
    // units.
    if (hasControlCharacters(callText) || hasControlCharacters(roomId) || hasLoneSurrogate(callText)
        || hasLoneSurrogate(roomId))
        return ProcResult::refuse(1, QStringLiteral("呼叫内容含有无效字符"));
    if (callText.size() > kCallTextWidth)
        return ProcResult::refuse(1, QStringLiteral("呼叫内容过长"));
    return runProcedure(db, [&] {
        // An unknown room refuses with code 2, apart from the text refusals' code 1.
        if (!scalar(db, QStringLiteral("SELECT 1 FROM RAZ_TBL_ROOM WHERE RoomID = ?"), {roomId}).isValid())
            return ProcResult::refuse(2, QStringLiteral("包厢不存在"));
        // The call is stamped with the server's clock, like answers, so waiting times do not
        // depend on workstation clocks.
        QSqlQuery q = exec(db,
                           QStringLiteral("INSERT INTO BL_TBL_CallService (RoomID, CallServiceInfo, CallDatetime) "
                                          "VALUES (?, ?, %1) RETURNING CallServiceID")
                               .arg(dialect(db).now()),
                           {roomId, textParam(callText, kCallTextWidth)});
        q.next();
        ProcResult r;
        r.outputs.insert(QStringLiteral("CallServiceID"), q.value(0));
        return r;
    });
}

} // namespace dc::db
