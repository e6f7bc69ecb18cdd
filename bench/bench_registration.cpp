// Registering a deposit of 10 lines as the registration window does (one
// procedure call with the lines, which numbers the deposit, then the next
// voucher number proposed for the window to show), on SQLite and, when DC_TEST_PG_HOST names a server, on
// PostgreSQL: the time and the SQL statements per deposit. Beside it the
// anchor measured in the same run on the same database: the minimal
// transaction of the same deposit (BEGIN, the header, its lines in one
// INSERT, the cabinets marked in use, COMMIT), and the ratio. The database
// holds 20,000 deposits already. Median of 5 runs.
//
//   build/bench/bench_registration [deposits per run]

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
constexpr int kRuns = 5;

void history(const QSqlDatabase &d, int deposits)
{
    const QString cat = db::dialectOf(d) == db::Dialect::Postgres ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) SELECT 'H' || %1, %2 FROM (%3) n")
                    .arg(cat, db::dialect(d).now(), bench::numbers(d, deposits)));
}

// Milliseconds per deposit and statements per deposit of `deposits` made by `one(n)`.
template <typename F>
std::pair<double, double> perDeposit(int deposits, F &&one)
{
    QElapsedTimer timer;
    const quint64 before = db::statementsRun();
    timer.start();
    for (int n = 0; n < deposits; ++n)
        one(n);
    return {double(timer.nsecsElapsed()) / 1e6 / deposits, double(db::statementsRun() - before) / deposits};
}

void measure(const char *name, int deposits)
{
    test::TestDatabase t;
    if (!bench::openOrSkip(t, QString::fromLatin1(name), out))
        return;
    const QSqlDatabase d = t.db();
    test::DepositFixture f(d);
    history(d, 20000);
    QList<db::PendingLine> lines;
    const QDateTime end = f.serverNow().addDays(30);
    for (int i = 0; i < 10; ++i)
        lines << db::PendingLine{f.cabinet(QStringLiteral("C%1").arg(i)), f.goods(QStringLiteral("M%1").arg(i), QStringLiteral("酒")),
                                 Fixed2::fromWhole(i + 1), end, QStringLiteral("整瓶"), {}};
    QVariantList cabinets;
    for (const db::PendingLine &l : lines)
        cabinets << l.cabinetId;

    const auto registration = [&](int) {
        db::ConsignationInput in;
        in.ip = kIp;
        in.clientName = QStringLiteral("基准");
        const db::ProcResult r = db::RegisterDeposit(d, in, lines);
        if (!r.ok())
            qFatal("deposit refused: %s", qPrintable(r.ErrorMessage));
        db::NextConsignationVoucher(d);
    };
    int minimalCount = 0;
    const auto minimal = [&](int) {
        db::exec(d, db::dialect(d).begin());
        QVariant id;
        {
            QSqlQuery h = db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, "
                                                     "ClientName) VALUES (?, %1, ?) RETURNING ConsignationID")
                                          .arg(db::dialect(d).now()),
                                   {QStringLiteral("M%1").arg(++minimalCount), QStringLiteral("基准")});
            h.next();
            id = h.value(0);
        }
        QVariantList args;
        for (const db::PendingLine &l : lines)
            args << id << l.wineMaterialId << l.cabinetId << l.quantity.toParam() << db::dateTimeParam(l.endDate)
                 << l.detailType;
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                   "OperationNumber, EndDate, DetailType) VALUES %1")
                        .arg(db::placeholders(lines.size(), QStringLiteral("(?, ?, ?, ?, ?, ?)"))),
                 args);
        db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 2 WHERE CabinetState = 1 AND CabinetID IN (%1)")
                        .arg(db::placeholders(cabinets.size())),
                 cabinets);
        db::exec(d, QStringLiteral("COMMIT"));
    };
    QList<double> ms, minimalMs;
    double statements = 0, minimalStatements = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto [a, as] = perDeposit(deposits, registration);
        const auto [b, bs] = perDeposit(deposits, minimal);
        ms << a;
        minimalMs << b;
        statements = as;
        minimalStatements = bs;
    }
    const double m = bench::median(ms), anchor = bench::median(minimalMs);
    out << name << ", 10-line deposit, " << deposits << " per run, median of " << kRuns << ":\n"
        << QStringLiteral("  registration: %1 ms, %2 statements; minimal transaction: %3 ms, %4 statements; ratio x%5; %6\n")
               .arg(m, 0, 'f', 2)
               .arg(statements)
               .arg(anchor, 0, 'f', 2)
               .arg(minimalStatements)
               .arg(m / anchor, 0, 'f', 2)
               .arg(bench::loadAverage());
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int deposits = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    bench::forEachDatabase(out, [&](const QString &name) { measure(qPrintable(name), deposits); });
    return 0;
}
