/*
 * Loads the card-sale part of the demo: two unsold member cards, a present for opening a 金卡, and
 * recharge rules with present goods and a song ticket. It looks up the grade ids the members demo
 * made, so it must run after that demo. It takes each new row's id as the highest key of its
 * table.
 */
#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

#include <utility>

namespace dc::db::demo {

// Two registered cards not sold yet, one of each grade, made for the M1
// reader (the sale writes them there), with presents for
// opening a 金卡 and recharge rules: 100-199 for every grade, 200 and up
// for 金卡 (counted per 200) with goods, a song ticket and present money.
void loadCardSaleDemo(const QSqlDatabase &db, QTextStream &out)
{
    const int silver = scalar(db, QStringLiteral("SELECT GradeID FROM BL_TBL_MemberGrade WHERE GradeName = '银卡'")).toInt();
    const int gold = scalar(db, QStringLiteral("SELECT GradeID FROM BL_TBL_MemberGrade WHERE GradeName = '金卡'")).toInt();
    exec(db, QStringLiteral("UPDATE BL_TBL_MemberGrade SET ReChargeMoney = 200 WHERE GradeID = ?"), {gold});
    // Each card's CustomerID is "001" plus the card's last six digits, and its name is 待售卡 plus
    // the last three. For example, 80000102 gives 001000102 and 待售卡102.
    for (const auto &[card, grade] : {std::pair{QStringLiteral("80000101"), silver}, std::pair{QStringLiteral("80000102"), gold}})
        exec(db,
             QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, GradeID, Status, AcceptMoneySign, "
                            "ShopNo, CardToolType, CreateDate) VALUES (?, ?, ?, ?, 0, 0, '1', 3, ?)"),
             {QStringLiteral("001") + card.right(6), QStringLiteral("待售卡") + card.right(3), card, grade,
              dateTimeParam(QDateTime(QDate(2025, 1, 2), QTime(10, 0)))});
    // Only rows still without an account get their own MemberID as the account; members loaded
    // earlier keep theirs.
    exec(db, QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountID = MemberID WHERE MemberAccountID IS NULL"));

    // Lowest goods id; MIN over an empty table gives NULL, which turns into 0, and then both goods
    // presents are skipped.
    const int goods = scalar(db, QStringLiteral("SELECT MIN(WineMaterialID) FROM BL_TBL_MaterialCode")).toInt();
    exec(db, QStringLiteral("INSERT INTO bl_tbl_carolticket (Name) VALUES ('欢唱劵两小时')"));
    const int ticket = scalar(db, QStringLiteral("SELECT MAX(CarolTicketID) FROM bl_tbl_carolticket")).toInt();
    if (goods > 0)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_MemberGradePresentSet (GradeID, WineMaterialID, PresentNumber) VALUES (?, ?, 1)"),
             {gold, goods});
    // The -999 row is the 100-199 rule for every grade; the second row is the 金卡 rule at 200.
    exec(db, QStringLiteral("INSERT INTO BL_TBL_MemberFullCostSet (GradeID, StartMoneyNum, EndMoneyNum, FavourableMoneyNum) "
                            "VALUES (-999, 100, 199, 10), (?, 200, 200, 30)"),
         {gold});
    // Both rules came from one statement, so the highest id is taken as the 金卡 row, listed second.
    const int goldRule = scalar(db, QStringLiteral("SELECT MAX(MemberFullCostRuleID) FROM BL_TBL_MemberFullCostSet")).toInt();
    if (goods > 0)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_GradePresentWine (MemberFullCostRuleID, WineMaterialID, PresentNumber) "
                                "VALUES (?, ?, 1)"),
             {goldRule, goods});
    exec(db, QStringLiteral("INSERT INTO BL_TBL_GradePresentTicket (MemberFullCostRuleID, CarolTicketID, PresentNumber) "
                            "VALUES (?, ?, 1)"),
         {goldRule, ticket});
    out << "Demo card sale: unsold cards 80000101 (银卡) and 80000102 (金卡, minimum recharge 200)\n";
}

} // namespace dc::db::demo
