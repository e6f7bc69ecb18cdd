// Stock on a big venue, on SQLite and, when DC_TEST_PG_HOST names a server,
// on PostgreSQL: time and SQL statements for taking 5,000 vouchers of
// 4 lines each into a batch ("全选"), for transferring their 20,000 lines,
// and for booking 100,000 old deposits of 2 lines each into stock. Beside
// the transfer and the booking, each measured in the same run on a
// database made the same way, its anchor: the same end state written as
// set-based SQL in one transaction (transfer: lines, movements with their
// event key and document, the document and its lines, cabinets freed, picks
// emptied; booking: the documents, their lines, the deposits' unit and
// document), and the ratio. The anchor's end state is compared with the
// program's, row by row, in every run; a difference stops the benchmark.
// Median of 5 runs (bookings: of 3).
//
//   build/bench/bench_stock [vouchers] [old deposits]

#include "BenchSupport.h"

#include "database/deposit/stock/BatchToStock.h"
#include "database/deposit/stock/Stock.h"
#include "support/TakeOutFixture.h"

#include <QCoreApplication>

#include <algorithm>

using namespace dc;

namespace {

QTextStream out(stdout);
const QString kIp = QStringLiteral("10.9.9.9");
constexpr int kRuns = 5;
constexpr int kBookingRuns = 3;

// `deposits` deposits with `linesEach` lines of 2 each, made a day ago.
QString makeDeposits(const QSqlDatabase &d, const test::TakeOutFixture &f, int cabinet, int deposits, int linesEach)
{
    const bool pg = db::dialectOf(d) == db::Dialect::Postgres;
    const QString text = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    bench::beginGeneration(d);
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
                               "SELECT 'B' || %1, ?, '基准' FROM (%2) n")
                    .arg(text, bench::numbers(d, deposits)),
             {db::dateTimeParam(f.serverNow().addDays(-1))});
    for (int l = 0; l < linesEach; ++l)
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                   "OperationNumber, EndDate) SELECT ConsignationID, ?, ?, 2, ? FROM BL_TBL_Consignation"),
                 {f.material, cabinet, db::dateTimeParam(f.serverNow().addDays(30))});
    // A venue's tables have statistics (autovacuum keeps them).
    bench::endGeneration(d);
    QString list;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation ORDER BY ConsignationID"));
    while (q.next())
        list += q.value(0).toString() + QLatin1Char(',');
    return list;
}

void check(const db::ProcResult &r, const char *what)
{
    if (!r.ok())
        qFatal("%s refused: %s", what, qPrintable(r.ErrorMessage));
}

void report(const QString &label, const bench::Figure &f)
{
    out << "  " << label << ": " << QString::number(f.ms, 'f', 1) << " ms, " << f.statements << " statements\n";
    out.flush();
}

