#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// One online buy-card activity as the online member service describes it.
struct BuyCardActivity {
    QString activityId;
    QString activityName;
    QString awardRemark;
    Fixed2 buyCardMoney;
    Fixed2 cashMoney;
    int gradeId = 0;
    Fixed2 presentMoney;
    int ruleType = 0;
    int status = 0;
};

// Stores the activity, replacing the one of the same id. Refused (ErrorCode
// 1, the activity named) for a blank id, texts too long or with control
// characters, negative amounts or an unknown grade.
ProcResult BL_HV_WX_SetMemberBuyCard(const QSqlDatabase &db, const BuyCardActivity &in);

} // namespace dc::db
