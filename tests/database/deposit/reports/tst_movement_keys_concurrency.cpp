#include "support/ReportFixture.h"
#include "support/StockFixture.h"

#include "database/deposit/Consignation.h"
#include "database/engine/Dialect.h"
#include "database/deposit/stock/Stock.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>

using namespace dc;
using test::qty;
using test::StockFixture;

namespace {

constexpr int kMovers = 4;
constexpr int kMovesEach = 30;

// The lines the movers take from, growing as deposits are registered.
class LinePool {
public:
    void add(const QList<int> &lines)
    {
        QMutexLocker lock(&m_lock);
        m_lines += lines;
    }
    int pick(QRandomGenerator &random) const
    {
        QMutexLocker lock(&m_lock);
        return m_lines.at(int(random.bounded(m_lines.size())));
    }

private:
    mutable QMutex m_lock;
    QList<int> m_lines;
};

// Moves one deposit's stock document to another moment, as a back office
// does, in a transaction that stays open a moment after the change (as one
// that writes more would), so the movements written meanwhile meet it.
void redateDocument(const QSqlDatabase &db, QRandomGenerator &random)
{
    const QList<QVariant> documents = [&] {
        QList<QVariant> ids;
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT MaterialInOutID FROM BL_TBL_MaterialInOut WHERE InOutType = 'A' "
                                                  "ORDER BY MaterialInOutID"));
        while (q.next())
            ids << q.value(0);
        return ids;
    }();
    if (documents.isEmpty())
        return;
    // Before the movements, after them, or somewhere among them.
    const QDateTime now = db::serverNow(db);
    const QDateTime moments[] = {now.addDays(-1), now.addDays(1), now.addSecs(int(random.bounded(-5, 5)))};
    db::exec(db, db::dialect(db).begin());
    db::TransactionScope transaction(db);
    db::exec(db, QStringLiteral("UPDATE BL_TBL_MaterialInOut SET OperationDatetime = ? WHERE MaterialInOutID = ?"),
             {db::dateTimeParam(moments[random.bounded(3)]), documents.at(int(random.bounded(documents.size())))});
    QThread::msleep(random.bounded(4));
    transaction.commit();
}

} // namespace

// The movement reports sum each take-out and transfer under the keys it
// keeps. Those keys must come out as the reports' rule gives them from the
// line, the deposit and its stock document, whatever order the writes of
// each commit in.
class TstMovementKeysConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Four workstations take out and transfer, a fifth registers deposits
    // without a unit and books them into stock while they are taken from,
    // and a back office re-dates the deposits' stock documents all along.
    void keysHoldWhileDocumentsAreRedated()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        StockFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        LinePool pool;
        for (int n = 0; n < 6; ++n) {
            const int id = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V%1").arg(n), cabinet,
                                             {qty("20"), qty("7.5")});
            QVERIFY(id > 0);
            pool.add(f.linesOf(id));
        }

        std::atomic<int> moversLeft = kMovers;
        std::atomic<int> moved = 0;
        std::atomic<int> redated = 0;
        std::atomic<int> booked = 0;
        const QStringList failures = test::runWorkstations(t, kMovers + 2, QStringLiteral("10.0.5."), [&](const test::Workstation &w) {
            QRandomGenerator random(QRandomGenerator::global()->generate());
            const auto check = [&](const db::ProcResult &r, const char *what) {
                if (r.ErrorCode != 0 && r.ErrorCode != 1)
                    w.fail(QString::fromLatin1(what) + QStringLiteral(": ") + r.ErrorMessage + QLatin1Char(' ')
                           + r.databaseError);
                return r.ok();
            };
            try {
                if (w.index < kMovers) {
                    for (int n = 0; n < kMovesEach; ++n) {
                        const bool transfer = (n + w.index) % 3 == 0;
                        if (check(test::TakeOutFixture::takeOut(w.db, w.ip, {{pool.pick(random), qty("0.5")}},
                                                                transfer ? db::GoodsToStock : db::GoodsTakenOut,
                                                                transfer ? f.cellar : 0),
                                  transfer ? "transfer" : "take-out"))
                            ++moved;
                    }
                    --moversLeft;
                } else if (w.index == kMovers) {
                    while (moversLeft > 0) {
                        redateDocument(w.db, random);
                        ++redated;
                    }
                } else {
                    for (int n = 0; moversLeft > 0; ++n) {
                        const int id = f.registerDepositOn(w.db, StockFixture::kWithoutUnit, QStringLiteral("B%1").arg(n),
                                                           cabinet, {qty("20")});
                        if (id == 0) {
                            w.fail(QStringLiteral("registration refused"));
                            return;
                        }
                        pool.add(StockFixture::linesOf(w.db, id));
                        QThread::msleep(5);
                        if (check(db::BL_HV_OldConsignationToStorage(w.db, QString::number(f.storage)), "booking"))
                            ++booked;
                    }
                }
            } catch (const db::SqlFailure &failure) {
                w.fail(failure.databaseError());
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        qInfo("%d movements, %d re-datings, %d bookings", moved.load(), redated.load(), booked.load());
        QVERIFY(moved > 0 && redated > 0 && booked > 0);
        QCOMPARE(test::staleReportKeys(t.db()), 0);
    }
};

QTEST_GUILESS_MAIN(TstMovementKeysConcurrency)
#include "tst_movement_keys_concurrency.moc"
