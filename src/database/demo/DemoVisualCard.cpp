#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

// Rewritable member cards: one print layout for every grade (title, member
// fields, the deposits in keeping, a closing line), member 80000001 carries
// a rewritable card, which lies in the simulated printer, and the workstation
// may read it as a third member-card tool (F3).
void loadVisualCardDemo(const QSqlDatabase &db, QTextStream &out)
{
    exec(db, QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintLayout (PrintInfoID, Title, TopMargin, LeftMargin, "
                            "RowHeight, CustomInfo) VALUES (1, '会员寄存卡', 20, 16, 26, '谢谢光临，欢迎再来！')"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintMode (GradeID, PrintInfoID) VALUES (-1, 1)"));
    const char *fields[][2] = {{"标    题", "Title"},        {"会员", "CustomerName"},
                               {"卡号", "CardNum"},          {"余额", "MemberAccountBalance"},
                               {"积分", "TotalIntegral"},    {"寄存", "ConsVoucher"}};
    int order = 0;
    for (const auto &f : fields)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintInfo (PrintInfoID, FieldName, FieldCode, SortOrder) "
                                "VALUES (1, ?, ?, ?)"),
             {QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), ++order});
    exec(db, QStringLiteral("INSERT INTO BL_TBL_CardToolType (CardToolID, CardToolName, InUse) "
                            "VALUES (5, '视窗卡打印机', 1)"));
    exec(db, QStringLiteral("UPDATE RAZ_TBL_Customer SET CardToolType = 5 WHERE CardNum = '80000001'"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_SimulatedCard (Caption, CardData, CardSerial, PrinterCard) "
                            "VALUES ('视窗卡 80000001', '80000001', 2309737967, 1)"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID, CardToolName, "
                            "keyValue, ReMark, KeyName) VALUES (?, 1, 5, '视窗卡打印机', '114', '', 'F3')"),
         {kDemoMachineIP});
    out << "Rewritable card of member 80000001 in the simulated printer; deposits of this member print on it.\n";
}

} // namespace dc::db::demo