// Every row the transfer and the booking write or change, as text, in key
// order; moments only as whether they agree (the clock moves between runs).
QStringList endState(const QSqlDatabase &d)
{
    const QStringList reads = {
        QStringLiteral("SELECT ConsignationID, StorageUnitID, MaterialInOutID FROM BL_TBL_Consignation ORDER BY 1"),
        QStringLiteral("SELECT ConsignationDetailID, OperationNumber, DrawNumber, StoreNumber, GoodsSign "
                       "FROM BL_TBL_Consignation_Detail ORDER BY 1"),
        QStringLiteral("SELECT w.DrawDetailID, w.ConsignationID, w.ConsignationDetailID, w.WineMaterialID, w.CabinetID, "
                       "w.OperationNumber, w.GoodsSign, w.POPEventID, w.POPDealWithPersonID, w.POPServeManID, w.POPDetail, "
                       "w.OutCheckOutID, w.RoomID, w.ToStorageUnitID, w.isqb, w.PrintCount, w.POPSellManagerID, "
                       "w.MaterialInOutID, CASE WHEN w.POPHappenDate = m.OperationDatetime THEN 'same moment' END "
                       "FROM BL_TBL_Draw_Detail w LEFT JOIN BL_TBL_MaterialInOut m ON m.MaterialInOutID = w.MaterialInOutID "
                       "ORDER BY 1"),
        QStringLiteral("SELECT MaterialInOutID, MaterialInOutVoucher, InOutType, StorageUnitID, ToStorageUnitID, "
                       "DealWithPerson, ServeManID, Remark, ConsignationID, POPEventID FROM BL_TBL_MaterialInOut ORDER BY 1"),
        QStringLiteral("SELECT MaterialInOutDetailID, MaterialInOutID, ConsignationDetailID, DrawDetailID, WineMaterialID, "
                       "StorageUnitID, InOutNumber FROM BL_TBL_MaterialInOut_Detail ORDER BY 1"),
        QStringLiteral("SELECT CabinetID, CabinetState FROM BL_TBL_ConsignCabinet ORDER BY 1"),
        QStringLiteral("SELECT IP, ConsignationDetailID FROM BL_TBL_BatchToStockTemp ORDER BY 1, 2"),
    };
    QStringList rows;
    for (const QString &sql : reads) {
        rows << sql.section(QLatin1String(" FROM "), 1, 1).section(QLatin1Char(' '), 0, 0);
        QSqlQuery q = db::exec(d, sql);
        const int fields = q.record().count();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < fields; ++i)
                values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Stops the benchmark when the anchor did not leave the program's end state.
void checkSameEndState(const QStringList &program, const QStringList &anchor, const QString &what)
{
    for (qsizetype i = 0; i < std::max(program.size(), anchor.size()); ++i) {
        const QString p = program.value(i, QStringLiteral("(none)"));
        const QString a = anchor.value(i, QStringLiteral("(none)"));
        if (p != a)
            qFatal("%s: the anchor's end state differs at row %lld: program %s, anchor %s", qPrintable(what),
                   static_cast<long long>(i), qPrintable(p), qPrintable(a));
    }
}

// The transfer's end state as set-based SQL, one transaction: the document
// first, then the movements carrying its key and the event's, the first
// movement's id being the event key.
void setBasedTransfer(const QSqlDatabase &d, int unit)
{
    const db::SqlDialect dia = db::dialect(d);
    const QString picks = QStringLiteral("(SELECT ConsignationDetailID AS LineID, SUM(OperationNumber) AS Quantity "
                                         "FROM BL_TBL_BatchToStockTemp WHERE IP = ? GROUP BY ConsignationDetailID)");
    db::exec(d, dia.begin());
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET StoreNumber = StoreNumber - p.Quantity, "
                               "GoodsSign = CASE WHEN OperationNumber + DrawNumber + StoreNumber - p.Quantity = 0 THEN 4 "
                               "ELSE GoodsSign END FROM %1 p WHERE ConsignationDetailID = p.LineID").arg(picks),
             {kIp});
    const int event = db::scalar(d, dia.reserveId(QStringLiteral("BL_TBL_Draw_Detail"), QStringLiteral("DrawDetailID"))).toInt();
    // One moment for the document and its movements, read once as the
    // program reads it: a second boundary between two statements must not
    // part them.
    const QVariant moment = db::scalar(d, QStringLiteral("SELECT ") + dia.now());
    QVariant docId;
    {
        QSqlQuery doc = db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, "
                                                   "ToStorageUnitID, OperationDatetime, DealWithPerson, ServeManID, POPEventID) "
                                                   "VALUES (?, 'Q', ?, ?, 'S1', 'S2', ?) RETURNING MaterialInOutID"),
                                 {QStringLiteral("Q") + QString::number(event).rightJustified(10, QLatin1Char('0')), unit,
                                  moment, event});
        doc.next();
        docId = doc.value(0);
    }
    const QString movements = QStringLiteral(
        "INSERT INTO BL_TBL_Draw_Detail (%1ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
        "OperationNumber, GoodsSign, POPHappenDate, POPEventID, POPDealWithPersonID, POPServeManID, OutCheckOutID, "
        "ToStorageUnitID, MaterialInOutID) "
        "SELECT %2d.ConsignationID, d.ConsignationDetailID, d.WineMaterialID, d.CabinetID, p.Quantity, 4, ?, ?, 'S1', 'S2', "
        "-1, ?, ? FROM %3 p JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = p.LineID "
        "WHERE p.LineID %4 (SELECT MIN(ConsignationDetailID) FROM BL_TBL_BatchToStockTemp WHERE IP = ?) "
        "ORDER BY p.LineID");
    db::exec(d, movements.arg(QStringLiteral("DrawDetailID, "), QStringLiteral("?, "), picks, QStringLiteral("=")),
             {event, moment, event, unit, docId, kIp, kIp});
    db::exec(d, movements.arg(QString(), QString(), picks, QStringLiteral(">")), {moment, event, unit, docId, kIp, kIp});
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, DrawDetailID, "
                               "WineMaterialID, StorageUnitID, InOutNumber) SELECT ?, ConsignationDetailID, DrawDetailID, "
                               "WineMaterialID, ToStorageUnitID, OperationNumber FROM BL_TBL_Draw_Detail WHERE POPEventID = ? "
                               "ORDER BY DrawDetailID"),
             {docId, event});
    db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE NOT EXISTS (SELECT 1 FROM "
                               "BL_TBL_Consignation_Detail d WHERE d.CabinetID = BL_TBL_ConsignCabinet.CabinetID "
                               "AND d.GoodsSign IN (0, 2))"));
    db::exec(d, QStringLiteral("DELETE FROM BL_TBL_BatchToStockTemp WHERE IP = ?"), {kIp});
    db::exec(d, QStringLiteral("COMMIT"));
}

