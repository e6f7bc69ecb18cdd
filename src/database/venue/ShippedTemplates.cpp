/*
 * Holds the fixed list of shipped bill templates and binds each to its bill sort. Within one
 * runProcedure body, every sort without a BillApply row gets a BillList row for its file, reused
 * or created, and a link to it. A failed run is thrown; otherwise the number of sorts linked is
 * returned.
 */
#include "database/venue/ShippedTemplates.h"

#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"

namespace dc::db::venue {

const QList<ShippedTemplate> &shippedTemplates()
{
    // A function-local static, built on the first call and shared by every later one.
    static const QList<ShippedTemplate> templates = {
        {10, QStringLiteral("会员发卡单"), QStringLiteral("CustomerCardBill.html")},
        {11, QStringLiteral("会员充值单"), QStringLiteral("MemberRechargeBill.html")},
        {12, QStringLiteral("支取单"), QStringLiteral("PopVoucher.html")},
        {13, QStringLiteral("寄存单"), QStringLiteral("RegisterVoucher.html")},
        {16, QStringLiteral("会员消费单"), QStringLiteral("MemberPayBill.html")},
        {30, QStringLiteral("会员补卡单"), QStringLiteral("ResendCardBill.html")},
        {44, QStringLiteral("寄存进出报表"), QStringLiteral("QueryList.html")},
        {47, QStringLiteral("会员转账单"), QStringLiteral("TransferMoneyBill.html")},
        {48, QStringLiteral("网络支付单"), QStringLiteral("NetPayUnpaidReceipt.html")},
        {49, QStringLiteral("网络支付凭证"), QStringLiteral("NetPayPaidReceipt.html")},
    };
    return templates;
}

int bindShippedTemplates(const QSqlDatabase &db)
{
    int bound = 0;
    const ProcResult r = runProcedure(db, [&] {
        // Zeroed inside the body as well, so each entry into the body counts from zero.
        bound = 0;
        for (const ShippedTemplate &t : shippedTemplates()) {
            // A sort that already has any BillApply row is left as it is, so a second call links
            // nothing and returns 0.
            if (scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_BillApply WHERE BillSortID = ?"), {t.billSort}).isValid())
                continue;
            // MIN always yields one row, NULL when no BillList row has the file, hence isNull
            // rather than isValid; when several rows share the file, the lowest BillID is used.
            QVariant bill =
                scalar(db, QStringLiteral("SELECT MIN(BillID) FROM BL_TBL_BillList WHERE BillFileName = ?"), {t.file});
            if (bill.isNull()) {
                exec(db, QStringLiteral("INSERT INTO BL_TBL_BillList (BillName, BillFileName) VALUES (?, ?)"),
                     {t.name, t.file});
                // Read again after the insert to obtain the new row's id.
                bill = scalar(db, QStringLiteral("SELECT MIN(BillID) FROM BL_TBL_BillList WHERE BillFileName = ?"), {t.file});
            }
            exec(db, QStringLiteral("INSERT INTO BL_TBL_BillApply (BillSortID, BillID) VALUES (?, ?)"), {t.billSort, bill});
            ++bound;
        }
        return ProcResult{};
    });
    if (!r.ok())
        throw r.asFailure();
    // On a database with none of the ten sorts linked this is 10.
    return bound;
}

} // namespace dc::db::venue
