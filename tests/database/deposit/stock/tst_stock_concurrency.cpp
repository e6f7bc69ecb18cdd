/*
 * Runs eight simulated workstations at once against one test database and then checks that the
 * stock stayed consistent. The fixture first registers 24 deposits in one cabinet, alternating
 * between the two fixture items, each registered with the quantities 10 and 2.5. Stations 0–3 send
 * overlapping transfer batches, stations 4–5 take 0.5 out of random lines, and stations 6–7 book
 * old deposits. runWorkstations gathers whatever the stations report through w.fail. After all
 * stations finish, SQL counts and fixture totals check the invariants, and the atomic counters
 * only feed the log line.
 */
#include "support/StockFixture.h"

#include "database/deposit/stock/Stock.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QRandomGenerator>
#include <QtTest>

#include <atomic>

using namespace dc;
using test::qty;
using test::StockFixture;

// Eight workstations at once: four transfer batches of overlapping
// vouchers, two take out of the same lines, two book the old deposits.
// Whatever the interleaving: no balance below zero, no deposit booked twice,
// and the stock documents match the movements and the deposits.
class TstStockConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchesTakeOutsAndBookings()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        StockFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        QList<int> deposits;
        QList<int> lines;
        for (int n = 0; n < 24; ++n) {
            const QString &ip = n % 2 ? StockFixture::kWithUnit : StockFixture::kWithoutUnit;
            const int id = f.registerDeposit(ip, QStringLiteral("V%1").arg(n), cabinet, {qty("10"), qty("2.5")});
            QVERIFY(id > 0);
            deposits << id;
            lines += f.linesOf(id);
        }

        std::atomic<int> transfers = 0;
        std::atomic<int> bookings = 0;
        const QStringList failures = test::runWorkstations(t, 8, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            // Each station seeds with its own index, so its sequence of random lines is repeatable
            // from run to run.
            QRandomGenerator random(quint32(w.index + 1));
            const auto check = [&](const db::ProcResult &r, const char *what) {
                // Error code 1 is a refusal that contention can legitimately cause, such as a line
                // already emptied by another station, and is tolerated. Any other non-zero code is
                // recorded as a failure. Callers count an operation only when ok() holds.
                if (r.ErrorCode != 0 && r.ErrorCode != 1)
                    w.fail(QString::fromLatin1(what) + QStringLiteral(": ") + r.ErrorMessage);
                return r.ok();
            };
            for (int round = 0; round < 6; ++round) {
                if (w.index < 4) {
                    // Four neighbouring vouchers; the next station's batch overlaps.
                    const int from = (w.index * 3 + round * 4) % (deposits.size() - 4);
                    // Odd rounds send the batch to the cellar, even rounds to the storage unit.
                    if (check(StockFixture::batch(w.db, w.ip, deposits.mid(from, 4), round % 2 ? f.cellar : f.storage),
                              "batch"))
                        ++transfers;
                } else if (w.index < 6) {
                    // Any registered line may be picked, including one already emptied, which the
                    // refusal rule in check absorbs.
                    const int line = lines.at(int(random.bounded(lines.size())));
                    check(test::TakeOutFixture::takeOut(w.db, w.ip, {{line, qty("0.5")}}), "take-out");
                } else if (round < 2) {
                    if (check(db::BL_HV_OldConsignationToStorage(w.db, QString::number(w.index == 6 ? f.cellar : f.storage)),
                              "old booking"))
                        ++bookings;
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        qInfo("%d batches transferred, %d old bookings made", transfers.load(), bookings.load());

        // A negative sum means more left a line than it held, because draws and transfers are kept
        // as negative numbers on the line.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail "
                                        "WHERE OperationNumber + DrawNumber + StoreNumber < 0")),
                 0);
        // More than one 'A' document for a deposit would mean it was booked twice.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM (SELECT ConsignationID FROM BL_TBL_MaterialInOut "
                                        "WHERE InOutType = 'A' GROUP BY ConsignationID HAVING COUNT(*) > 1) x")),
                 0);
        QCOMPARE(f.documentedStock(), f.depositedStock());
        QCOMPARE(f.undocumented(), 0);
        // Each transfer document moves into its unit exactly what its movements moved.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut m WHERE m.InOutType = 'Q' AND "
                                        "(SELECT SUM(x.InOutNumber) FROM BL_TBL_MaterialInOut_Detail x WHERE x.MaterialInOutID = "
                                        "m.MaterialInOutID AND x.StorageUnitID = m.ToStorageUnitID AND x.InOutNumber > 0) <> "
                                        "(SELECT SUM(w.OperationNumber) FROM BL_TBL_Draw_Detail w WHERE w.MaterialInOutID = "
                                        "m.MaterialInOutID)")),
                 0);
    }
};

QTEST_GUILESS_MAIN(TstStockConcurrency)
#include "tst_stock_concurrency.moc"
