#include "core/grid/DataGrid.h"
#include "database/deposit/reports/DepositReports.h"
#include "database/deposit/stock/Stock.h"
#include "database/engine/Fixed2.h"
#include "database/engine/ServerClock.h"
#include "deposit/reports/ReportQueries.h"
#include "support/ReportFixture.h"
#include "support/TestDatabase.h"

#include <QTableView>
#include <QtTest>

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
        ReportFixture f(t.db());
        {
            // V4 booked later: two rows of one line at one moment (out of no
            // unit, into 吧台) that only the entry tells apart.
            const db::ServerClockPin booking(ReportFixture::at("2024-05-10 12:00:00"));
            QVERIFY(db::BL_HV_OldConsignationToStorage(t.db(), QStringLiteral("7")).ok());
        }
        const QDateTime begin = ReportFixture::at("2024-04-01 08:00:00");
        const QDateTime end = ReportFixture::at("2024-06-01 08:00:00");
        db::ConsignCirculateQuery statement;
        statement.BeginDate = begin;
        statement.EndDate = end.addSecs(-1);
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
};

QTEST_MAIN(TstReportBatches)
#include "tst_report_batches.moc"
