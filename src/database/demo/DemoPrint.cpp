/*
 * Registers each print template in BL_TBL_BillList and binds it to its bill sort in
 * BL_TBL_BillApply, one pair of inserts per template; the stream argument goes unused.
 */
#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

// The templates shipped in the print folder, bound to their bill sorts.
void loadPrintDemo(const QSqlDatabase &db, QTextStream &)
{
    // A template entry: the bill sort it serves, its display name and its file name, both as UTF-8
    // literals.
    struct Bill {
        int sort;
        const char *name;
        const char *file;
    };
    const Bill bills[] = {
        {10, "会员发卡单", "CustomerCardBill.html"},
        {11, "会员充值单", "MemberRechargeBill.html"},
        {12, "支取单", "PopVoucher.html"},
        {13, "寄存单", "RegisterVoucher.html"},
        {16, "会员消费单", "MemberPayBill.html"},
        {30, "会员补卡单", "ResendCardBill.html"},
        {44, "寄存进出报表", "QueryList.html"},
        {47, "会员转账单", "TransferMoneyBill.html"},
        {48, "网络支付单", "NetPayUnpaidReceipt.html"},
        {49, "网络支付凭证", "NetPayPaidReceipt.html"},
    };
    // The two inserts must run in this order, because the apply row looks up the list row the
    // first insert has just made.
    for (const Bill &b : bills) {
        exec(db, QStringLiteral("INSERT INTO BL_TBL_BillList (BillName, BillFileName) VALUES (?, ?)"),
             {QString::fromUtf8(b.name), QString::fromUtf8(b.file)});
        // The insert hands back no BillID, so the apply row finds it again by file name. MAX picks
        // the highest BillID if the same file name already sits on several rows.
        exec(db, QStringLiteral("INSERT INTO BL_TBL_BillApply (BillSortID, BillID) "
                                "SELECT ?, MAX(BillID) FROM BL_TBL_BillList WHERE BillFileName = ?"),
             {b.sort, QString::fromUtf8(b.file)});
    }
}

} // namespace dc::db::demo
