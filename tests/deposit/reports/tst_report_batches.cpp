#include "core/grid/DataGrid.h"
#include "database/deposit/reports/DepositReports.h"
#include "database/deposit/stock/Stock.h"
#include "database/engine/Dialect.h"
#include "database/engine/Fixed2.h"
#include "database/engine/Sql.h"
#include "database/engine/ServerClock.h"
#include "deposit/reports/ReportQueries.h"
#include "support/ReportFixture.h"
#include "support/ServerMemory.h"
#include "support/VenueFixture.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <numeric>

using namespace dc;
using namespace dc::deposit;
using test::ReportFixture;

namespace {

enum Report { Statement, Balance };

// The row key and the figure of each row, as "line/entry quantity".
template <typename Value>
QStringList rowsOf(qsizetype count, const QString &entry, const QString &figure, Value value)
{
    QStringList out;
    for (qsizetype r = 0; r < count; ++r)
        out << QStringLiteral("%1/%2 %3")
                   .arg(value(r, QStringLiteral("ConsignationDetailID")).toString(), value(r, entry).toString(),
                        Fixed2::fromVariant(value(r, figure)).toString2());
    return out;
}

// The report fixture, with V4 booked later: two rows of one line at one
// moment (out of no unit, into 吧台) that only the entry tells apart.
void fillVenue(const QSqlDatabase &db)
{
    ReportFixture f(db);
    const db::ServerClockPin booking(ReportFixture::at("2024-05-10 12:00:00"));
    QVERIFY(db::BL_HV_OldConsignationToStorage(db, QStringLiteral("7")).ok());
}

// Nulls below every value; numbers by value (PostgreSQL's driver gives
// exact decimals as text).
bool valueBelow(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    bool numberA = false;
    bool numberB = false;
    const double x = a.toDouble(&numberA);
    const double y = b.toDouble(&numberB);
    if (numberA && numberB)
        return x < y;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

const QDateTime kBegin = ReportFixture::at("2024-04-01 08:00:00");
const QDateTime kEnd = ReportFixture::at("2024-06-01 08:00:00");

db::ConsignCirculateQuery statementOfPeriod()
{
    db::ConsignCirculateQuery statement;
    statement.BeginDate = kBegin;
    statement.EndDate = kEnd.addSecs(-1);
    return statement;
}

// `lines` deposits of one line each over the report's period, every other
// one not booked into a storage unit (no stock document), the others
// booked at their own moment, and twice as many take-out documents
// besides: the documents outnumber the lines, so that PostgreSQL hashes
// the lines to join them to their documents.
void fillManyLines(const QSqlDatabase &d, int lines)
{
    const bool pg = db::dialectOf(d) == db::Dialect::Postgres;
    const auto numbers = [pg](int n) {
        if (pg)
            return QStringLiteral("SELECT g FROM generate_series(1, %1) AS s(g)").arg(n);
        return QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) SELECT g FROM s")
            .arg(n);
    };
    const QString text = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    const db::SqlDialect dia = db::dialect(d);
    const QString moment = dia.addDays(dia.expandTokens(QStringLiteral("CAST(? AS {{DATETIME}})")), QStringLiteral("g % 60"));
    const QVariant first = db::dateTimeParam(kBegin.addSecs(3600));
    db::exec(d, dia.begin());
    db::TransactionScope fill(d);
    // The rows meet their references by construction: checking them row by
    // row, most of the fill's time on PostgreSQL, is left out where the
    // server allows it (the deposits' triggers find no movements to key).
    if (pg && db::scalar(d, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool())
        db::exec(d, QStringLiteral("SET LOCAL session_replication_role = replica"));
    test::VenueFixture venue(d);
    const int goods = venue.singleGoods();
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (1, '吧台')"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) VALUES ('B01', ?)"), {venue.area});
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, StorageUnitID, ClientName) "
                               "SELECT 'V' || %1, %2, 1, '张三' FROM (%3) n")
                    .arg(text, moment, numbers(lines)),
             {first});
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, OperationNumber, "
                               "EndDate, GoodsSign, IsInt) "
                               "SELECT c.ConsignationID, ?, (SELECT MAX(CabinetID) FROM BL_TBL_ConsignCabinet), 2, %1, 0, 0 "
                               "FROM BL_TBL_Consignation c")
                    .arg(dia.addDays(QStringLiteral("c.HappenDate"), QStringLiteral("30"))),
             {goods});
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, "
                               "OperationDatetime, ConsignationID) "
                               "SELECT 'A' || c.ConsignationVoucher, 'A', 1, c.HappenDate, c.ConsignationID "
                               "FROM BL_TBL_Consignation c WHERE c.ConsignationID % 2 = 0"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, "
                               "OperationDatetime) SELECT 'F' || %1, 'F', 1, %2 FROM (%3) n")
                    .arg(text, moment, numbers(2 * lines)),
             {first});
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation SET MaterialInOutID = (SELECT a.MaterialInOutID "
                               "FROM BL_TBL_MaterialInOut a WHERE a.ConsignationID = BL_TBL_Consignation.ConsignationID "
                               "AND a.InOutType = 'A')"));
    fill.commit();
    if (pg)
        db::exec(d, QStringLiteral("ANALYZE"));
}

} // namespace

