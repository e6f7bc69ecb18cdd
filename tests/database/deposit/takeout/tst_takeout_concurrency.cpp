#include "support/TakeOutFixture.h"

#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

#include <atomic>

using namespace dc;
using test::qty;

// Eight workstations take out of the same three lines at the same time, more
// than the lines hold. Whatever the interleaving: no balance below zero, every
// accepted event recorded with all its movements, and what the movements say
// left each line is exactly what the line lost.
class TstTakeOutConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eightWorkstationsOnTheSameLines()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int dep = f.deposit(QStringLiteral("V1"));
        const QList<int> lines = {f.line(dep, cabinet, qty("40")), f.line(dep, cabinet, qty("25.5")),
                                  f.line(dep, cabinet, qty("20"))};

        constexpr int kStations = 8;
        constexpr int kEvents = 25;
        std::atomic<qint64> acceptedHundredths = 0;
        std::atomic<int> accepted = 0;
        std::atomic<int> refusedByBalance = 0;
        const QStringList failures = test::runWorkstations(t, kStations, QStringLiteral("10.0.2."), [&](const test::Workstation &w) {
            for (int n = 0; n < kEvents; ++n) {
                // Each event takes 1 of the first line and 0.5 of one other.
                const Fixed2 second = qty("0.5");
                const db::ProcResult r = test::TakeOutFixture::takeOut(
                    w.db, w.ip, {{lines[0], qty("1")}, {lines[1 + (n + w.index) % 2], second}});
                if (r.ok()) {
                    ++accepted;
                    acceptedHundredths += (qty("1") + second).hundredths();
                } else if (r.ErrorCode == 1) {
                    ++refusedByBalance;
                } else {
                    w.fail(r.ErrorMessage + QLatin1Char(' ') + r.databaseError);
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        qInfo("accepted %d events, refused %d for want of goods", accepted.load(), refusedByBalance.load());

        // The first line holds 40 and every event asks 1 of it (the others hold enough): exactly 40 succeed.
        QCOMPARE(accepted.load(), 40);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT POPEventID) FROM BL_TBL_Draw_Detail")), accepted.load());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 2 * accepted.load());
        Fixed2 moved;
        for (const int line : lines) {
            const Fixed2 balance = f.balance(line);
            QVERIFY(balance >= Fixed2());
            const Fixed2 lineMoved = Fixed2::fromVariant(db::scalar(
                t.db(), QStringLiteral("SELECT COALESCE(SUM(OperationNumber), 0) FROM BL_TBL_Draw_Detail "
                                       "WHERE ConsignationDetailID = ?"),
                {line}));
            const Fixed2 deposited = Fixed2::fromVariant(db::scalar(
                t.db(), QStringLiteral("SELECT OperationNumber FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                {line}));
            QCOMPARE(deposited - balance, lineMoved);
            moved += lineMoved;
        }
        QCOMPARE(moved.hundredths(), acceptedHundredths.load());
        QCOMPARE(f.balance(lines[0]), Fixed2());
        QCOMPARE(f.sign(lines[0]), 1);
        // Each event's movements share one moment and one key.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM (SELECT POPEventID FROM BL_TBL_Draw_Detail GROUP BY POPEventID "
                                        "HAVING COUNT(DISTINCT POPHappenDate) > 1) x")),
                 0);
    }

    // The hottest case: eight workstations on one single line, more than it
    // holds. Each event is either accepted or refused for want of goods.
    void eightWorkstationsOnOneLine()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int line = f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("B01")), qty("30"));
        std::atomic<int> accepted = 0;
        std::atomic<int> refused = 0;
        const QStringList failures = test::runWorkstations(t, 8, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            for (int n = 0; n < 10; ++n) {
                const db::ProcResult r = test::TakeOutFixture::takeOut(w.db, w.ip, {{line, qty("1")}});
                if (r.ok())
                    ++accepted;
                else if (r.ErrorCode == 1)
                    ++refused;
                else
                    w.fail(r.ErrorMessage + QLatin1Char(' ') + r.databaseError);
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(accepted.load(), 30);
        QCOMPARE(refused.load(), 50);
        QCOMPARE(f.balance(line), Fixed2());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 30);
    }
};

QTEST_GUILESS_MAIN(TstTakeOutConcurrency)
#include "tst_takeout_concurrency.moc"
