#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The reads of the member record windows, on the shared connection.
// Failures throw db::SqlFailure.
namespace dc::records {

// True when a living member (in use, stopped or lost) other than
// `exceptMemberId` (0: none) has the phone `phone` exactly.
bool phoneHeldByLivingMember(const QSqlDatabase &db, const QString &phone, int exceptMemberId);

// The app account's member row (BL_TBL_WXMember); empty when there is none.
QSqlRecord appMemberRecord(const QString &appAccount);

// A member's relatives, in the order they were entered.
struct MemberRelative {
    int id = 0;
    QString name, sex, relation, phone;
    QDate birthday;
    int lunar = 0;
};
QList<MemberRelative> memberRelatives(int memberId);

// A system parameter as GetSQLInt reads it (-1 without a row or value).
int systemParameterInt(const QString &name);

// The paper types of the dictionary (type '06'), in their order.
QStringList paperTypes();

// The statement of a member grade list: the grades in use (GradeID,
// GradeName), by id.
const QString &activeGradesSql();

// What a grade asks of a new card: its fee (0 without a value) and its card
// tool (-1 without a value).
struct GradeCardTerms {
    double fee = 0;
    int cardTool = -1;
};
GradeCardTerms gradeCardTerms(int gradeId);

// True when the workstation at `machineIp` has an identity-card reader set
// up as its member card tool.
bool hasIdCardReader(const QString &machineIp);

} // namespace dc::records
