/*
 * Reads the card group's settings and member rows with parameterized queries. Most go through the
 * GetSQL helpers and the rest run on the acnRAZCharge connection. Tool lists are filtered by this
 * workstation's MachineIP. Each function runs one query and keeps no state.
 */
#include "members/cards/CardQueries.h"

#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"

namespace dc::cards {

QString systemParameter(const QString &name)
{
    return GetSQLString(QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
}

int systemParameterInt(const QString &name)
{
    return GetSQLInt(QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
}

QVariant firstMachineCardTool(int cardSort)
{
    // ORDER BY CardToolSetID makes the first configured tool win when the workstation has several
    // tools for the sort.
    return db::scalar(acnRAZCharge(),
                      QStringLiteral("SELECT CardToolID FROM BL_TBL_MachineCardToolSet "
                                     "WHERE CardSortID = ? AND MachineIP = ? ORDER BY CardToolSetID"),
                      {cardSort, MachineIP});
}

int memberCardToolCount()
{
    // Counts only the CardSortID 1 rows of this workstation, the same rows that
    // machineMemberCardTools lists.
    return GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MachineCardToolSet WHERE CardSortID = 1 AND MachineIP = ?"),
                     {MachineIP});
}

QList<MachineCardTool> machineMemberCardTools()
{
    QList<MachineCardTool> tools;
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT CardToolID, CardToolName, keyValue, ReMark, KeyName "
                                          "FROM BL_TBL_MachineCardToolSet WHERE CardSortID = 1 AND MachineIP = ? "
                                          "ORDER BY CardToolSetID"),
                           {MachineIP});
    // Columns are read by position in the SELECT's order: id, name, keyValue, remark, keyName.
    while (q.next())
        tools << MachineCardTool{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).toString()};
    return tools;
}

bool cardToolChecksUid(int cardTool)
{
    // The tool counts as UID-checked when its row in the view yields 1 or more.
    return GetSQLInt(QStringLiteral("SELECT 1 FROM BL_V_CardTool_UIDCheck WHERE CardToolID = ?"), {cardTool}) >= 1;
}

bool staffMayTypeCardNumbers(const QString &staffId)
{
    // Only a BrushCardPopedom of exactly 1 allows typing.
    return GetSQLInt(QStringLiteral("SELECT BrushCardPopedom FROM BL_TBL_Staff_Add WHERE StaffID = ?"), {staffId}) == 1;
}

std::optional<MemberGradeRow> activeMemberGrade(const QString &cardNumber)
{
    // Only Status 0 rows match, and if several share the card number, the first row returned is
    // used.
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT GradeID, CustomerID, CustomerName FROM RAZ_TBL_Customer "
                                          "WHERE CardNum = ? AND Status = 0"),
                           {cardNumber});
    if (!q.next())
        return std::nullopt;
    return MemberGradeRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

QVariant unsoldMemberId(const QString &cardNumber)
{
    // An AcceptMoneySign other than 1 marks an active card that has not been sold yet.
    return db::scalar(acnRAZCharge(),
                      QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer "
                                     "WHERE CardNum = ? AND Status = 0 AND AcceptMoneySign <> 1"),
                      {cardNumber});
}

QString activeCardNumOfCustomer(const QString &customerId)
{
    return GetSQLString(QStringLiteral("SELECT CardNum FROM RAZ_TBL_Customer WHERE Status = 0 AND CustomerID = ?"),
                        {customerId});
}

QString memberCardNum(int memberId)
{
    // These lookups by MemberID ignore Status, unlike the card-number queries above.
    return GetSQLString(QStringLiteral("SELECT CardNum FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId});
}

QString memberCardNumUid(int memberId)
{
    return GetSQLString(QStringLiteral("SELECT CardNumUID FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId});
}

QString memberCustomerId(int memberId)
{
    return GetSQLString(QStringLiteral("SELECT CustomerID FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId});
}

} // namespace dc::cards
