#pragma once

#include "core/SqlRoutines.h"
#include "core/SystemParameters.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::test {

// Member cards live in the member family's table. Where that is not in the
// schema yet, a stand-in with the columns the card layer uses takes its place.
inline void ensureMemberTable(const QSqlDatabase &db)
{
    const QStringList tables = db.tables();
    auto missing = [&tables](const QString &name) {
        return !tables.contains(name, Qt::CaseInsensitive);
    };
    if (missing(QStringLiteral("RAZ_TBL_Customer")))
        ExecSQLText(QStringLiteral("CREATE TABLE RAZ_TBL_Customer (MemberID INTEGER PRIMARY KEY, CustomerID VARCHAR(13), "
                                   "CustomerName VARCHAR(20), CardNum VARCHAR(50), Status INTEGER NOT NULL DEFAULT 0, "
                                   "AcceptMoneySign INTEGER NOT NULL DEFAULT 0, GradeID INTEGER NOT NULL DEFAULT 1, "
                                   "WriteCardTime INTEGER, DataDealState INTEGER NOT NULL DEFAULT 0, Qbid VARCHAR(50), "
                                   "MemberAccountBalance NUMERIC(12,2), TotalIntegral INTEGER)"));
}

inline void addMember(int memberId, const QString &cardNum, int status, int sold, int grade = 1,
                      const QString &qbid = {}, const QString &customerId = {})
{
    ExecSQLText(QStringLiteral("INSERT INTO RAZ_TBL_Customer (MemberID, CustomerID, CustomerName, CardNum, Status, "
                               "AcceptMoneySign, GradeID, WriteCardTime, Qbid, MemberAccountBalance, TotalIntegral) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {memberId, customerId.isEmpty() ? QStringLiteral("001%1").arg(memberId) : customerId,
                 QStringLiteral("会员%1").arg(memberId), cardNum, status, sold, grade, 4,
                 qbid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(qbid), QStringLiteral("120.50"), 88});
}

inline void setParameter(const QString &name, const QString &value)
{
    ExecSQLText(QStringLiteral("DELETE FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
    ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES (?, ?)"),
                {name, value});
    loadSystemParameters();
}

} // namespace dc::test
