/*
 * Supplies the payment list's SQL: a fixed staff query, and a batched list query keyed on creation
 * time and then record id.
 */
#include "rooms/payments/PaymentListQueries.h"

namespace dc::rooms {

const QString &paymentListStaffSql()
{
    static const QString sql = QStringLiteral(
        "select StaffID,StaffName,StaffSpellCode,sex,PaperType,PaperNumber,StaffCard from BL_V_StaffInfo");
    return sql;
}

GridBatchQuery paymentListBatches(const QSqlDatabase &db, const db::AlipayInfoFilter &filter, int batchSize)
{
    const db::BoundSql list = db::AlipayInfoListStatement(db, filter);
    // The record id breaks ties between rows created at the same instant, so batch boundaries stay
    // stable when reading newest first.
    GridBatchQuery q{list.sql, list.args, {QStringLiteral("CreateDatetime"), QStringLiteral("AlipayInfoID")}, batchSize};
    q.keyOrder = Qt::DescendingOrder;
    return q;
}

} // namespace dc::rooms
