// Registering a deposit of 10 lines, on SQLite and, when DC_TEST_PG_HOST
// names a server, on PostgreSQL: the time per deposit and the number of SQL
// statements, once with one pending-line procedure call per line and once
// with the lines saved as one batch (one INSERT of ten rows), as the
// registration window does. The database holds 20,000 deposits already.
// Beside each figure: the same statements run raw on the same kind of
// connection, on a database set up the same way (the baseline), and the ratio.
//
//   build/bench/bench_registration [deposits]

#include "BenchSupport.h"
#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace dc;

namespace {

QTextStream out(stdout);
const QString kIp = QStringLiteral("10.9.9.9");

void history(const QSqlDatabase &d, int deposits)
{
    const bool pg = db::dialectOf(d) == db::Dialect::Postgres;
    const QString numbers = pg ? QStringLiteral("SELECT g FROM generate_series(1, %1) AS s(g)").arg(deposits)
                               : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                                                "SELECT g FROM s").arg(deposits);
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) SELECT 'H' || %1, %2 FROM (%3) n")
                    .arg(cat, db::dialect(d).now(), numbers));
}

struct Figures {
    double msPerDeposit = 0;
    double statementsPerDeposit = 0;
};

Figures run(const QSqlDatabase &d, const QList<db::PendingLine> &lines, int deposits, bool batch)
{
    QElapsedTimer timer;
    const quint64 before = db::statementsRun();
    timer.start();
    for (int n = 0; n < deposits; ++n) {
        if (batch) {
            if (!db::SavePendingLines(d, kIp, lines).ok())
                qFatal("pending lines refused");
        } else {
            db::exec(d, QStringLiteral("DELETE FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {kIp});
            for (const db::PendingLine &l : lines)
                if (!db::BL_HV_TempRegisterConsignationO_Ins(d, kIp, l).ok())
                    qFatal("pending line refused");
        }
        db::ConsignationInput in;
        in.ip = kIp;
        in.voucher = db::NextConsignationVoucher(d).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        in.clientName = QStringLiteral("基准");
        if (!db::BL_HV_Consignation(d, in).ok())
            qFatal("deposit refused");
    }
    return {double(timer.nsecsElapsed()) / 1e6 / deposits, double(db::statementsRun() - before) / deposits};
}

// The venue of the benchmark: goods, cabinets, history; the lines of a deposit.
QList<db::PendingLine> setUp(const QSqlDatabase &d)
{
    test::DepositFixture f(d);
    history(d, 20000);
    QList<db::PendingLine> lines;
    const QDateTime end = f.serverNow().addDays(30);
    for (int i = 0; i < 10; ++i)
        lines << db::PendingLine{f.cabinet(QStringLiteral("C%1").arg(i)), f.goods(QStringLiteral("M%1").arg(i), QStringLiteral("酒")),
                                 Fixed2::fromWhole(i + 1), end, QStringLiteral("整瓶"), {}};
    return lines;
}

void measureDeposits(const char *name, int deposits)
{
    Figures each, batch;
    QList<db::BoundSql> eachStatements, batchStatements;
    {
        test::TestDatabase t;
        if (!bench::openOrSkip(t, QString::fromLatin1(name), out))
            return;
        const QList<db::PendingLine> lines = setUp(t.db());
        {
            db::StatementRecorder recorder;
            each = run(t.db(), lines, deposits, false);
            eachStatements = recorder.statements;
        }
        db::StatementRecorder recorder;
        batch = run(t.db(), lines, deposits, true);
        batchStatements = recorder.statements;
    }
    // The same statements again, raw, on a database set up the same way (the
    // keys and numbers they carry are then the same).
    double rawEach = 0, rawBatch = 0;
    {
        test::TestDatabase t;
        QString reason;
        if (!t.open(&reason))
            qFatal("%s", qPrintable(reason));
        setUp(t.db());
        rawEach = bench::runRaw(t.db(), eachStatements) / deposits;
        rawBatch = bench::runRaw(t.db(), batchStatements) / deposits;
    }
    out << name << ", 10-line deposit, mean of " << deposits << ":\n"
        << QStringLiteral("  one call per line: %1 ms, %2 statements (%3)\n")
               .arg(each.msPerDeposit, 0, 'f', 2).arg(each.statementsPerDeposit).arg(bench::besideRaw(each.msPerDeposit, rawEach))
        << QStringLiteral("  lines as one batch: %1 ms, %2 statements (%3)\n")
               .arg(batch.msPerDeposit, 0, 'f', 2).arg(batch.statementsPerDeposit).arg(bench::besideRaw(batch.msPerDeposit, rawBatch));
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int deposits = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    qputenv("DC_TEST_DB", "sqlite");
    measureDeposits("SQLite", deposits);
    if (!qEnvironmentVariableIsEmpty("DC_TEST_PG_HOST")) {
        qputenv("DC_TEST_DB", "pg");
        measureDeposits("PostgreSQL", deposits);
    }
    return 0;
}
