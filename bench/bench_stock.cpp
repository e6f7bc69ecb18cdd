// Stock on a big venue, on SQLite and, when DC_TEST_PG_HOST names a server,
// on PostgreSQL: time and SQL statements for taking 5,000 vouchers of
// 4 lines each into a batch ("全选"), for transferring them, and for booking
// 100,000 old deposits of 2 lines each into stock.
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

// `deposits` deposits with `linesEach` lines of 2 each, made a day ago.
QString makeDeposits(const QSqlDatabase &d, const test::TakeOutFixture &f, int cabinet, int deposits, int linesEach)
{
    const bool pg = db::dialectOf(d) == db::Dialect::Postgres;
    const QString text = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
                               "SELECT 'B' || %1, ?, '基准' FROM (%2) n")
                    .arg(text, bench::numbers(d, deposits)),
             {db::dateTimeParam(f.serverNow().addDays(-1))});
    for (int l = 0; l < linesEach; ++l)
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                   "OperationNumber, EndDate) SELECT ConsignationID, ?, ?, 2, ? FROM BL_TBL_Consignation"),
                 {f.material, cabinet, db::dateTimeParam(f.serverNow().addDays(30))});
    // A venue's tables have statistics (autovacuum keeps them).
    if (pg)
        db::exec(d, QStringLiteral("ANALYZE"));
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

void report(const char *label, const bench::Figure &f)
{
    out << "  " << label << ": " << QString::number(f.ms, 'f', 1) << " ms, " << f.statements << " statements\n";
    out.flush();
}

void run(const char *name, int vouchers, int oldDeposits)
{
    out << name << "\n";
    {
        test::TestDatabase t;
        if (!bench::openOrSkip(t, QString::fromLatin1(name), out))
            return;
        test::TakeOutFixture f(t.db());
        const QString list = makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), vouchers, 4);
        report(qPrintable(QStringLiteral("全选 of %1 vouchers").arg(vouchers)), bench::measure(1, [&](int) {
                   check(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVouchers, 0, list), "pick");
               }));
        report("transfer of their lines", bench::measure(1, [&](int) {
                   check(db::BL_HV_BatchToStock(t.db(), {kIp, QStringLiteral("S1"), QStringLiteral("S2"),
                                                         QString::number(f.storage), {}}),
                         "transfer");
               }));
    }
    {
        test::TestDatabase t;
        if (!bench::openOrSkip(t, QString::fromLatin1(name), out))
            return;
        test::TakeOutFixture f(t.db());
        makeDeposits(t.db(), f, f.cabinet(QStringLiteral("B01")), oldDeposits, 2);
        report(qPrintable(QStringLiteral("booking %1 old deposits").arg(oldDeposits)), bench::measure(1, [&](int) {
                   check(db::BL_HV_OldConsignationToStorage(t.db(), QString::number(f.storage)), "booking");
               }));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int vouchers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int oldDeposits = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    qputenv("DC_TEST_DB", "sqlite");
    run("SQLite", vouchers, oldDeposits);
    if (!qEnvironmentVariable("DC_TEST_PG_HOST").isEmpty()) {
        qputenv("DC_TEST_DB", "pg");
        run("PostgreSQL", vouchers, oldDeposits);
    }
    return 0;
}
