/*
 * Small reads for the member record windows. Each runs one statement on the shared connection,
 * through acnRAZCharge or the GetSQL helpers, or on the connection passed in for the phone check.
 * Each turns the result into a plain value, list or record.
 */
#include "members/records/MemberRecordQueries.h"

#include "core/SqlRoutines.h"
#include "database/engine/Sql.h"

namespace dc::records {

namespace {

// The card tool id hasIdCardReader looks for under card sort 1.
constexpr int kIdCardReaderTool = 15;

} // namespace

int systemParameterInt(const QString &name)
{
    return GetSQLInt(QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
}

QStringList paperTypes()
{
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT DictionaryName FROM BL_TBL_OtherDictionary "
                                                          "WHERE DictionaryType = '06' ORDER BY DictionaryValue"));
    QStringList types;
    while (q.next())
        types << q.value(0).toString();
    return types;
}

const QString &activeGradesSql()
{
    static const QString sql =
        QStringLiteral("SELECT GradeID, GradeName FROM BL_TBL_MemberGrade WHERE GradeStatus = 0 ORDER BY GradeID");
    return sql;
}

GradeCardTerms gradeCardTerms(int gradeId)
{
    GradeCardTerms t;
    // Fee and tool come from the same grade row but are read by two separate queries.
    t.fee = GetSQLFloat(QStringLiteral("SELECT AcceptCardMoney FROM BL_TBL_MemberGrade WHERE GradeID = ?"), {gradeId});
    t.cardTool = GetSQLInt(QStringLiteral("SELECT GradeCardToolType FROM BL_TBL_MemberGrade WHERE GradeID = ?"), {gradeId});
    return t;
}

bool hasIdCardReader(const QString &machineIp)
{
    // With no matching row GetSQLInt gives -1, so the comparison with 1 yields false.
    return GetSQLInt(QStringLiteral("SELECT 1 FROM BL_TBL_MachineCardToolSet WHERE CardSortID = 1 "
                                    "AND CardToolID = ? AND MachineIP = ?"),
                     {kIdCardReaderTool, machineIp})
        == 1;
}

bool phoneHeldByLivingMember(const QSqlDatabase &db, const QString &phone, int exceptMemberId)
{
    // Any matching row yields a valid value, and no row yields an invalid one. Rows with Status 2
    // never count.
    return db::scalar(db,
                      QStringLiteral("SELECT 1 FROM RAZ_TBL_Customer WHERE Status <> 2 AND RelationPhone = ? "
                                     "AND MemberID <> ?"),
                      {phone, exceptMemberId})
        .isValid();
}

QSqlRecord appMemberRecord(const QString &appAccount)
{
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT * FROM BL_TBL_WXMember WHERE QBID = ?"), {appAccount});
    // Only the first matching row is returned.
    return q.next() ? q.record() : QSqlRecord();
}

QList<MemberRelative> memberRelatives(int memberId)
{
    QList<MemberRelative> rows;
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT MemberFriendsInfoID, FriendsName, Sex, RelationShip, Birthday, "
                                          "LunarFlag, Telephone FROM BL_TBL_MemberFriendsInfo WHERE MemberID = ? "
                                          "ORDER BY MemberFriendsInfoID"),
                           {memberId});
    while (q.next())
        rows << MemberRelative{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(6).toString(), q.value(4).toDate(), q.value(5).toInt()};
    return rows;
}

} // namespace dc::records
