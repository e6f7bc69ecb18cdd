/*
 * Tests how a workstation picks the tool for each card sort and how write counters behave per
 * sort. Tool lookup tries this machine's row in BL_TBL_MachineCardToolSet first, then the sort's
 * system parameter, then tool 9. Counters are read as optional values, read with a default of 0,
 * and incremented, either freely or only from an expected count, including across two connections.
 */
#include "members/CardFixtures.h"
#include "core/failures/ErrorLog.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/cards/CardTools.h"
#include "members/cards/CardQueries.h"
#include "members/cards/WriteCardTimes.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using namespace dc::cards;

class TstCardTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
    }
    void cleanup() { m_session.reset(); }

    void toolChoiceFallsBackFromRowToParameterToTyped()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QString add = QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) "
                                           "VALUES (?, ?, ?)");
        ExecSQLText(add, {MachineIP, 2, 4});
        ExecSQLText(add, {MachineIP, 2, 16});                   // a second row of another sort: the first wins
        ExecSQLText(add, {QStringLiteral("10.0.0.6"), 0, 17});  // another workstation's row
        test::setParameter(QStringLiteral("StaffDisCardToolType"), QStringLiteral("1"));
        // The spaces around 12 are trimmed before the value is read as a tool.
        test::setParameter(QStringLiteral("Crm_CardSort"), QStringLiteral(" 12 "));

        struct Case { int sort; int tool; };
        // Sort 0 falls back to StaffDisCardToolType and sort 4 to Crm_CardSort. Sorts 5 and 7 find
        // no parameter here.
        const Case cases[] = {
            {2, 4},   // the workstation's row
            {0, 1},   // no row here: the sort's parameter
            {4, 12},
            {5, 9},   // neither: typed by hand
            {7, 9},   // no such sort
        };
        for (const Case &c : cases)
            QCOMPARE(GetCardToolID(c.sort), c.tool);

        // Counts only this workstation's rows of sort 1. The sort 2 rows above are not counted.
        QCOMPARE(memberCardToolCount(), 0);
        ExecSQLText(add, {MachineIP, 1, 3});
        ExecSQLText(add, {MachineIP, 1, 9});
        QCOMPARE(memberCardToolCount(), 2);

        test::setParameter(QStringLiteral("SelfHelp_CardSort"), QStringLiteral("M1"));
        // Not a number: the default tool, and one entry in the error log.
        QCOMPARE(GetCardToolID(5), 9);
        QFile log(errorLogFileFor(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // Exactly one entry, so none of the earlier lookups wrote to the log.
        QCOMPARE(text.count(QStringLiteral("error time:")), 1);
        QVERIFY(text.contains(QStringLiteral("SelfHelp_CardSort")));
    }

    void writeCountersPerSort()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::ensureMemberTable(t.db());
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_RebateCard (StorageCardNum, WriteCardTime) VALUES ('R1', 7)"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_CRM_Personnel (Type, UnitsCard) VALUES (1, 'C1'), (2, 'C2')"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_SelfHelpCard (Code) VALUES ('S''1')"));
        test::addMember(1, QStringLiteral("800123"), 0, 1);
        test::addMember(2, QStringLiteral("800999"), 1, 1);     // stopped: not a usable card
        ExecSQLText(QStringLiteral("UPDATE RAZ_TBL_Customer SET WriteCardTime = NULL WHERE MemberID = 1"));

        // An empty count marks a card that has no usable counter row. For it, GetWriteCardTimes
        // gives 0 and IncWriteCardTimes returns false.
        struct Case { QString number; int sort; std::optional<int> count; };
        const Case cases[] = {
            {QStringLiteral("R1"), 0, 7},
            {QStringLiteral("800123"), 1, 0},          // an empty counter counts as 0
            {QStringLiteral("800999"), 1, std::nullopt},
            {QStringLiteral("C1"), 4, 0},
            {QStringLiteral("C2"), 4, std::nullopt},   // not a card person
            {QStringLiteral("S'1"), 5, 0},             // a quote is just a character
            {QStringLiteral("nobody"), 3, std::nullopt},
            {QStringLiteral("nobody"), 6, std::nullopt},
        };
        for (const Case &c : cases) {
            QCOMPARE(readWriteCardTimes(c.number, c.sort), c.count);
            QCOMPARE(GetWriteCardTimes(c.number, c.sort), c.count.value_or(0));
            // True only when a counter row was found and moved up by one.
            QCOMPARE(IncWriteCardTimes(c.number, c.sort), c.count.has_value());
            QCOMPARE(GetWriteCardTimes(c.number, c.sort), c.count ? *c.count + 1 : 0);
        }
        // A member card's counter also marks the member row changed.
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT DataDealState FROM RAZ_TBL_Customer WHERE MemberID = 1")), 2);
        // Member 2 is stopped, so its counter never moved and its row stays unmarked.
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT DataDealState FROM RAZ_TBL_Customer WHERE MemberID = 2")), 0);

        // Moving from an expected count: a second write from the same count loses.
        QVERIFY(IncWriteCardTimes(QStringLiteral("R1"), 0, 8));
        QVERIFY(!IncWriteCardTimes(QStringLiteral("R1"), 0, 8));
        QCOMPARE(GetWriteCardTimes(QStringLiteral("R1"), 0), 9);
    }

    void countersOnTwoConnections()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_IntegralCard (IntegralCardNum) VALUES ('J1')"));
        // Another workstation moved the counter after this one read it.
        QSqlDatabase other = t.openExtra(QStringLiteral("other"));
        // seen is 0. The other connection then makes it 1, so expecting 0 fails and expecting 1
        // moves it to 2.
        const int seen = GetWriteCardTimes(QStringLiteral("J1"), 2);
        db::exec(other, QStringLiteral("UPDATE BL_TBL_IntegralCard SET WriteCardTime = WriteCardTime + 1"));
        QVERIFY(!IncWriteCardTimes(QStringLiteral("J1"), 2, seen));
        QVERIFY(IncWriteCardTimes(QStringLiteral("J1"), 2, seen + 1));
        QCOMPARE(GetWriteCardTimes(QStringLiteral("J1"), 2), 2);
    }

private:
    std::optional<test::SessionScope> m_session;
};

QTEST_GUILESS_MAIN(TstCardTools)
#include "tst_cardtools.moc"
