#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/login/LoginGlobals.h"
#include "core/printing/DesktopOpen.h"
#include "core/login/Rights.h"
#include "deposit/search/ConsignationSearchQueries.h"
#include "SearchFixture.h"
#include "support/TestDatabase.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;

namespace {

// A goods row by the view's own key.
QString key(const QVariant &kind, const QVariant &source)
{
    return kind.toString() + QLatin1Char(':') + source.toString();
}

QStringList keys(const DataGrid &grid)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << key(grid.fieldValue(r, QStringLiteral("RowKind")), grid.fieldValue(r, QStringLiteral("SourceRowID")));
    return out;
}

// What a new search would list now, in the list's order.
QStringList listedNow()
{
    const BoundSql q = goodsSearchQuery({});
    QSqlQuery rows = db::exec(acnRAZCharge(), q.sql, q.args);
    QStringList out;
    while (rows.next())
        out << key(rows.value(QStringLiteral("RowKind")), rows.value(QStringLiteral("SourceRowID")));
    return out;
}

// What a new search lists now sorted by `field` (written in this test), as
// one statement sorted by the database: nulls first going up, ties by the
// list's own key.
QStringList sortedNow(const QString &field, Qt::SortOrder order)
{
    const QString direction = order == Qt::AscendingOrder ? QStringLiteral("ASC NULLS FIRST") : QStringLiteral("DESC NULLS LAST");
    QSqlQuery rows = db::exec(acnRAZCharge(), QStringLiteral("SELECT RowKind, SourceRowID FROM BL_V_DetailInfo ORDER BY %1 %2, "
                                                             "ConsignationVoucher, ConsignationDetailID, RowKind, SourceRowID")
                                                  .arg(field, direction));
    QStringList out;
    while (rows.next())
        out << key(rows.value(0), rows.value(1));
    return out;
}

// One more deposit, of two lines, by a Chinese name with no phone.
void addDepositWithoutPhone()
{
    ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, ClientName, HappenDate, isqb) "
                               "SELECT 'A9003', '王五', HappenDate, 0 FROM BL_TBL_Consignation WHERE ConsignationVoucher = 'A9002'"));
    for (int i = 0; i < 2; ++i)
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                   "OperationNumber, DrawNumber, StoreNumber, EndDate, GoodsSign) "
                                   "SELECT (SELECT ConsignationID FROM BL_TBL_Consignation WHERE ConsignationVoucher = 'A9003'), "
                                   "WineMaterialID, CabinetID, 1, 0, 0, EndDate, 0 FROM BL_TBL_Consignation_Detail "
                                   "WHERE ConsignationDetailID = (SELECT MIN(ConsignationDetailID) FROM BL_TBL_Consignation_Detail)"));
}

// Staff S1 and S2 on the staff list (S3 is not: its name is empty), and a
// remark on one take-out.
void addStaffAndRemark()
{
    ExecSQLText(QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES ('S1', '01', '王五'), "
                               "('S2', '02', '李雷')"));
    ExecSQLText(QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPDetail = '客人自取' "
                               "WHERE DrawDetailID = (SELECT MIN(DrawDetailID) FROM BL_TBL_Draw_Detail)"));
}

void fetchEveryBatch(DataGrid &grid)
{
    QAbstractItemModel *model = grid.view()->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
}

} // namespace

// The goods search read in batches while another workstation records a
// take-out, on both databases: every batch starts after the last row read,
// and print and export read one consistent list.
class TstSearchBatches : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_messages;

    // The rest of the first voucher's line taken out: its balance row goes
    // and a movement row comes, both among the rows read already.
    void takeOutTheRestOfTheFirstLine()
    {
        const QVariantList line =
            [] {
                QSqlQuery q = db::exec(acnRAZCharge(),
                                       QStringLiteral("SELECT d.ConsignationDetailID, d.ConsignationID, d.WineMaterialID, "
                                                      "d.CabinetID FROM BL_TBL_Consignation_Detail d "
                                                      "JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
                                                      "WHERE c.ConsignationVoucher = 'A%1'"));
                q.next();
                return QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
            }();
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                                   "CabinetID, OperationNumber, GoodsSign, POPHappenDate, POPDealWithPersonID) "
                                   "VALUES (?, ?, ?, ?, 1, 1, '2026-03-07 11:00:00', 'S3')"),
                    {line.at(1), line.at(0), line.at(2), line.at(3)});
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = DrawNumber - 1, GoodsSign = 1 "
                                   "WHERE ConsignationDetailID = ?"),
                    {line.at(0)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([](const QString &) { return true; });
        StaffToExcel = 1;
    }

    void init() { m_messages.clear(); }

    // Scrolling on after the take-out shows no row twice; print and export
    // then hold exactly what a new search lists: the new movement is there
    // and the emptied balance row is gone.
    void takeOutBetweenBatches_data()
    {
        QTest::addColumn<int>("batchesBefore"); // batches read before the take-out
        QTest::newRow("after the first batch") << 1;
        QTest::newRow("after the second batch") << 2;
    }
    void takeOutBetweenBatches()
    {
        QFETCH(int, batchesBefore);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::SearchFixture fixture(t.db());
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号")),
                         GridColumn::make(QStringLiteral("GoodsSignName"), QStringLiteral("状态"))});
        grid.loadInBatches(goodsSearchBatches({}, 2));
        for (int b = 1; b < batchesBefore; ++b)
            grid.view()->model()->fetchMore({});
        const QStringList before = listedNow();
        QCOMPARE(keys(grid), before.mid(0, 2 * batchesBefore));

        takeOutTheRestOfTheFirstLine();
        const QStringList after = listedNow();
        QCOMPARE(after.size(), before.size()); // one row gone, one come: a count alone cannot tell

        fetchEveryBatch(grid);
        const QStringList scrolled = keys(grid);
        QCOMPARE(QSet<QString>(scrolled.begin(), scrolled.end()).size(), scrolled.size());

        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0,
                          m_dir.filePath(QStringLiteral("goods.xlsx")));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(keys(grid), after);
    }

    // A title sort read two rows a batch lists what the database lists
    // sorted in one statement, both ways, for every title that sorts: texts
    // in the database's own order (Chinese names included), ties across
    // batches by the list's key, nulls first going up (a movement's fields
    // on a line's balance row, a staff member not on the staff list). Each
    // reads its batches along the field's index.
    void sortedBatchesListTheDatabasesOrder_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *field : {"ConsignationVoucher", "WineMaterialName", "OperationNumber", "CabinetName", "AreaName",
                                  "GoodsSignName", "EndDate", "ClientName", "ClientTelephone", "DealWithPersonName",
                                  "ServeManName", "POPDealWithPersonName", "POPServeManName", "POPHappenDate", "POPDetail"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void sortedBatchesListTheDatabasesOrder()
    {
        QFETCH(QString, field);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::SearchFixture fixture(t.db());
        addDepositWithoutPhone();
        addStaffAndRemark();
        const GridBatchQuery batches = goodsSearchBatches({}, 2);
        QVERIFY(batches.seeksSortField(field));
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号")),
                         GridColumn::make(field, QStringLiteral("排序"))});
        grid.loadInBatches(batches);
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) { // a first click sorts down
            Q_EMIT grid.view()->horizontalHeader()->sectionClicked(1);
            fetchEveryBatch(grid);
            QCOMPARE(keys(grid), sortedNow(field, order));
        }
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstSearchBatches)
#include "tst_search_batches.moc"
