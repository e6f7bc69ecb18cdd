#pragma once

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

// The member table and the parameters most card tests start from: card
// numbers are not encrypted, the unit is 3.
inline void seedCardBasics(const QSqlDatabase &db)
{
    ensureMemberTable(db);
    setParameter(QStringLiteral("EnableWriteCardEncrypt"), QStringLiteral("0"));
    setParameter(QStringLiteral("UserUnitID"), QStringLiteral("3"));
}

// Every message shown goes into `messages` (emptied first) and is answered OK.
inline void recordMessages(QStringList &messages)
{
    messages.clear();
    setMessageHook([&messages](const QString &text, int) {
        messages << text;
        return int(mrOk);
    });
}

// A pseudo-terminal pair: a serial reader's port is the slave, the test
// writes what a card reader would send into the master.
class PtyPair {
public:
    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PtyPair()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return !m_slave.isEmpty(); }
    const QString &slaveName() const { return m_slave; }
    // False: not every byte was written.
    bool send(const QByteArray &bytes) const
    {
        return ::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }

private:
    int m_master = -1;
    QString m_slave;
};

} // namespace dc::test
