#pragma once

#include <QString>
#include <QStringList>

// The reads of the member record windows, on the shared connection.
// Failures throw db::SqlFailure.
namespace dc::records {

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