// The statement of goods movements and the balance report read in batches,
// on both databases: every row once, in the order of the report read whole,
// and footers that sum the whole report before every row is read.
class TstReportBatches : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchesReadTheWholeReport_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("batchSize");
        QTest::newRow("statement, one row a batch") << int(Statement) << 1;
        QTest::newRow("statement, three rows a batch") << int(Statement) << 3;
        QTest::newRow("balance, one row a batch") << int(Balance) << 1;
        QTest::newRow("balance, three rows a batch") << int(Balance) << 3;
    }
    void batchesReadTheWholeReport()
    {
        QFETCH(int, report);
        QFETCH(int, batchSize);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const db::ServerClockPin pin(ReportFixture::at("2024-06-20 12:00:00"));
        fillVenue(t.db());
        const QDateTime begin = kBegin;
        const QDateTime end = kEnd;
        const db::ConsignCirculateQuery statement = statementOfPeriod();
        const bool isStatement = report == Statement;
        const db::ProcResult whole = isStatement ? db::BL_HV_GetConsignCirculate(t.db(), statement)
                                                 : db::BL_HV_ResidualCONSIGNATION(t.db(), begin, end);
        QVERIFY2(whole.ok(), qPrintable(whole.ErrorMessage));
        const QString entry = isStatement ? QStringLiteral("EntryKey") : QStringLiteral("DrawKey");
        const QString figure = isStatement ? QStringLiteral("InOutNumber") : QStringLiteral("ResidualNum");
        const QStringList expected = rowsOf(whole.rows.size(), entry, figure, [&](qsizetype r, const QString &field) {
            return whole.rows.record(r).value(field);
        });
        Fixed2 total;
        for (const QSqlRecord &row : whole.rows)
            total += Fixed2::fromVariant(row.value(figure));
        QVERIFY(expected.size() > 2 * batchSize);

        DataGrid grid;
        GridColumn sum = GridColumn::make(figure, QStringLiteral("数量"));
        sum.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({GridColumn::make(QStringLiteral("ConsignationDetailID"), QStringLiteral("行")), sum});
        grid.setFooterRowCount(1);
        grid.setFieldKind(figure, FieldKind::Number);
        grid.loadInBatches(isStatement ? circulationBatches(statement, batchSize) : residualBatches(begin, end, batchSize));
        QCOMPARE(grid.rowCount(), batchSize);
        QCOMPARE(grid.footerText(0, 1), total.toString2());
        QAbstractItemModel *model = grid.view()->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QCOMPARE(rowsOf(grid.rowCount(), entry, figure, [&](qsizetype r, const QString &field) {
                     return grid.fieldValue(int(r), field);
                 }),
                 expected);
        QCOMPARE(grid.footerText(0, 1), total.toString2());
    }

    // The balance report of a venue with many lines not booked into a unit,
    // read as the grid reads it (its batches as the view scrolls, then whole
    // for print or export), with little sort and hash memory for the
    // reader's session on a server that plans without parallel workers:
    // every row, once, in the report's order, in bounded memory of the
    // reader's server process. (Joined to their stock documents by a null
    // key, such lines all fall into one batch of the lines' hash, and the
    // hash doubles its batches to the tens of thousands, each with a file
    // buffer work_mem does not count.) Its batches are of 20,000 rows, as
    // many as a whole read's statements once read of the report.
    void balanceReadWholeStaysInBoundedServerMemory()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const db::ServerClockPin pin(ReportFixture::at("2024-06-20 12:00:00"));
        constexpr int kLines = 50000;
        fillManyLines(t.db(), kLines);
        const db::ProcResult whole = db::BL_HV_ResidualCONSIGNATION(t.db(), kBegin, kEnd);
        QVERIFY2(whole.ok(), qPrintable(whole.ErrorMessage));
        QCOMPARE(whole.rows.size(), kLines);
        const auto keyOf = [](const QVariant &voucher, const QVariant &line) {
            return voucher.toString() + QLatin1Char('/') + line.toString();
        };
        QStringList expected;
        for (const QSqlRecord &row : whole.rows)
            expected << keyOf(row.value(QStringLiteral("ConsignationVoucher")), row.value(QStringLiteral("ConsignationDetailID")));

        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("单号"))});
        qint64 backend = 0;
        grid.runRead({}, [&](const QSqlDatabase &db, db::ReadJob &) {
            if (db::dialectOf(db) != db::Dialect::Postgres)
                return;
            backend = db::scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            // Little sort and hash memory, no parallel workers, and no
            // compiling of statements (the compiler's own tens of MB are not
            // what is measured).
            db::exec(db, QStringLiteral("SET work_mem = '1MB'; SET max_parallel_workers_per_gather = 0; SET jit = off"));
        });
        grid.loadInBatches(residualBatches(kBegin, kEnd, 20000));
        grid.view()->model()->fetchMore({});
        QCOMPARE(grid.rowCount(), 40000);
        QVERIFY(grid.loadAllRows());
        QStringList shown;
        for (int r = 0; r < grid.rowCount(); ++r)
            shown << keyOf(grid.fieldValue(r, QStringLiteral("ConsignationVoucher")),
                           grid.fieldValue(r, QStringLiteral("ConsignationDetailID")));
        QCOMPARE(shown, expected);
        if (!backend)
            return;
        const qint64 ownKb = test::serverPeakOwnKb(backend);
        if (ownKb < 0)
            QSKIP("the server's process is not on this machine: its memory cannot be read");
        QVERIFY2(ownKb < 64 * 1024, qPrintable(QStringLiteral("the reader's server process held %1 MB").arg(ownKb / 1024)));
    }

    // Title clicks on worked-out fields list the whole report in their
    // order, across batches: nulls below every value, ties in the report's
    // own order, both ways, the first rows as one statement sorting the
    // whole report lists them. The first click keeps the report's rows:
    // a later click on another title, and print or export after it, read
    // those (a change made since shows in none of them), and a new search
    // reads the report anew.
    void titleClicksListTheWholeReport_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("statement") << int(Statement) << QStringLiteral("ToStorageName") << QStringLiteral("InOutNumber");
        QTest::newRow("balance") << int(Balance) << QStringLiteral("ResidualNum") << QStringLiteral("POPHappenDate");
        QTest::newRow("balance, days left") << int(Balance) << QStringLiteral("ResidualTime") << QStringLiteral("StorageName");
    }
    void titleClicksListTheWholeReport()
    {
        QFETCH(int, report);
        QFETCH(QString, first);
        QFETCH(QString, second);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const db::ServerClockPin pin(ReportFixture::at("2024-06-20 12:00:00"));
        fillVenue(t.db());
        const bool isStatement = report == Statement;
        const db::ProcResult whole = isStatement ? db::BL_HV_GetConsignCirculate(t.db(), statementOfPeriod())
                                                 : db::BL_HV_ResidualCONSIGNATION(t.db(), kBegin, kEnd);
        QVERIFY2(whole.ok(), qPrintable(whole.ErrorMessage));
        const QString entry = isStatement ? QStringLiteral("EntryKey") : QStringLiteral("DrawKey");
        const QString figure = isStatement ? QStringLiteral("InOutNumber") : QStringLiteral("ResidualNum");
        // The whole report, in its own order (its keys), sorted by a field.
        const auto sortedBy = [&](const QString &field, bool down) {
            QList<qsizetype> order(whole.rows.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                const QVariant va = whole.rows.record(a).value(field);
                const QVariant vb = whole.rows.record(b).value(field);
                return down ? valueBelow(vb, va) : valueBelow(va, vb);
            });
            return rowsOf(order.size(), entry, figure, [&](qsizetype r, const QString &f) {
                return whole.rows.record(order.at(r)).value(f);
            });
        };
        const auto shown = [&](const DataGrid &grid) {
            return rowsOf(grid.rowCount(), entry, figure, [&](qsizetype r, const QString &f) {
                return grid.fieldValue(int(r), f);
            });
        };
        QSet<QString> clients;
        for (const QSqlRecord &row : whole.rows)
            clients << row.value(QStringLiteral("ClientName")).toString();

        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("ConsignationDetailID"), QStringLiteral("行")),
                         GridColumn::make(figure, QStringLiteral("数量")), GridColumn::make(first, first),
                         GridColumn::make(second, second), GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("客户"))});
        const auto load = [&] {
            grid.loadInBatches(isStatement ? circulationBatches(statementOfPeriod(), 3) : residualBatches(kBegin, kEnd, 3));
        };
        load();
        QVERIFY(grid.isBatched());
        QAbstractItemModel *model = grid.view()->model();
        const auto readOn = [&] {
            while (model->canFetchMore({}))
                model->fetchMore({});
        };
        const auto clientsShown = [&] {
            QSet<QString> names;
            for (int r = 0; r < grid.rowCount(); ++r)
                names << grid.fieldValue(r, QStringLiteral("ClientName")).toString();
            return names;
        };

        grid.sortByColumn(2);
        QCOMPARE(shown(grid), sortedBy(first, true).mid(0, 3));
        readOn();
        QCOMPARE(shown(grid), sortedBy(first, true));
        // Changed after the rows were kept.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_Consignation SET ClientName = ?"), {QStringLiteral("改名")});
        grid.sortByColumn(2);
        readOn();
        QCOMPARE(shown(grid), sortedBy(first, false));
        grid.sortByColumn(3);
        QCOMPARE(shown(grid), sortedBy(second, true).mid(0, 3));
        QVERIFY(grid.loadAllRows());
        QCOMPARE(shown(grid), sortedBy(second, true));
        QCOMPARE(clientsShown(), clients);

        load(); // keeps the order, reads the report anew
        readOn();
        QCOMPARE(shown(grid), sortedBy(second, true));
        QCOMPARE(clientsShown(), QSet<QString>{QStringLiteral("改名")});
    }
};

QTEST_MAIN(TstReportBatches)
#include "tst_report_batches.moc"