// The booking's end state as set-based SQL, one transaction.
void setBasedBooking(const QSqlDatabase &d, int unit)
{
    const db::SqlDialect dia = db::dialect(d);
    db::exec(d, dia.begin());
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, "
                               "OperationDatetime, DealWithPerson, ServeManID, Remark, ConsignationID) "
                               "SELECT 'A' || c.ConsignationVoucher, 'A', ?, %1, c.DealWithPerson, c.ServeManID, "
                               "'历史寄存数据补录库存', c.ConsignationID FROM BL_TBL_Consignation c "
                               "WHERE c.MaterialInOutID IS NULL AND EXISTS (SELECT 1 FROM BL_TBL_Consignation_Detail d "
                               "WHERE d.ConsignationID = c.ConsignationID AND d.GoodsSign IN (0, 2) "
                               "AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0) ORDER BY c.ConsignationID")
                        .arg(dia.now()),
             {unit});
    // The planner needs to know the new documents to join them as a set.
    if (db::dialectOf(d) == db::Dialect::Postgres)
        db::exec(d, QStringLiteral("ANALYZE BL_TBL_MaterialInOut"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, WineMaterialID, "
                               "StorageUnitID, InOutNumber) SELECT m.MaterialInOutID, d.ConsignationDetailID, d.WineMaterialID, ?, "
                               "d.OperationNumber + d.DrawNumber + d.StoreNumber FROM BL_TBL_MaterialInOut m "
                               "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = m.ConsignationID "
                               "WHERE m.InOutType = 'A' AND d.GoodsSign IN (0, 2) "
                               "AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0 ORDER BY d.ConsignationDetailID"),
             {unit});
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation AS c SET StorageUnitID = ?, MaterialInOutID = m.MaterialInOutID "
                               "FROM BL_TBL_MaterialInOut m WHERE m.ConsignationID = c.ConsignationID AND m.InOutType = 'A'"),
             {unit});
    db::exec(d, QStringLiteral("COMMIT"));
}

