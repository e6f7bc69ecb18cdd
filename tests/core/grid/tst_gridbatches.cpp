#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/login/Rights.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/Dialect.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"
#include "support/XlsxEntry.h"

#include <QHeaderView>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <utility>

using namespace dc;

namespace {

// Rows 1..n: Name "n01".., Grp a few repeated values and some nulls.
void fillTable(int n)
{
    ExecSQLText(QStringLiteral("DELETE FROM t_batch"));
    for (int id = 1; id <= n; ++id)
        ExecSQLText(QStringLiteral("INSERT INTO t_batch VALUES (?, ?, ?)"),
                    {id, QStringLiteral("n%1").arg(id, 2, 10, QLatin1Char('0')),
                     id % 4 == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(id % 3)});
}

// The rows with ID > 0; `inParts`: read as the union of the odd and the even
// IDs, each part in order on its own; `seeking`: a sort on Name or Grp reads
// on from the last row read instead of keeping a sorted copy.
GridBatchQuery batches(int size, bool inParts = false, bool seeking = false)
{
    GridBatchQuery q{QStringLiteral("SELECT ID, Name, Grp FROM t_batch WHERE ID > ?"), {0}, {QStringLiteral("ID")}, size};
    if (seeking) {
        q.seekableSortFields = {QStringLiteral("name"), QStringLiteral("GRP")}; // as the database names them, any case
        q.rowKeyField = QStringLiteral("ID");
    }
    if (inParts)
        for (const int odd : {1, 0})
            q.parts << db::BoundSql{QStringLiteral("SELECT ID, Name, Grp FROM t_batch WHERE ID > ? AND ID % 2 = ?"), {0, odd}};
    return q;
}

// The sorted copies a grid keeps on its own connection.
int keptTables(DataGrid &grid)
{
    int tables = -1;
    grid.runRead({}, [&tables](const QSqlDatabase &db, db::ReadJob &) {
        const bool pg = db::dialectOf(db) == db::Dialect::Postgres;
        tables = db::scalar(db,
                            pg ? QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tablename LIKE ? AND schemaname = "
                                                "(SELECT nspname FROM pg_namespace WHERE oid = pg_my_temp_schema())")
                               : QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'table' AND name LIKE ?"),
                            {QStringLiteral("dc_kept_rows%")})
                     .toInt();
    });
    return tables;
}

QList<int> ids(const DataGrid &grid)
{
    QList<int> out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.fieldValue(r, QStringLiteral("ID")).toInt();
    return out;
}

// The next batch, as the view asks for it when its last row shows.
void nextBatch(DataGrid &grid)
{
    grid.view()->model()->fetchMore({});
}

// Scrolls to the end as the operator would; the view asks for the next batch.
void scrollToEnd(DataGrid &grid)
{
    QCoreApplication::processEvents(); // the scroll bar takes in the rows read last
    QScrollBar *bar = grid.view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
}

} // namespace

// A grid reading a large result batch by batch, on both databases.
class TstGridBatches : public QObject {
    Q_OBJECT
    test::SessionScope m_session; // the export right
    test::TestDatabase m_db;
    QTemporaryDir m_dir;
    QStringList m_messages;

    void showGrid(DataGrid &grid)
    {
        grid.setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")),
                         GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称")),
                         GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组"))});
        grid.resize(400, 120); // room for a few rows: scrolling reaches the end of a batch
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

    // What one batch runs: its statement; on PostgreSQL inside a read-only
    // transaction of its own (opened with its plan setting, then committed).
    quint64 statementsABatch() const { return m_db.isPostgres() ? 3 : 1; }

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        ExecSQLText(QStringLiteral("CREATE TABLE t_batch (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Grp INTEGER)"));
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([](const QString &) { return true; });
        StaffToExcel = 1;
    }

    void init() { m_messages.clear(); }

