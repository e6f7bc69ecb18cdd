/*
 * Tests rights lookup. HasPopedom checks a stored staff number, GetPopedomCount checks whoever the
 * session has logged in, and GetStaffPopedomSQL returns a bound query. CheckCashier is tested by
 * staff number. As the assertions show, group A holds rights 12 and 1201, and group B holds only
 * 1201.
 */
#include "core/StaffFixture.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightsFollowTheStaffMembersGroup()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestRights(t.db());
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("pw"), QStringLiteral("A"));
        test::addTestStaff(t.db(), QStringLiteral("02"), QStringLiteral("pw"), QStringLiteral("B"));

        QVERIFY(HasPopedom(12, QStringLiteral("901")));
        QVERIFY(HasPopedom(1201, QStringLiteral("902")));
        QVERIFY(!HasPopedom(12, QStringLiteral("902")));
        QVERIFY(!HasPopedom(12, QStringLiteral("nobody")));
        // A number carrying quotes matches no row instead of widening the query.
        QVERIFY(!HasPopedom(12, QStringLiteral("901' OR '1'='1")));

        test::SessionScope session;
        // With nobody logged in, every right is refused.
        session.loggedOut();
        QVERIFY(!GetPopedomCount(12)); // nobody logged in: denied
        session.staff(QStringLiteral("902"));
        QVERIFY(GetPopedomCount(1201));
        QVERIFY(!GetPopedomCount(12));

        session.staff(QStringLiteral("901"));
        // The query comes back as text plus bound arguments and runs on the acnRAZCharge
        // connection. Every row it returns must belong to 901.
        const BoundSql sql = GetStaffPopedomSQL();
        QSqlQuery q(acnRAZCharge());
        db::execOn(q, sql.sql, sql.args);
        QList<int> rights;
        while (q.next()) {
            QCOMPARE(q.value(QStringLiteral("StaffID")).toString(), QStringLiteral("901"));
            rights << q.value(QStringLiteral("PopedomID")).toInt();
        }
        // Sorted because the query's row order is not fixed.
        std::sort(rights.begin(), rights.end());
        QCOMPARE(rights, (QList<int>{12, 1201}));
    }

    void cashierIsTheStaffMembersSign()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The last argument is the cashier sign: 01 has it and 02 does not.
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("pw"), QStringLiteral("A"), 0, true);
        test::addTestStaff(t.db(), QStringLiteral("02"), QStringLiteral("pw"), QStringLiteral("A"), 0, false);
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return 1; });
        QVERIFY(CheckCashier(QStringLiteral("901"))); // no cash account needed
        QVERIFY(messages.isEmpty());
        QVERIFY(!CheckCashier(QStringLiteral("902")));
        QVERIFY(!CheckCashier(QStringLiteral("unknown")));
        setMessageHook(nullptr);
        // 902 and the unknown number each showed the same text, which gives two copies. 901 showed
        // none.
        QCOMPARE(messages, QStringList(2, QStringLiteral("该操作员不是收银员!不能进行此操作!请找管理员联系!")));
    }
};

QTEST_GUILESS_MAIN(TstRights)
#include "tst_rights.moc"
