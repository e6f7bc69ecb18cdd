// The online orders' background work on a big venue: 500,000 deposits (one
// in three online), 500,000 lines and 1,000,000 movements, 20,000 online
// orders. Measures one reminder poll and one print-queue tick with nothing
// to print (both run every few seconds on every workstation) on SQLite and,
// when DC_TEST_PG_HOST names a server, on PostgreSQL, with the number of SQL
// statements each runs.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_online

#include "BenchSupport.h"
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/deposit/online/OnlineOrders.h"
#include "deposit/online/OnlineVoucherQueue.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace dc;
using bench::Figure;
using bench::measure;
using bench::numbers;

namespace {

QTextStream out(stdout);
const QString kIp = QStringLiteral("10.0.0.5");

// Fills the venue in one pass between bench::beginGeneration and bench::endGeneration, as a few
// INSERT … SELECT statements over a generated run of numbers g rather than row by row.
void generate(const QSqlDatabase &d, int deposits, int orders)
{
    const db::SqlDialect dia = db::dialect(d);
    const bool pg = dia.dialect == db::Dialect::Postgres;
    // On PostgreSQL g is cast to VARCHAR before it is joined to text with ||; on SQLite it is
    // joined as it is, so g = 7 gives room 'R7' on both.
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    bench::beginGeneration(d);
    bench::addCabinetsAndGoods(d, 500, 200);
    db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_AREA (AreaName) VALUES ('大厅')"));
    db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_ROOM (RoomID, RoomName, AreaID) SELECT 'R' || %1, 'V' || %1, 1 FROM (%2) n")
                    .arg(cat, numbers(d, 100)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_RoomInfo_Add (RoomID, OnlineConAndPopMachineIP) "
                               "SELECT 'R' || %1, CASE WHEN g % 2 = 0 THEN '10.0.0.' || %1 ELSE '' END FROM (%2) n")
                    .arg(cat, numbers(d, 100)));
    // Every deposit of the last 700 days, today's too, already printed.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, RoomID, isqb, PrintCount) "
                               "SELECT 'B' || %1, %2, 'R' || %3, CASE WHEN g % 3 = 0 THEN 1 ELSE 0 END, 1 FROM (%4) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 700)")),
                         pg ? QStringLiteral("CAST(1 + g % 100 AS VARCHAR)") : QStringLiteral("(1 + g % 100)"),
                         numbers(d, deposits)));
    // Line g belongs to deposit g: for g = 701 that is goods 1 + 701 % 200 = 102, cabinet 1 + 701
    // % 500 = 202, and an end date 701 % 700 = 1 day before now.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, EndDate, GoodsSign) "
                               "SELECT g, 1 + g % 200, 1 + g % 500, 2, -2, %1, 1 FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("-(g % 700)")), numbers(d, deposits)));
    // Two movements per line: a take-out and a transfer, half of them online.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                               "CabinetID, OperationNumber, GoodsSign, POPHappenDate, RoomID, isqb, PrintCount) "
                               "SELECT 1 + (g - 1) / 2, 1 + (g - 1) / 2, 1, 1, 1, CASE WHEN g % 2 = 0 THEN 1 ELSE 4 END, %1, "
                               "'R' || %2, g % 2, 1 FROM (%3) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("-((g / 2) % 700)")),
                         pg ? QStringLiteral("CAST(1 + g % 100 AS VARCHAR)") : QStringLiteral("(1 + g % 100)"),
                         numbers(d, 2 * deposits)));
    // Orders: all handled but a few pending ones this workstation was told of.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_WXConsignation (billno, nStatus, orderdatetime, RoomID) "
                               "SELECT 'W' || %1, CASE WHEN g % 1000 = 0 THEN 1 WHEN g % 7 = 0 THEN 4 ELSE 2 END, %2, "
                               "'R1' FROM (%3) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 700)")), numbers(d, orders)));
    // Every pending order (nStatus = 1) gets a reminder row acknowledged now by kIp. The poll in
    // run stops the program if it returns any row, so its figure is always that of an empty poll.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_WXConsignationReminder (onlinebillid, MachineIP, AckTime) "
                               "SELECT onlinebillid, ?, %1 FROM BL_TBL_WXConsignation WHERE nStatus = 1")
                    .arg(dia.now()),
             {kIp});
    bench::endGeneration(d);
}

// Times the generation apart from the two figures; returns without output of its own when
// openOrSkip refuses the database.
void run(const QString &label, int deposits, int orders)
{
    test::TestDatabase t;
    if (!dc::bench::openOrSkip(t, label, out))
        return;
    QElapsedTimer gen;
    gen.start();
    generate(t.db(), deposits, orders);
    const qint64 genMs = gen.elapsed();

    // The server's time is read once, and every tick below is given that same moment.
    const QDateTime now = db::serverNow(t.db());
    // 21 polls; the printed ms and statement count are those of the Figure, labelled the median of
    // 21.
    const Figure poll = measure(21, [&](int) {
        const db::ProcResult r = db::BL_HV_ConsignationReminderMsg(t.db(), {0, kIp, {}});
        if (!r.ok() || !r.rows.isEmpty())
            qFatal("the poll should find nothing to remind of");
    });
    // The queue is built for kIp with the remaining numbers passed as they stand.
    const deposit::OnlineVoucherQueue queue(t.db(), {kIp, 1, 1, 1, 8, 6});
    int printed = 0;
    // Both print callbacks count the call and report success, so any call at all shows up in
    // printed.
    const deposit::VoucherPrinter printer{[&](const QString &) { return ++printed > 0; },
                                          [&](const QString &, const QString &) { return ++printed > 0; }};
    const Figure tick = measure(21, [&](int) {
        queue.PrintOnlineRegisterVouchers(now, printer);
        queue.PrintOnlinePopVouchers(now, printer);
    });
    // A tick that found something to print would not be the idle tick being measured, so the run
    // stops instead of reporting it.
    if (printed != 0)
        qFatal("the queue should find nothing to print");
    // Movements are reported as 2 × deposits because generate writes two movement rows per line.
    out << QStringLiteral("%1: %2 deposits, %3 movements, %4 orders (generated in %5 ms)\n")
               .arg(label)
               .arg(deposits)
               .arg(2 * deposits)
               .arg(orders)
               .arg(genMs)
        << QStringLiteral("  reminder poll      %1 ms, %2 statements (median of 21)\n").arg(poll.ms, 0, 'f', 2).arg(poll.statements)
        << QStringLiteral("  print-queue tick   %1 ms, %2 statements (median of 21)\n").arg(tick.ms, 0, 'f', 2).arg(tick.statements);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // forEachDatabase calls run once per database it covers, each time on a freshly opened and
    // generated venue of 500,000 deposits and 20,000 orders.
    bench::forEachDatabase(out, [](const QString &name) { run(name, 500000, 20000); });
    return 0;
}
