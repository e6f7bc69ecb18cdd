#pragma once

#include "database/engine/Procedure.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// The refusal of an answer to a room with no open call (answered elsewhere
// meanwhile, or never called).
inline const QString kNoOpenCall = QStringLiteral("该包厢没有未响应的呼叫");

struct RoomListInput {
    int flag = 1;
    QString roomId;       // one room, or empty for all
    QString roomAreaCond; // an AreaID, or "-1" / empty for every area in use
    int roomSortCond = -1;
    QString machineIp;
    int sortType = 2;
    int roomThemeId = -1;
};

// The rooms of one area (or all areas in use), ordered by RoomID; columns
// RoomState, RoomID, RoomName, AreaID, RoomPriceName. An area that is not a
// number is refused.
ProcResult BL_HV_GetRoomCurrentInfo(const QSqlDatabase &db, const RoomListInput &in);

// The calls a statistics counts: made from `first` up to, not including, `next`.
struct CallPeriod {
    QDateTime first;
    QDateTime next;
};

// Call statistics per room type over the calls of `period` (definitions in
// the schema). Flag 0: one row with RoomTypeCount. Flag 1: page `curPageNo`
// of `recordsPerPage` types, at most `curPageNum` rows (none when it is 0 or
// less), columns RoomPriceSortName, CallTimes, TimeOutResponseTimes,
// AveResponseTime.
ProcResult BL_HV_CurCallAccount(const QSqlDatabase &db, int flag, const CallPeriod &period, int curPageNum = 0,
                                int curPageNo = 0, int recordsPerPage = 0);

// Answers every open call of the room in one transaction, by `staffId` at
// the server's time. A room with no open call is refused (kNoOpenCall), so
// two workstations answering at once record one answer.
ProcResult BL_HV_ResponseRoomCall(const QSqlDatabase &db, const QString &roomId, const QString &staffId);

// Recomputes one room's state after an answer: a call state left without an
// open call goes back to in use.
ProcResult BL_HV_UpdateSingleRoomCurrentInfo(const QSqlDatabase &db, const QString &roomId);

// The open calls waiting for the workstation at `machineIp`: those of the
// rooms its room-call board shows (its area's, or every area's in use when
// it has none or "-1"; none when its area is not a room area's number).
// Columns CallServiceID, RoomID, CallDatetime.
ProcResult BL_HV_GetCallServerInfo(const QSqlDatabase &db, const QString &machineIp);

// Records a call from a room as the room system does, at the server's time.
// Refuses an unknown room and a text with control characters or over 200
// characters. Output CallServiceID.
ProcResult RecordRoomCall(const QSqlDatabase &db, const QString &roomId, const QString &callText);

} // namespace dc::db
