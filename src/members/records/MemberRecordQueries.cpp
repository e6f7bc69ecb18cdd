#include "members/records/MemberRecordQueries.h"

#include "core/SqlRoutines.h"
#include "database/engine/Sql.h"

namespace dc::records {

namespace {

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
    t.fee = GetSQLFloat(QStringLiteral("SELECT AcceptCardMoney FROM BL_TBL_MemberGrade WHERE GradeID = ?"), {gradeId});
    t.cardTool = GetSQLInt(QStringLiteral("SELECT GradeCardToolType FROM BL_TBL_MemberGrade WHERE GradeID = ?"), {gradeId});
    return t;
}

bool hasIdCardReader(const QString &machineIp)
{
    return GetSQLInt(QStringLiteral("SELECT 1 FROM BL_TBL_MachineCardToolSet WHERE CardSortID = 1 "
                                    "AND CardToolID = ? AND MachineIP = ?"),
                     {kIdCardReaderTool, machineIp})
        == 1;
}

} // namespace dc::records
