#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QRandomGenerator>
#include <QtTest>

#include <atomic>

using namespace dc;

namespace {

constexpr int kStations = 8;
constexpr int kCabinets = 3;
constexpr int kStorage = 7;

// Every cabinet whose mark disagrees with its lines, as one statement sees
// them (one committed state of the database): marked free while it holds
// goods, or occupied (in use, expired, about to expire) while it holds none.
QStringList marksAgainstLines(const QSqlDatabase &db)
{
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT c.CabinetName, c.CabinetState, "
                                              "(SELECT COUNT(*) FROM BL_TBL_Consignation_Detail d WHERE d.CabinetID = c.CabinetID "
                                              " AND d.GoodsSign IN (0, 2) AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0) "
                                              "FROM BL_TBL_ConsignCabinet c ORDER BY c.CabinetID"));
    QStringList wrong;
    while (q.next()) {
        const bool occupied = q.value(1).toInt() != db::CabinetFree;
        const int holding = q.value(2).toInt();
        if (occupied != (holding > 0))
            wrong << QStringLiteral("%1 marked %2 holding %3 lines").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(holding);
    }
    return wrong;
}

// A deposit of one line into each of `cabinets` (in the order given), saved
// as the window saves it, numbered in the save.
db::ProcResult deposit(const test::Workstation &w, int goods, const QList<int> &cabinets, const QDateTime &end)
{
    QList<db::PendingLine> lines;
    for (const int cabinet : cabinets)
        lines << db::PendingLine{cabinet, goods, Fixed2::fromWhole(1), end, {}, {}};
    db::ConsignationInput in;
    in.ip = w.ip;
    in.clientName = w.name;
    return db::RegisterDeposit(w.db, in, lines);
}

// Takes out (or transfers to stock) everything `cabinet` holds, as this
// workstation sees it; nothing when it holds nothing.
db::ProcResult emptyCabinet(const test::Workstation &w, int cabinet, int goodsSign)
{
    QSqlQuery q = db::exec(w.db,
                           QStringLiteral("SELECT ConsignationDetailID, ROUND(OperationNumber + DrawNumber + StoreNumber, 2) "
                                          "FROM BL_TBL_Consignation_Detail WHERE CabinetID = ? AND GoodsSign IN (0, 2) "
                                          "AND OperationNumber + DrawNumber + StoreNumber > 0 ORDER BY ConsignationDetailID"),
                           {cabinet});
    QList<QPair<int, Fixed2>> rows;
    while (q.next())
        rows << qMakePair(q.value(0).toInt(), Fixed2::fromVariant(q.value(1)));
    if (rows.isEmpty())
        return {};
    return test::TakeOutFixture::takeOut(w.db, w.ip, rows, goodsSign, goodsSign == db::GoodsToStock ? kStorage : 0);
}

} // namespace

// Eight workstations put goods into and empty the same three cabinets at the
// same time, deposits of one or two cabinets, take-outs and transfers to
// stock, and now and then the expiry marking. Every state the database
// commits keeps each cabinet's mark agreeing with its lines: occupied
// exactly while it holds goods. Each workstation checks that after each of
// its saves, as one statement sees the database, and once more at the end.
class TstCabinetMarksConcurrency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marksAgreeWithLinesWhateverTheInterleaving()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (?, '吧台')"),
                 {kStorage});
        QList<int> cabinets;
        for (int i = 0; i < kCabinets; ++i)
            cabinets << f.cabinet(QStringLiteral("B%1").arg(i));
        const QDateTime end = f.serverNow().addDays(30);

        constexpr int kSaves = 60;
        std::atomic<int> deposits = 0, emptied = 0, refusedTakeOuts = 0;
        const QStringList failures = test::runWorkstations(t, kStations, QStringLiteral("10.0.5."), [&](const test::Workstation &w) {
            QRandomGenerator random(quint32(w.index + 1));
            for (int n = 0; n < kSaves; ++n) {
                const int cabinet = cabinets.at(random.bounded(kCabinets));
                const int kind = random.bounded(20);
                db::ProcResult r;
                if (kind < 9) {
                    // One cabinet, or two in either order.
                    QList<int> into{cabinet};
                    if (kind < 3)
                        into << cabinets.at((cabinets.indexOf(cabinet) + 1 + random.bounded(kCabinets - 1)) % kCabinets);
                    r = deposit(w, goods, into, end);
                    if (r.ok())
                        ++deposits;
                } else if (kind < 19) {
                    r = emptyCabinet(w, cabinet, kind < 16 ? db::GoodsTakenOut : db::GoodsToStock);
                    if (r.ok())
                        ++emptied;
                    else if (r.ErrorCode == 1) {
                        // Another workstation took some of it first.
                        ++refusedTakeOuts;
                        r = {};
                    }
                } else {
                    r = db::BL_HV_Consignation_Sign(w.db);
                }
                if (!r.ok()) {
                    w.fail(r.ErrorMessage + QLatin1Char(' ') + r.databaseError);
                    return;
                }
                if (const QStringList wrong = marksAgainstLines(w.db); !wrong.isEmpty()) {
                    w.fail(wrong.join(QStringLiteral("; ")));
                    return;
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        qInfo("%d deposits, %d cabinets emptied, %d take-outs refused for goods gone meanwhile", deposits.load(),
              emptied.load(), refusedTakeOuts.load());
        QVERIFY(deposits.load() > 0 && emptied.load() > 0);
        const QStringList wrong = marksAgainstLines(t.db());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }
};

QTEST_GUILESS_MAIN(TstCabinetMarksConcurrency)
#include "tst_cabinet_marks_concurrency.moc"
