/*
 * Books a take-out by writing each chosen line as a pending row for the workstation and then
 * running the draw on them; the workstation's pending rows are emptied first, so only this list's
 * rows are there.
 */
#include "deposit/takeout/TakeOutSave.h"

#include "database/engine/Sql.h"

namespace dc::deposit {

db::ProcResult saveTakeOut(const QSqlDatabase &db, const QList<PopLine> &chosen, const db::POPConsignationDraw &event)
{
    db::ClearPendingTakeOut(db, event.OperatorIP);
    for (const PopLine &l : chosen) {
        const db::ProcResult pending = db::BL_HV_TempPOPConsignation_Ins(db, l.detailId, l.quantity, event.OperatorIP);
        if (!pending.ok())
            return pending;
    }
    return db::BL_HV_POPConsignation_Draw(db, event);
}

QString eventMomentText(const db::ProcResult &saved)
{
    return db::dateTimeText(saved.outputs.value(QStringLiteral("POPHappenDate")).toDateTime());
}

} // namespace dc::deposit
