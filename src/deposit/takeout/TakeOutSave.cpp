#include "deposit/takeout/TakeOutSave.h"

#include "database/engine/Sql.h"

namespace dc::deposit {

db::ProcResult saveTakeOut(const QSqlDatabase &db, const QList<PopLine> &chosen, const db::POPConsignationDraw &event)
{
    db::exec(db, QStringLiteral("DELETE FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {event.OperatorIP});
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

int GetRoomCurrentCheckOutID(const QSqlDatabase &db, const QString &roomId)
{
    if (roomId.trimmed().isEmpty())
        return -1;
    const QVariant bill = db::scalar(db,
                                     QStringLiteral("SELECT MAX(CheckOutID) FROM BL_TBL_CheckOut WHERE VoucherType = 0 "
                                                    "AND CurrentCheck = 0 AND BlankoutSign = 0 AND RoomID = ?"),
                                     {roomId.trimmed()});
    return bill.isNull() || !bill.isValid() ? -1 : bill.toInt();
}

} // namespace dc::deposit
