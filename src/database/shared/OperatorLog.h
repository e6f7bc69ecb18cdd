#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

struct OperatorLogEntry {
    QString OperatorID;
    QString OperatorName;
    QString SourceRoomID;
    QString TargetRoomID;
    int SourceCheckoutID = -1;
    int TargetCheckOutID = -1;
    QString IPAddress;
    int OperatType = 0;
    QString OperatTypeName;
    QString Remark;
};

// Appends one row to BL_TBL_OperatorLog, stamped with the server's time.
// Texts longer than their columns are cut to fit, so a long remark never
// costs the entry.
ProcResult bl_hv_OperatorLog_Ins(const QSqlDatabase &db, const OperatorLogEntry &in);
// The same row written inside the caller's transaction (a procedure that
// logs what it did); throws SqlFailure.
void insertOperatorLog(const QSqlDatabase &db, const OperatorLogEntry &in);

} // namespace dc::db
