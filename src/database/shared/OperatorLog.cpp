/*
 * Writes operator log rows: insertOperatorLog builds and runs the insert, and
 * bl_hv_OperatorLog_Ins wraps that same call in runProcedure for a caller with no procedure of its
 * own.
 */
#include "database/shared/OperatorLog.h"

#include "database/engine/Dialect.h"
#include "database/shared/TextParam.h"

namespace dc::db {

void insertOperatorLog(const QSqlDatabase &db, const OperatorLogEntry &in)
{
    // Only the texts pass through textParam: a null one binds as empty and a 6000-character remark
    // keeps its first 5000. The two checkout ids and OperatType are bound unchanged.
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_OperatorLog (OperateTime, OperatorID, OperatorName, SourceRoomID,"
                        " TargetRoomID, SourceCheckoutID, TargetCheckOutID, IPAddress, OperatType,"
                        " OperatTypeName, Remark) VALUES (%1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
             .arg(dialect(db).now()),
         {textParam(in.OperatorID, 10), textParam(in.OperatorName, 20), textParam(in.SourceRoomID, 20),
          textParam(in.TargetRoomID, 20), in.SourceCheckoutID, in.TargetCheckOutID, textParam(in.IPAddress, 20), in.OperatType,
          textParam(in.OperatTypeName, 20), textParam(in.Remark, 5000)});
}

ProcResult bl_hv_OperatorLog_Ins(const QSqlDatabase &db, const OperatorLogEntry &in)
{
    return runProcedure(db, [&] {
        insertOperatorLog(db, in);
        return ProcResult{};
    });
}

} // namespace dc::db
