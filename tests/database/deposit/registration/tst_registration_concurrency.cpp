#include "database/engine/Procedure.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace dc;

// Eight workstations register fifty deposits each at the same time, as
// their windows do: the window shows the number proposed as it opens, the
// operator pauses, and the save numbers the deposit itself. No save meets a
// taken number (999 is counted), every deposit is saved once with all its
// lines, and the day's numbers run from 0001 without a gap or a repeat.
class TstRegistrationConcurrency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eightWorkstationsNeverShareANumberNorLoseALine()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        QList<int> cabinets;
        for (int i = 0; i < 8; ++i)
            cabinets << f.cabinet(QStringLiteral("B%1").arg(i));
        const QDateTime end = f.serverNow().addDays(30);
        const db::ServerClockPin clock(f.serverNow());  // the day's numbers stay one day's

        constexpr int kStations = 8;
        constexpr int kDeposits = 50;
        std::atomic<int> clashes = 0, shownTakenMeanwhile = 0;
        const QStringList failures = test::runWorkstations(t, kStations, QStringLiteral("10.0.1."), [&](const test::Workstation &w) {
            QRandomGenerator pauses(quint32(w.index + 1));
            for (int n = 0; n < kDeposits; ++n) {
                const QString shown
                    = db::NextConsignationVoucher(w.db).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
                // Line quantities say who made the deposit: station s, deposit n.
                const QList<db::PendingLine> lines = {
                    {cabinets.at(w.index), goods, Fixed2::fromWhole(w.index + 1), end, {}, QString::number(n)},
                    {cabinets.at(w.index), goods, Fixed2::fromWhole(100 + n), end, {}, QString::number(n)}};
                db::ProcResult r = db::SavePendingLines(w.db, w.ip, lines);
                QThread::usleep(pauses.bounded(3000));
                if (r.ok()) {
                    db::ConsignationInput in;
                    in.ip = w.ip;
                    in.clientName = w.name;
                    r = db::BL_HV_Consignation(w.db, in);
                }
                if (r.ErrorCode == db::kVoucherTaken)
                    ++clashes;
                if (!r.ok()) {
                    w.fail(r.ErrorMessage);
                    break;
                }
                if (r.outputs.value(QStringLiteral("ConsignationVoucher")).toString() != shown)
                    ++shownTakenMeanwhile;
            }
        });
        qInfo("numbers shown that another save took first: %d; saves answered 999: %d", shownTakenMeanwhile.load(),
              clashes.load());
        QCOMPARE(clashes.load(), 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), kStations * kDeposits);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT ConsignationVoucher) FROM BL_TBL_Consignation")),
                 kStations * kDeposits);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail")), 2 * kStations * kDeposits);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation")), 0);
        QSqlQuery numbers = db::exec(t.db(), QStringLiteral("SELECT ConsignationVoucher FROM BL_TBL_Consignation "
                                                           "ORDER BY ConsignationVoucher"));
        for (int n = 1; numbers.next(); ++n)
            QCOMPARE(numbers.value(0).toString().right(4).toInt(), n);
        for (int s = 0; s < kStations; ++s) {
            const QString name = QStringLiteral("station%1").arg(s);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT d.DetailRemark) FROM BL_TBL_Consignation_Detail d "
                                            "JOIN BL_TBL_Consignation h ON h.ConsignationID = d.ConsignationID WHERE h.ClientName = ?"),
                             {name}),
                     kDeposits);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail d "
                                            "JOIN BL_TBL_Consignation h ON h.ConsignationID = d.ConsignationID "
                                            "WHERE h.ClientName = ? AND d.OperationNumber = ?"),
                             {name, s + 1}),
                     kDeposits);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail d "
                                            "JOIN BL_TBL_Consignation h ON h.ConsignationID = d.ConsignationID "
                                            "WHERE h.ClientName = ? AND (d.CabinetID <> ? OR d.DetailRemark <> "
                                            "(SELECT MIN(e.DetailRemark) FROM BL_TBL_Consignation_Detail e "
                                            " WHERE e.ConsignationID = h.ConsignationID))"),
                             {name, cabinets.at(s)}),
                     0);
        }
    }

    // Half the stations keep the number their window showed, as one typed
    // (a taken one is answered 999 and saved again without it), beside
    // stations that leave the number to the save. A number typed is of the
    // day's own form, so the save that keeps it moves the day's numbering
    // on past it: a save numbered by the day's row never meets a taken
    // number, and the day's numbers still run without a gap or a repeat.
    void typedNumbersBesideNumberedSavesLeaveNoGap()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        QList<int> cabinets;
        for (int i = 0; i < 8; ++i)
            cabinets << f.cabinet(QStringLiteral("B%1").arg(i));
        const QDateTime end = f.serverNow().addDays(30);
        const db::ServerClockPin clock(f.serverNow());  // the day's numbers stay one day's

        constexpr int kStations = 8;
        constexpr int kDeposits = 30;
        std::atomic<int> typedClashes = 0;
        const QStringList failures = test::runWorkstations(t, kStations, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            QRandomGenerator pauses(quint32(w.index + 1));
            const QList<db::PendingLine> lines = {{cabinets.at(w.index), goods, Fixed2::fromWhole(1), end, {}, {}}};
            for (int n = 0; n < kDeposits; ++n) {
                db::ConsignationInput in;
                in.ip = w.ip;
                in.clientName = w.name;
                if (w.index % 2 == 1)
                    in.voucher = db::NextConsignationVoucher(w.db).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
                QThread::usleep(pauses.bounded(2000));
                db::ProcResult r = db::RegisterDeposit(w.db, in, lines);
                if (in.voucher && r.ErrorCode == db::kVoucherTaken) {
                    ++typedClashes;
                    in.voucher.reset();
                    r = db::RegisterDeposit(w.db, in, lines);
                }
                if (!r.ok()) {
                    w.fail(QStringLiteral("%1 (%2)").arg(r.ErrorMessage).arg(r.ErrorCode));
                    break;
                }
            }
        });
        qInfo("typed numbers taken first by another save: %d", typedClashes.load());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT ConsignationVoucher) FROM BL_TBL_Consignation")),
                 kStations * kDeposits);
        QSqlQuery numbers = db::exec(t.db(), QStringLiteral("SELECT ConsignationVoucher FROM BL_TBL_Consignation "
                                                           "ORDER BY ConsignationVoucher"));
        for (int n = 1; numbers.next(); ++n)
            QCOMPARE(numbers.value(0).toString().right(4).toInt(), n);
    }

    // Two stations save at once with the day's numbers at 9998, each into
    // its own cabinet. The first holds its transaction open until the second
    // waits for the day's row (PostgreSQL; SQLite runs the saves one after
    // the other): the second read 9998 as the day's highest, and finds the
    // last number taken once it gets the row. The first keeps 9999; the
    // second is refused with the day's numbers used up, nothing of it written.
    void theDaysLastNumberRacedForGoesToOneSave()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        const int firstCabinet = f.cabinet(QStringLiteral("B1"));
        const int secondCabinet = f.cabinet(QStringLiteral("B2"));
        const QDateTime end = f.serverNow().addDays(30);
        const db::ServerClockPin clock(f.serverNow());  // the day's numbers stay one day's
        const QString day = f.serverNow().date().toString(QStringLiteral("yyMMdd"));
        const auto save = [&](const QSqlDatabase &d, int cabinet, const std::optional<QString> &voucher) {
            db::ConsignationInput in;
            in.ip = QStringLiteral("10.0.4.1");
            in.clientName = QStringLiteral("张三");
            in.voucher = voucher;
            return db::RegisterDeposit(d, in, {{cabinet, goods, Fixed2::fromWhole(1), end, {}, {}}});
        };
        QVERIFY(save(t.db(), firstCabinet, day + QStringLiteral("9998")).ok());

        db::ProcResult first, second;
        QSemaphore firstSaved, firstCommits;
        const auto station = [&](const QString &name, const std::function<void(const QSqlDatabase &)> &work) {
            return QThread::create([&t, name, work] {
                work(t.openExtra(name));
                QSqlDatabase::removeDatabase(name);
            });
        };
        QThread *firstStation = station(QStringLiteral("first"), [&](const QSqlDatabase &d) {
            first = db::runProcedure(d, [&] {
                const db::ProcResult r = save(d, firstCabinet, std::nullopt);
                firstSaved.release();
                firstCommits.acquire();
                return r;
            });
        });
        QThread *secondStation
            = station(QStringLiteral("second"), [&](const QSqlDatabase &d) { second = save(d, secondCabinet, std::nullopt); });
        firstStation->start();
        const bool firstHeld = firstSaved.tryAcquire(1, 30000);
        secondStation->start();
        bool secondWaited = !t.isPostgres();
        for (int look = 0; look < 2000 && firstHeld && !secondWaited; ++look) {
            QThread::msleep(5);
            secondWaited = db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                             "current_database() AND wait_event_type = 'Lock'"))
                               .toInt()
                           > 0;
        }
        firstCommits.release();
        for (QThread *th : {firstStation, secondStation}) {
            th->wait();
            delete th;
        }
        QVERIFY(firstHeld);
        QVERIFY(secondWaited);

        QVERIFY2(first.ok(), qPrintable(first.ErrorMessage));
        QCOMPARE(first.outputs.value(QStringLiteral("ConsignationVoucher")).toString(), day + QStringLiteral("9999"));
        QCOMPARE(second.ErrorCode, 1);
        QCOMPARE(second.ErrorMessage,
                 QStringLiteral("今日寄存单号已用完（%1，共9999张），不能再生成新的寄存单号！").arg(day));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail WHERE CabinetID = ?"), {secondCabinet}),
                 0);
        QCOMPARE(f.count(QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {secondCabinet}),
                 1);
        QCOMPARE(f.count(QStringLiteral("SELECT LastSaved FROM BL_TBL_VoucherDay WHERE VoucherDay = ?"), {day}), 9999);
    }
};

QTEST_GUILESS_MAIN(TstRegistrationConcurrency)
#include "tst_registration_concurrency.moc"
