/*
 * Runs the card sale's database reads: staff lookups, grade and recharge-rule presents, buy-card
 * activities, member card write counts, departments, the workstation's card tools, and the checks
 * behind selling an unsold card. Each function sends one statement with bound parameters and maps
 * the rows into plain structs or lists. Multi-row reads go through db::exec on acnRAZCharge, and
 * single values go through GetSQLString, GetSQLStringPrivate or GetSQLInt. The ORDER BY clauses
 * keep presents, activities and departments in a stable order.
 */
#include "members/cardsale/CardSaleQueries.h"

#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"

namespace dc::members {

namespace {

QList<PresentGoods> presentGoods(const QString &sql, int key)
{
    // Both present queries select id, name, quantity and unit in this column order, and the struct
    // construction below depends on it.
    QSqlQuery q = db::exec(acnRAZCharge(), sql, {key});
    QList<PresentGoods> goods;
    while (q.next())
        goods << PresentGoods{q.value(0).toInt(), q.value(1).toString(), Fixed2::fromVariant(q.value(2)),
                              q.value(3).toString()};
    return goods;
}

} // namespace

const QString &sellerLookupSql()
{
    // Built once and returned by reference, so callers may keep the reference.
    static const QString sql = QStringLiteral("SELECT StaffID, StaffName, StaffSpellCode, StaffCard FROM BL_V_StaffInfo "
                                              "WHERE StaffStatus = 0");
    return sql;
}

const QString &salesManagerLookupSql()
{
    // Unlike the seller lookup, this joins RAZ_TBL_STAFF to BL_TBL_Staff_Add, so only staff with a
    // row there are offered, and the fourth column is StaffCode rather than StaffCard.
    static const QString sql = QStringLiteral("SELECT a.StaffID, StaffName, StaffSpellCode, a.StaffCode FROM RAZ_TBL_STAFF a "
                                              "JOIN BL_TBL_Staff_Add b ON a.StaffID = b.StaffID WHERE StaffStatus = 0");
    return sql;
}

QString activeStaffIdByName(const QString &name)
{
    // The name is trimmed before matching; the statement has no ORDER BY, so which id comes back
    // is not fixed when active staff share a name.
    return GetSQLString(QStringLiteral("SELECT StaffID FROM BL_V_StaffInfo WHERE StaffStatus = 0 AND StaffName = ?"),
                        {name.trimmed()});
}

QList<PresentGoods> gradeOpeningGoods(int gradeId)
{
    return presentGoods(QStringLiteral("SELECT a.WineMaterialID, b.MaterName, a.PresentNumber, b.MaterialUnit "
                                       "FROM BL_TBL_MemberGradePresentSet a "
                                       "JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                                       "WHERE a.GradeID = ? ORDER BY a.MemberGradePresentSetID"),
                        gradeId);
}

QList<PresentGoods> rechargeRuleGoods(int ruleId)
{
    return presentGoods(QStringLiteral("SELECT a.WineMaterialID, b.MaterName, a.PresentNumber, b.MaterialUnit "
                                       "FROM BL_TBL_GradePresentWine a "
                                       "JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                                       "WHERE a.MemberFullCostRuleID = ? ORDER BY a.GradePresentWineID"),
                        ruleId);
}

QList<PresentTicket> rechargeRuleTickets(int ruleId)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT a.CarolTicketID, b.Name, a.PresentNumber FROM BL_TBL_GradePresentTicket a "
                                          "JOIN bl_tbl_carolticket b ON a.CarolTicketID = b.CarolTicketID "
                                          "WHERE a.MemberFullCostRuleID = ? ORDER BY a.GradePresentTicketID"),
                           {ruleId});
    QList<PresentTicket> tickets;
    while (q.next())
        tickets << PresentTicket{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
    return tickets;
}

QList<BuyCardChoice> activeBuyCardActivities(int gradeId)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT ActivityID, ActivityName FROM BL_TBL_MemberBuyCard "
                                          "WHERE Status = 0 AND GradeID = ? ORDER BY ActivityName"),
                           {gradeId});
    QList<BuyCardChoice> choices;
    while (q.next())
        choices << BuyCardChoice{q.value(0).toString(), q.value(1).toString()};
    return choices;
}