    // The rows arrive in key order, one statement per batch, as the view
    // scrolls; a result that fits in one batch is an ordinary grid.
    void rowsArriveAsTheViewScrolls_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("seen"); // rows held after loading, then after each scroll
        QTest::newRow("three batches") << 10 << QList<int>{4, 8, 10, 10};
        QTest::newRow("an exact multiple") << 8 << QList<int>{4, 8, 8};
        QTest::newRow("one short batch") << 3 << QList<int>{3};
        QTest::newRow("empty") << 0 << QList<int>{0};
    }
    void rowsArriveAsTheViewScrolls()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, seen);
        fillTable(rows);
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches(batches(4));
        QCOMPARE(grid.isBatched(), rows >= 4);
        QCOMPARE(grid.rowCount(), seen.first());
        for (int i = 1; i < seen.size(); ++i) {
            const bool more = grid.view()->model()->canFetchMore({});
            const quint64 before = db::statementsRun();
            scrollToEnd(grid);
            QCOMPARE(grid.rowCount(), seen.at(i));
            QCOMPARE(db::statementsRun() - before, more ? statementsABatch() : 0); // a batch is one statement
        }
        QList<int> expected;
        for (int id = 1; id <= rows; ++id)
            expected << id;
        QCOMPARE(ids(grid), expected);
        QVERIFY(!grid.view()->model()->canFetchMore({}));
        QVERIFY(m_messages.isEmpty());
    }

    // A title click reads the rows again in that order from the database:
    // descending with nulls last, then ascending with nulls first, ties in
    // key order, whatever has been scrolled through; a new search keeps it.
    // A result read in parts comes in the same order, and so do batches that
    // seek the sort field, with no sorted copy kept. A batch of a sorted copy
    // is one statement.
    void titleClickSortsOnTheServer_data()
    {
        QTest::addColumn<bool>("inParts");
        QTest::addColumn<bool>("seeking");
        QTest::newRow("one statement") << false << false;
        QTest::newRow("in parts") << true << false;
        QTest::newRow("seeking") << false << true;
        QTest::newRow("seeking in parts") << true << true;
    }
    void titleClickSortsOnTheServer()
    {
        QFETCH(bool, inParts);
        QFETCH(bool, seeking);
        fillTable(10);
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches(batches(4, inParts, seeking));
        QCOMPARE(ids(grid), (QList<int>{1, 2, 3, 4}));
        nextBatch(grid);
        QCOMPARE(grid.rowCount(), 8);

        Q_EMIT grid.view()->horizontalHeader()->sectionClicked(2); // 组
        QCOMPARE(grid.columns().at(2).marker, SortMarker::Descending);
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(keptTables(grid), seeking ? 0 : 1);
        for (int b = 0; b < 2; ++b) {
            const quint64 before = db::statementsRun();
            nextBatch(grid);
            // Reading on past the first rows indexes the copy in this order, once.
            if (!seeking)
                QCOMPARE(db::statementsRun() - before, statementsABatch() + (b == 0 ? 1 : 0));
        }
        // Grp: 1->1 2->2 3->0 4->null 5->2 6->0 7->1 8->null 9->0 10->1
        QCOMPARE(ids(grid), (QList<int>{2, 5, 1, 7, 10, 3, 6, 9, 4, 8}));

        Q_EMIT grid.view()->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid.columns().at(2).marker, SortMarker::Ascending);
        nextBatch(grid);
        nextBatch(grid);
        QCOMPARE(ids(grid), (QList<int>{4, 8, 3, 6, 9, 1, 7, 10, 2, 5}));

        grid.loadInBatches(batches(4, inParts, seeking));
        QCOMPARE(ids(grid), (QList<int>{4, 8, 3, 6}));
        QVERIFY(m_messages.isEmpty());
    }

    // A seekable field declared never null: batches in parts list what one
    // statement sorted by the database lists, both ways, ties across batches
    // by the key.
    void notNullFieldSeeksWithoutNulls()
    {
        fillTable(10);
        ExecSQLText(QStringLiteral("UPDATE t_batch SET Name = 'n0' || CAST(ID % 3 AS VARCHAR(1))"));
        DataGrid grid;
        showGrid(grid);
        GridBatchQuery query = batches(4, true, true);
        query.notNullSortFields = {QStringLiteral("NAME")};
        grid.loadInBatches(query);
        for (const auto &[order, direction] : {std::pair{SortMarker::Descending, "DESC"}, std::pair{SortMarker::Ascending, "ASC"}}) {
            Q_EMIT grid.view()->horizontalHeader()->sectionClicked(1); // 名称
            QCOMPARE(grid.columns().at(1).marker, order);
            nextBatch(grid);
            nextBatch(grid);
            QList<int> sorted;
            QSqlQuery rows = db::exec(m_db.db(), QStringLiteral("SELECT ID FROM t_batch ORDER BY Name %1, ID")
                                                          .arg(QLatin1String(direction)));
            while (rows.next())
                sorted << rows.value(0).toInt();
            QCOMPARE(ids(grid), sorted);
        }
        QCOMPARE(keptTables(grid), 0);
        QVERIFY(m_messages.isEmpty());
    }

    // The copy holds the rows the list's statement reads with its values
    // bound, whatever their kinds: a "?" in quoted text is text, not a value.
    void keptCopyBindsTheListsValues()
    {
        fillTable(10);
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches({QStringLiteral("SELECT ID, Name, Grp, '?' AS Mark FROM t_batch "
                                           "WHERE ID > ? AND Name <> ? AND Name LIKE ?"),
                            {2, QStringLiteral("n05"), QStringLiteral("n%")},
                            {QStringLiteral("ID")},
                            4});
        Q_EMIT grid.view()->horizontalHeader()->sectionClicked(1); // 名称, descending
        nextBatch(grid);
        QCOMPARE(ids(grid), (QList<int>{10, 9, 8, 7, 6, 4, 3}));
        QCOMPARE(grid.fieldValue(0, QStringLiteral("Mark")).toString(), QStringLiteral("?"));
        QVERIFY(m_messages.isEmpty());
    }

    // PostgreSQL keeps a prepared statement past the transaction that made
    // it: a copy cancelled while its statement was prepared under the kept
    // table's name leaves that name taken, and the next copy must not fail
    // on it.
    void keptCopyOutlivesAStatementLeftPrepared()
    {
        if (!m_db.isPostgres())
            QSKIP("PostgreSQL copies through a prepared statement");
        fillTable(5);
        const db::KeptTable kept{QStringLiteral("dc_kept_left_prepared")};
        db::exec(m_db.db(), QStringLiteral("PREPARE dc_kept_left_prepared AS SELECT 1"));
        const db::BoundSql copy = kept.copyAll(m_db.db(), {QStringLiteral("SELECT ID, Name FROM t_batch WHERE ID > ?"), {2}});
        QSqlQuery copied = db::exec(m_db.db(), copy.sql, copy.args);
        QVERIFY(copied.next());
        QCOMPARE(copied.value(0).toLongLong(), 3);
        db::exec(m_db.db(), kept.drop());
    }

    // A title sort reads the whole result once, into a copy the batches then
    // read on from: rows recorded or removed meanwhile by another workstation
    // neither shift nor repeat rows of that order; a new search reads them
    // into a copy that replaces the old one.
    void sortedBatchesReadOneKeptOrder()
    {
        fillTable(10);
        {
            DataGrid grid;
            showGrid(grid);
            grid.loadInBatches(batches(4));
            Q_EMIT grid.view()->horizontalHeader()->sectionClicked(1); // 名称, descending
            QCOMPARE(ids(grid), (QList<int>{10, 9, 8, 7}));
            ExecSQLText(QStringLiteral("INSERT INTO t_batch VALUES (11, 'n99', 1)")); // would come first
            ExecSQLText(QStringLiteral("DELETE FROM t_batch WHERE ID IN (5, 9)"));    // one unread, one read
            nextBatch(grid); // indexes the copy in this order
            const quint64 before = db::statementsRun();
            nextBatch(grid);
            QCOMPARE(db::statementsRun() - before, statementsABatch()); // a batch is one statement
            QCOMPARE(ids(grid), (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));

            grid.loadInBatches(batches(4)); // a new search, in the same order
            QCOMPARE(ids(grid), (QList<int>{11, 10, 8, 7}));
            QCOMPARE(keptTables(grid), 1);
        }
        QVERIFY(m_messages.isEmpty());
    }

    // A list newest first reads its keys down. While rows remain unread
    // the footers count and sum the whole result, not the rows read.
    void keysDownAndWholeFooters()
    {
        fillTable(10);
        DataGrid grid;
        GridColumn id = GridColumn::make(QStringLiteral("ID"), QStringLiteral("号"));
        id.footers = {{GridFooter::Count, {}}};
        GridColumn group = GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组"));
        group.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({id, GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称")), group});
        grid.setFooterRowCount(1);
        grid.setFieldKind(QStringLiteral("Grp"), FieldKind::Integer);
        GridBatchQuery newestFirst = batches(4);
        newestFirst.keyOrder = Qt::DescendingOrder;
        grid.loadInBatches(newestFirst);
        QCOMPARE(ids(grid), (QList<int>{10, 9, 8, 7}));
        // Grp: 1 2 0 null 2 0 1 null 0 1
        QCOMPARE(grid.footerText(0, 0), QStringLiteral("10"));
        QCOMPARE(grid.footerText(0, 2), QStringLiteral("7"));
        QAbstractItemModel *model = grid.view()->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QCOMPARE(ids(grid), (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
        QCOMPARE(grid.footerText(0, 0), QStringLiteral("10"));
        QCOMPARE(grid.footerText(0, 2), QStringLiteral("7"));
        QVERIFY(m_messages.isEmpty());
    }

    // With a filter set in the grid, each batch shows only its rows that
    // pass, the operator's row staying where it was; the whole list read
    // for print or export then shows the passing rows of the whole result,
    // the footers counting and summing them. Clearing the filter shows
    // every row again.
    void filteredListTakesInBatchesAndTheWholeList()
    {
        fillTable(10); // Grp: 1 2 0 null 2 0 1 null 0 1
        DataGrid grid;
        GridColumn id = GridColumn::make(QStringLiteral("ID"), QStringLiteral("号"));
        id.footers = {{GridFooter::Count, {}}};
        GridColumn idSum = GridColumn::make(QStringLiteral("ID"), QStringLiteral("号和"));
        idSum.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({id, GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组")), idSum});
        grid.setFooterRowCount(1);
        grid.setFieldKind(QStringLiteral("ID"), FieldKind::Integer);
        grid.loadInBatches(batches(3)); // not shown: no view asks for batches on its own
        GridCondition ones;
        ones.fieldName = QStringLiteral("Grp");
        ones.kind = FieldKind::Integer;
        ones.value = QStringLiteral("1");
        grid.setFilter({{ones}});
        QCOMPARE(ids(grid), (QList<int>{1}));
        grid.setCurrentRow(0);
        nextBatch(grid); // 4 5 6: none passes
        QCOMPARE(ids(grid), (QList<int>{1}));
        nextBatch(grid); // 7 8 9
        QCOMPARE(ids(grid), (QList<int>{1, 7}));
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(grid.footerText(0, 0), QStringLiteral("2"));
        QVERIFY(grid.loadAllRows());
        QCOMPARE(ids(grid), (QList<int>{1, 7, 10}));
        QCOMPARE(grid.footerText(0, 0), QStringLiteral("3"));
        QCOMPARE(grid.footerText(0, 2), QStringLiteral("18"));
        grid.setFilter({});
        QCOMPARE(ids(grid), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(grid.footerText(0, 2), QStringLiteral("55"));
        QVERIFY(m_messages.isEmpty());
    }

    // Reading every row for print or export after a title click on a field
    // read along its index lists the whole result in that order, both ways:
    // nulls last going down and first going up, ties by the key, across the
    // statements the whole read takes (ten batches' rows each).
    void everyRowKeepsASortReadAlongTheIndex()
    {
        fillTable(70);
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches(batches(2, true, true));
        QList<std::pair<QVariant, int>> rows;
        for (QSqlQuery q = db::exec(m_db.db(), QStringLiteral("SELECT Grp, ID FROM t_batch")); q.next();)
            rows.append({q.value(0), q.value(1).toInt()});
        for (const bool down : {true, false}) {
            Q_EMIT grid.view()->horizontalHeader()->sectionClicked(2); // 组
            nextBatch(grid);
            QVERIFY(grid.loadAllRows());
            // Nulls below every value; ties by ID.
            std::sort(rows.begin(), rows.end(), [down](const auto &a, const auto &b) {
                const int va = a.first.isNull() ? -1 : a.first.toInt();
                const int vb = b.first.isNull() ? -1 : b.first.toInt();
                if (va != vb)
                    return down ? va > vb : va < vb;
                return a.second < b.second;
            });
            QList<int> expected;
            for (const auto &row : rows)
                expected << row.second;
            QCOMPARE(ids(grid), expected);
        }
        QCOMPARE(keptTables(grid), 0);
        QVERIFY(m_messages.isEmpty());
    }

    // A list whose first rows cost as much as all of them (rowsFrom: its
    // batches in its own order work out only the rows from the last one
    // read) is read whole for print or export by its own statement, once:
    // every row, once, in the keys' order, with no batch worked out again
    // from a key, however many of the whole read's statements the rows would
    // fill (ten batches' rows each).
    void wholeReadOfACostlyListReadsItsStatementOnce()
    {
        fillTable(70);
        int rowsFromCalls = 0;
        GridBatchQuery query = batches(2);
        query.rowsFrom = [&rowsFromCalls](const QVariantList &after, qint64) {
            ++rowsFromCalls;
            return db::BoundSql{QStringLiteral("SELECT ID, Name, Grp FROM t_batch WHERE ID > ?"),
                                {after.isEmpty() ? QVariant(0) : after.first()}};
        };
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches(query);
        nextBatch(grid);
        QCOMPARE(ids(grid), (QList<int>{1, 2, 3, 4}));
        rowsFromCalls = 0;
        QVERIFY(grid.loadAllRows());
        QList<int> expected;
        for (int id = 1; id <= 70; ++id)
            expected << id;
        QCOMPARE(ids(grid), expected);
        QCOMPARE(rowsFromCalls, 0);
        QVERIFY(m_messages.isEmpty());
    }

    // On PostgreSQL a whole read plans its batches as the grid's batches
    // are planned (BatchReadTransaction): without parallel workers, and a
    // sort along its field's index without hash joins too; a list read whole
    // in one statement keeps the session's planning. Each row tells the
    // settings its statement ran under.
    void wholeReadPlansItsBatchesAsTheGridsBatches()
    {
        if (!m_db.isPostgres())
            QSKIP("plan settings are PostgreSQL's");
        fillTable(30);
        const QString session = db::scalar(m_db.db(), QStringLiteral("SHOW max_parallel_workers_per_gather")).toString();
        QVERIFY(session != QLatin1String("0"));
        const auto settingsRead = [](GridBatchQuery query, int sortColumn) {
            query.sql = QStringLiteral("SELECT ID, Name, Grp, current_setting('max_parallel_workers_per_gather') AS Workers, "
                                       "current_setting('enable_hashjoin') AS HashJoins FROM t_batch WHERE ID > ?");
            for (db::BoundSql &part : query.parts)
                part.sql.replace(QStringLiteral("SELECT ID, Name, Grp FROM"),
                                 QStringLiteral("SELECT ID, Name, Grp, current_setting('max_parallel_workers_per_gather') AS Workers, "
                                                "current_setting('enable_hashjoin') AS HashJoins FROM"));
            DataGrid grid;
            grid.setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")),
                             GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称")),
                             GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组"))});
            grid.loadInBatches(query);
            if (sortColumn >= 0)
                grid.sortByColumn(sortColumn);
            QSet<QString> seen;
            if (!grid.loadAllRows())
                return seen;
            for (int r = 0; r < grid.rowCount(); ++r)
                seen << grid.fieldValue(r, QStringLiteral("Workers")).toString() + QLatin1Char('/')
                            + grid.fieldValue(r, QStringLiteral("HashJoins")).toString();
            return seen;
        };
        QCOMPARE(settingsRead(batches(2), -1), QSet<QString>{QStringLiteral("0/on")});
        QCOMPARE(settingsRead(batches(2, true, true), 1), QSet<QString>{QStringLiteral("0/off")});
        GridBatchQuery costly = batches(2);
        costly.rowsFrom = [](const QVariantList &after, qint64) {
            return db::BoundSql{QStringLiteral("SELECT ID, Name, Grp, current_setting('max_parallel_workers_per_gather') AS Workers, "
                                               "current_setting('enable_hashjoin') AS HashJoins FROM t_batch WHERE ID > ?"),
                                {after.isEmpty() ? QVariant(0) : after.first()}};
        };
        QCOMPARE(settingsRead(costly, -1), QSet<QString>{session + QStringLiteral("/on")});
        QVERIFY(m_messages.isEmpty());
    }

    // Export goes over every row, read or not, in the order shown.
    void exportWritesEveryRow()
    {
        fillTable(10);
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches(batches(4));
        const QString path = m_dir.filePath(QStringLiteral("batches.xlsx"));
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("分批"), -1, 0, path);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(grid.rowCount(), 10);
        QStringList names;
        for (const QStringList &cells : test::sheetRows(path).mid(2))
            names << cells.value(1);
        QCOMPARE(names, (QStringList{"n01", "n02", "n03", "n04", "n05", "n06", "n07", "n08", "n09", "n10"}));
    }

    // A batch that fails tells the operator once, in the operator's words,
    // and stops reading; the rows read stay.
    void failedBatchStopsReading()
    {
        ExecSQLText(QStringLiteral("CREATE TABLE t_batch_gone (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Grp INTEGER)"));
        ExecSQLText(QStringLiteral("INSERT INTO t_batch_gone SELECT ID, Name, Grp FROM t_batch"));
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches({QStringLiteral("SELECT ID, Name, Grp FROM t_batch_gone"), {}, {QStringLiteral("ID")}, 4});
        ExecSQLText(QStringLiteral("DROP TABLE t_batch_gone"));
        scrollToEnd(grid);
        scrollToEnd(grid);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(QStringLiteral("数据库操作失败")));
        QCOMPARE(grid.rowCount(), 4);
        QVERIFY(!grid.view()->model()->canFetchMore({}));
    }

    // Reading the rest for print or export fails to the caller and leaves
    // no wait cursor behind.
    void failedReadOfTheRestRestoresTheCursor()
    {
        fillTable(10);
        ExecSQLText(QStringLiteral("CREATE TABLE t_batch_lost (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Grp INTEGER)"));
        ExecSQLText(QStringLiteral("INSERT INTO t_batch_lost SELECT ID, Name, Grp FROM t_batch"));
        DataGrid grid;
        showGrid(grid);
        grid.loadInBatches({QStringLiteral("SELECT ID, Name, Grp FROM t_batch_lost"), {}, {QStringLiteral("ID")}, 4});
        QVERIFY(grid.isBatched());
        ExecSQLText(QStringLiteral("DROP TABLE t_batch_lost"));
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, grid.loadAllRows());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(grid.rowCount(), 4);
    }
};

QTEST_MAIN(TstGridBatches)
#include "tst_gridbatches.moc"