// One run: a fresh venue, its vouchers picked, then `transfer` timed; the
// end state it left in `state`.
template <typename F>
bench::Figure oneTransfer(int vouchers, QStringList *state, F &&transfer)
{
    test::TestDatabase t;
    QString reason;
    if (!t.open(&reason))
        qFatal("%s", qPrintable(reason));
    test::TakeOutFixture f(t.db());
    const QString list = makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), vouchers, 4);
    check(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVouchers, 0, list), "pick");
    const bench::Figure figure = bench::measure(1, [&](int) { transfer(t.db(), f.storage); });
    *state = endState(t.db());
    return figure;
}

// One run: a fresh venue with `deposits` old deposits, then `booking` timed.
template <typename F>
bench::Figure oneBooking(int deposits, QStringList *state, F &&booking)
{
    test::TestDatabase t;
    QString reason;
    if (!t.open(&reason))
        qFatal("%s", qPrintable(reason));
    test::TakeOutFixture f(t.db());
    makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), deposits, 2);
    const bench::Figure figure = bench::measure(1, [&](int) { booking(t.db(), f.storage); });
    *state = endState(t.db());
    return figure;
}

// Runs the program and its anchor `runs` times each, checks that they leave
// the same end state and prints the medians with their ratio.
template <typename Once, typename Program, typename Anchor>
void compare(const QString &what, int runs, Once &&once, Program &&program, Anchor &&anchor)
{
    QList<double> ms, anchorMs;
    quint64 statements = 0, anchorStatements = 0;
    for (int i = 0; i < runs; ++i) {
        // Each goes first in every other run, so neither pays more often for
        // what the server still does after the run before (dropping its
        // database, autovacuum).
        QStringList programState, anchorState;
        bench::Figure a, b;
        if (i % 2 == 0) {
            a = once(&programState, program);
            b = once(&anchorState, anchor);
        } else {
            b = once(&anchorState, anchor);
            a = once(&programState, program);
        }
        checkSameEndState(programState, anchorState, what);
        ms << a.ms;
        anchorMs << b.ms;
        statements = a.statements;
        anchorStatements = b.statements;
    }
    const double m = bench::median(ms), a = bench::median(anchorMs);
    out << QStringLiteral("  %1: %2 ms, %3 statements; set-based anchor (same end state, checked): %4 ms, %5 statements; "
                          "ratio x%6 (median of %7); %8\n")
               .arg(what)
               .arg(m, 0, 'f', 1)
               .arg(statements)
               .arg(a, 0, 'f', 1)
               .arg(anchorStatements)
               .arg(m / a, 0, 'f', 2)
               .arg(runs)
               .arg(bench::loadAverage());
    out.flush();
}

void run(const QString &name, int vouchers, int oldDeposits)
{
    out << name << "\n";
    {
        test::TestDatabase t;
        if (!bench::openOrSkip(t, name, out))
            return;
        test::TakeOutFixture f(t.db());
        const QString list = makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), vouchers, 4);
        report(QStringLiteral("全选 of %1 vouchers").arg(vouchers), bench::measure(1, [&](int) {
                   check(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVouchers, 0, list), "pick");
               }));
    }
    compare(QStringLiteral("transfer of %1 lines").arg(vouchers * 4), kRuns,
            [&](QStringList *state, auto &&work) { return oneTransfer(vouchers, state, work); },
            [](const QSqlDatabase &d, int unit) {
                check(db::BL_HV_BatchToStock(d, {kIp, QStringLiteral("S1"), QStringLiteral("S2"), QString::number(unit), {}}),
                      "transfer");
            },
            setBasedTransfer);
    if (oldDeposits <= 0)
        return;
    compare(QStringLiteral("booking %1 old deposits").arg(oldDeposits), kBookingRuns,
            [&](QStringList *state, auto &&work) { return oneBooking(oldDeposits, state, work); },
            [](const QSqlDatabase &d, int unit) {
                check(db::BL_HV_OldConsignationToStorage(d, QString::number(unit)), "booking");
            },
            setBasedBooking);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int vouchers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int oldDeposits = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    bench::forEachDatabase(out, [&](const QString &name) { run(name, vouchers, oldDeposits); });
    return 0;
}
