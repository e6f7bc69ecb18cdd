// Stock on a big venue, on SQLite and, when DC_TEST_PG_HOST names a server,
// on PostgreSQL: time and SQL statements for taking 5,000 vouchers of
// 4 lines each into a batch ("全选"), for transferring their 20,000 lines,
// and for booking 100,000 old deposits of 2 lines each into stock. Beside
// the transfer, the anchor measured in the same run on a database made the
// same way: the same end state written as set-based SQL in one transaction
// (lines, movements, one stock document with its lines, cabinets freed,
// picks emptied), and the ratio. Median of 5 runs.
//
//   build/bench/bench_stock [vouchers] [old deposits]

#include "BenchSupport.h"

#include "database/deposit/stock/BatchToStock.h"
#include "database/deposit/stock/Stock.h"
#include "support/TakeOutFixture.h"

#include <QCoreApplication>

using namespace dc;

namespace {

QTextStream out(stdout);
const QString kIp = QStringLiteral("10.9.9.9");
constexpr int kRuns = 5;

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

// The transfer's end state as set-based SQL, one transaction.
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
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
                               "OperationNumber, GoodsSign, POPHappenDate, POPEventID, ToStorageUnitID) "
                               "SELECT d.ConsignationID, d.ConsignationDetailID, d.WineMaterialID, d.CabinetID, p.Quantity, 4, "
                               "%1, 1, ? FROM %2 p JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = p.LineID")
                        .arg(dia.now(), picks),
             {unit, kIp});
    QVariant docId;
    {
        QSqlQuery doc = db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, "
                                                   "ToStorageUnitID, OperationDatetime, POPEventID) VALUES ('Q1', 'Q', ?, %1, 1) "
                                                   "RETURNING MaterialInOutID").arg(dia.now()),
                                 {unit});
        doc.next();
        docId = doc.value(0);
    }
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, DrawDetailID, "
                               "WineMaterialID, StorageUnitID, InOutNumber) SELECT ?, ConsignationDetailID, DrawDetailID, "
                               "WineMaterialID, ToStorageUnitID, OperationNumber FROM BL_TBL_Draw_Detail WHERE POPEventID = 1"),
             {docId});
    db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE NOT EXISTS (SELECT 1 FROM "
                               "BL_TBL_Consignation_Detail d WHERE d.CabinetID = BL_TBL_ConsignCabinet.CabinetID "
                               "AND d.GoodsSign IN (0, 2))"));
    db::exec(d, QStringLiteral("DELETE FROM BL_TBL_BatchToStockTemp WHERE IP = ?"), {kIp});
    db::exec(d, QStringLiteral("COMMIT"));
}

// One run: a fresh venue, its vouchers picked, then `transfer` timed.
template <typename F>
bench::Figure oneTransfer(int vouchers, F &&transfer)
{
    test::TestDatabase t;
    QString reason;
    if (!t.open(&reason))
        qFatal("%s", qPrintable(reason));
    test::TakeOutFixture f(t.db());
    const QString list = makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), vouchers, 4);
    check(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVouchers, 0, list), "pick");
    return bench::measure(1, [&](int) { transfer(t.db(), f.storage); });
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
    QList<double> ms, anchorMs;
    quint64 statements = 0, anchorStatements = 0;
    for (int i = 0; i < kRuns; ++i) {
        const bench::Figure a = oneTransfer(vouchers, [](const QSqlDatabase &d, int unit) {
            check(db::BL_HV_BatchToStock(d, {kIp, QStringLiteral("S1"), QStringLiteral("S2"), QString::number(unit), {}}),
                  "transfer");
        });
        const bench::Figure b = oneTransfer(vouchers, setBasedTransfer);
        ms << a.ms;
        anchorMs << b.ms;
        statements = a.statements;
        anchorStatements = b.statements;
    }
    const double m = bench::median(ms), anchor = bench::median(anchorMs);
    out << QStringLiteral("  transfer of %1 lines: %2 ms, %3 statements; set-based: %4 ms, %5 statements; ratio x%6 "
                          "(median of %7); %8\n")
               .arg(vouchers * 4)
               .arg(m, 0, 'f', 1)
               .arg(statements)
               .arg(anchor, 0, 'f', 1)
               .arg(anchorStatements)
               .arg(m / anchor, 0, 'f', 2)
               .arg(kRuns)
               .arg(bench::loadAverage());
    out.flush();
    if (oldDeposits <= 0)
        return;
    test::TestDatabase t;
    if (!bench::openOrSkip(t, name, out))
        return;
    test::TakeOutFixture f(t.db());
    makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), oldDeposits, 2);
    report(QStringLiteral("booking %1 old deposits").arg(oldDeposits), bench::measure(1, [&](int) {
               check(db::BL_HV_OldConsignationToStorage(t.db(), QString::number(f.storage)), "booking");
           }));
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
