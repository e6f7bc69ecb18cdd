/*
 * Counts receipt reprints by raising the PrintCount of the deposit voucher or of the take-out
 * rows.
 */
#include "database/deposit/printing/VoucherPrints.h"

#include "database/engine/Sql.h"

namespace dc::db {

void CountDepositVoucherPrint(const QSqlDatabase &db, const QString &voucher)
{
    // COALESCE makes a null count start from 0, so the first print stores 1. An unknown voucher
    // updates no row.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Consignation SET PrintCount = COALESCE(PrintCount, 0) + 1 "
                        "WHERE ConsignationVoucher = ?"),
         {voucher});
}

void CountTakeOutPrints(const QSqlDatabase &db, const QList<QVariant> &drawDetailIds)
{
    // One UPDATE per id: a repeated id is counted once more each time, and an empty list changes
    // nothing.
    for (const QVariant &id : drawDetailIds)
        exec(db, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintCount = COALESCE(PrintCount, 0) + 1 WHERE DrawDetailID = ?"),
             {id});
}

} // namespace dc::db