BuyCardTerms buyCardTerms(const QString &activityId)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT AwardRemark, BuyCardMoney, CashMoney FROM BL_TBL_MemberBuyCard "
                                          "WHERE ActivityID = ?"),
                           {activityId});
    // An unknown activity yields default-constructed terms.
    if (!q.next())
        return {};
    // Column order is the remark, then the buy-card money, then the cash money.
    return {q.value(0).toString(), Fixed2::fromVariant(q.value(1)), Fixed2::fromVariant(q.value(2))};
}

int memberCardWrites(int memberId)
{
    // Returns only the counter; memberCardWriteState also gives the card number and reports a
    // missing member as nullopt.
    return GetSQLInt(QStringLiteral("SELECT WriteCardTime FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId});
}

std::optional<MemberCardWrites> memberCardWriteState(int memberId)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT CardNum, WriteCardTime FROM RAZ_TBL_Customer WHERE MemberID = ?"),
                           {memberId});
    // nullopt only when there is no member row; a null WriteCardTime becomes 0 through toInt.
    if (!q.next())
        return std::nullopt;
    return MemberCardWrites{q.value(0).toString(), q.value(1).toInt()};
}

QList<Department> activeDepartments()
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT DeptID, DeptName FROM RAZ_TBL_DEPt WHERE State = 0 ORDER BY DeptID"));
    QList<Department> departments;
    while (q.next())
        departments << Department{q.value(0).toString(), q.value(1).toString()};
    return departments;
}

bool hasMachineMemberCardTool(int tool)
{
    // Matched by this workstation's MachineIP and card sort 1; the result must be above 0, so a
    // tool id of 0 is never reported present.
    return GetSQLInt(QStringLiteral("SELECT CardToolID FROM BL_TBL_MachineCardToolSet "
                                    "WHERE CardSortID = 1 AND CardToolID = ? AND MachineIP = ?"),
                     {tool, MachineIP})
        > 0;
}

QString cardAcceptMoneySign(const QString &cardNumber)
{
    // Only rows with Status <> 2 are read; an empty result fails sellCard's numeric parse, so an
    // unknown card counts as usable.
    return GetSQLStringPrivate(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer "
                                              "WHERE Status <> 2 AND CardNum = ?"),
                               {cardNumber});
}

QStringList activeCardShops(const QString &cardNumber)
{
    // Uses Status = 0, which is stricter than the Status <> 2 of cardAcceptMoneySign; each ShopNo
    // is trimmed so it compares with the workstation's trimmed ShopNo.
    QSqlQuery home = db::exec(acnRAZCharge(),
                              QStringLiteral("SELECT ShopNo FROM RAZ_TBL_Customer WHERE CardNum = ? AND Status = 0"),
                              {cardNumber});
    QStringList shops;
    while (home.next())
        shops << home.value(0).toString().trimmed();
    return shops;
}

QString visibleShopName(const QString &shopNo)
{
    // Only a shop with MemberIsVisible 1 is found.
    return GetSQLString(QStringLiteral("SELECT ShopName FROM BL_TBL_CatenationShop "
                                       "WHERE ShopNo = ? AND MemberIsVisible = 1"),
                        {shopNo});
}

std::optional<CardSaleMember> activeCardSaleMember(const QString &cardNumber)
{
    QSqlQuery m = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT a.MemberID, a.CardNum, a.GradeID, a.ShopNo, a.MemberAccountCash, "
                                          "b.AcceptCardMoney, b.ReChargeMoney, b.EnableStorage FROM RAZ_TBL_Customer a "
                                          "JOIN BL_TBL_MemberGrade b ON a.GradeID = b.GradeID "
                                          "WHERE a.Status = 0 AND a.CardNum = ?"),
                           {cardNumber});
    // nullopt when no active member with that card number joins a grade; when there are several,
    // only the first row is used.
    if (!m.next())
        return std::nullopt;
    return CardSaleMember{m.value(0).toInt(),
                          m.value(1).toString(),
                          m.value(2).toInt(),
                          m.value(3).toString(),
                          Fixed2::fromVariant(m.value(4)),
                          Fixed2::fromVariant(m.value(5)),
                          Fixed2::fromVariant(m.value(6)),
                          m.value(7).toInt()};
}

QString shopLastConnectTime()
{
    // Returns the stored text; the caller parses it with db::toDateTime and treats an unparsable
    // value as no contact.
    return GetSQLString(QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                       "WHERE ParameterName = 'ShopLastConnectTime'"));
}

int memberCardToolType(int memberId)
{
    // GetMemberCardToolType turns a negative result into 0.
    return GetSQLInt(QStringLiteral("SELECT CardToolType FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId});
}

} // namespace dc::members
