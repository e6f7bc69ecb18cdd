#include "core/failures/DatabaseGuard.h"
#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/ExportProgress.h"
#include "core/grid/GridExport.h"
#include "core/login/Rights.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/GridPrintPreview.h"
#include "database/engine/Dialect.h"
#include "database/engine/SchemaGuard.h"
#include "support/LongWork.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"
#include "support/XlsxEntry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace dc;

namespace {

// "SELECT g FROM <1..n>" in the database's own way.
QString numbers(int n)
{
    if (db::dialectOf(acnRAZCharge()) == db::Dialect::Postgres)
        return QStringLiteral("SELECT g FROM generate_series(1, %1) AS s(g)").arg(n);
    return QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) SELECT g FROM s")
        .arg(n);
}

// The rows of `table` in key order, each with a figure that costs the
// database a count over `pad` (a list whose rows are worked out one by one),
// so that reading a few thousand of them takes seconds. Names sort in
// reverse of the keys: a title sort has the database sort the whole list
// into a kept copy.
GridBatchQuery slowList(const QString &table, const QString &pad, int batchSize)
{
    return {QStringLiteral("SELECT t.ID, t.Name, t.Grp, (SELECT COUNT(*) FROM %2 p WHERE p.n % 7 <> t.ID % 7) AS Cost "
                           "FROM %1 t WHERE t.ID > ?")
                .arg(table, pad),
            {0},
            {QStringLiteral("ID")},
            batchSize};
}

QList<int> ids(const DataGrid &grid, int count)
{
    QList<int> out;
    for (int r = 0; r < std::min(count, grid.rowCount()); ++r)
        out << grid.fieldValue(r, QStringLiteral("ID")).toInt();
    return out;
}

} // namespace

// Reads that take long (a title sort of a large list, the whole list read
// for print or export) on both databases: the GUI thread goes on painting
// and can cancel them on the server.
class TstLongReads : public QObject {
    Q_OBJECT
    test::SessionScope m_session; // the print and export rights
    test::TestDatabase m_db;
    QTemporaryDir m_dir;
    QStringList m_messages;
    bool m_pg = false;

    static constexpr int kRows = 20000; // t_long
    static constexpr int kPad = 4000;   // t_pad: what a row of the slow list costs

    void showGrid(DataGrid &grid, const GridBatchQuery &query)
    {
        grid.setObjectName(QStringLiteral("dbg_Long"));
        grid.setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")),
                         GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称")),
                         GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组")),
                         GridColumn::make(QStringLiteral("Cost"), QStringLiteral("费"))});
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.loadInBatches(query));
        QVERIFY(grid.isBatched());
    }

    // Runs `operation` on the grid and answers it the way an operator would:
    // a print preview that opens is closed. The recorder stops once
    // `readDone` says the read is over.
    void runOperation(const QString &operation, DataGrid &grid, const QString &path, bool *previewShown = nullptr)
    {
        QTimer closePreview;
        closePreview.setInterval(20);
        QObject::connect(&closePreview, &QTimer::timeout, [&] {
            if (auto *preview = qobject_cast<GridPreviewWindow *>(QApplication::activeModalWidget())) {
                if (previewShown)
                    *previewShown = true;
                preview->reject();
            }
        });
        closePreview.start();
        if (operation == QLatin1String("sort"))
            grid.sortByColumn(1); // 名称: descending
        else if (operation == QLatin1String("print"))
            PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品"), {});
        else
            ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        m_pg = m_db.isPostgres();
        for (const QString &table : {QStringLiteral("t_long"), QStringLiteral("t_short")})
            ExecSQLText(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Grp INTEGER)").arg(table));
        ExecSQLText(QStringLiteral("INSERT INTO t_long SELECT g, 'n' || %1, g % 5 FROM (%2) n")
                        .arg(m_pg ? QStringLiteral("CAST(1000000 - g AS VARCHAR)") : QStringLiteral("(1000000 - g)"),
                             numbers(kRows)));
        ExecSQLText(QStringLiteral("INSERT INTO t_short SELECT ID, Name, Grp FROM t_long WHERE ID <= 2000"));
        for (const auto &[table, rows] : {std::pair{QStringLiteral("t_pad"), kPad}, std::pair{QStringLiteral("t_pad_big"), 400000}}) {
            ExecSQLText(QStringLiteral("CREATE TABLE %1 (n INTEGER PRIMARY KEY)").arg(table));
            ExecSQLText(QStringLiteral("INSERT INTO %1 SELECT g FROM (%2) n").arg(table, numbers(rows)));
        }
        if (m_pg)
            ExecSQLText(QStringLiteral("ANALYZE"));
        setMessageHook([this](const QString &text, int kind) {
            // How many pages a long list prints: the operator goes on.
            if (kind == 2 && text.startsWith(QStringLiteral("要打印的列表共")))
                return int(mrYes);
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([](const QString &) { return true; });
        StaffToExcel = 1;
        StaffPrintReport = 1;
    }

    void init() { m_messages.clear(); }

    // A title sort of a large list, and the whole list read for print or
    // export: each takes seconds, the progress window shows after half a
    // second, and the GUI thread is never away from its event loop for
    // more than 0.1 s.
    void longReadsKeepTheWindowPainting_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("title sort") << QStringLiteral("sort");
        QTest::newRow("print") << QStringLiteral("print");
        QTest::newRow("export") << QStringLiteral("export");
    }
    void longReadsKeepTheWindowPainting()
    {
        QFETCH(QString, operation);
        DataGrid grid;
        showGrid(grid, slowList(QStringLiteral("t_long"), QStringLiteral("t_pad"), 200));
        const QString path = m_dir.filePath(operation + QStringLiteral(".xlsx"));

        test::GapRecorder gaps;
        bool progressShown = false;
        gaps.onTick = [&] { progressShown = progressShown || test::shownProgressWindow(); };
        // The read is over once the grid has taken in every row: what follows
        // (the preview's pages, the workbook) is no read of the database.
        QObject::connect(grid.view()->model(), &QAbstractItemModel::modelReset, &grid, [&] {
            if (gaps.isRunning() && grid.rowCount() == kRows)
                gaps.stop();
        });
        QElapsedTimer took;
        took.start();
        gaps.start();
        bool previewShown = false;
        runOperation(operation, grid, path, &previewShown);
        if (gaps.isRunning())
            gaps.stop();
        const qint64 ms = took.elapsed();
        qInfo("%s: %lld ms, the GUI thread away at most %lld ms", qPrintable(operation), ms, gaps.longestMs());

        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY2(ms >= 1000, qPrintable(QStringLiteral("the read took only %1 ms").arg(ms)));
        QVERIFY(progressShown);
        QVERIFY2(gaps.longestMs() <= 100, qPrintable(QStringLiteral("the GUI thread was away %1 ms").arg(gaps.longestMs())));
        if (operation == QLatin1String("sort")) {
            QCOMPARE(grid.columns().at(1).marker, SortMarker::Descending);
            QCOMPARE(ids(grid, 3), (QList<int>{1, 2, 3})); // names run against the keys
        } else if (operation == QLatin1String("print")) {
            QVERIFY(previewShown);
            QCOMPARE(grid.rowCount(), kRows);
        } else {
            QCOMPARE(grid.rowCount(), kRows);
            const QString sheet = test::unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
            QCOMPARE(sheet.count(QStringLiteral("<row ")), kRows + 2); // title and title row
        }
    }

    // A cancel stops the statement on the server at once and leaves the
    // window as it was: rows, sort marker, current row; nothing printed or
    // written. The list would take minutes to read.
    void cancelLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("title sort") << QStringLiteral("sort");
        QTest::newRow("print") << QStringLiteral("print");
        QTest::newRow("export") << QStringLiteral("export");
    }
    void cancelLeavesTheWindowAsItWas()
    {
        QFETCH(QString, operation);
        DataGrid grid;
        showGrid(grid, slowList(QStringLiteral("t_long"), QStringLiteral("t_pad_big"), 20));
        grid.setCurrentRow(5);
        const QList<int> before = ids(grid, grid.rowCount());
        const QString path = m_dir.filePath(QStringLiteral("cancelled.xlsx"));

        QElapsedTimer cancelled;
        QTimer cancel;
        cancel.setInterval(20);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            ExportProgress *progress = test::shownProgressWindow();
            if (!progress)
                return;
            if (!cancelled.isValid()) {
                cancelled.start(); // the read is under way on the server
                return;
            }
            if (cancelled.elapsed() >= 300) {
                progress->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
                cancel.stop();
            }
        });
        cancel.start();
        bool previewShown = false;
        runOperation(operation, grid, path, &previewShown);

        QVERIFY(cancelled.isValid());
        // Minutes of reading, stopped within seconds of the click.
        QVERIFY2(cancelled.elapsed() < 30000, qPrintable(QString::number(cancelled.elapsed())));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(ids(grid, grid.rowCount()), before);
        QCOMPARE(grid.columns().at(1).marker, SortMarker::None);
        QCOMPARE(grid.currentRow(), 5);
        QVERIFY(grid.isBatched());
        QVERIFY(!previewShown);
        QVERIFY(!QFile::exists(path));
        if (m_pg) {
            // The statement no longer runs on the server: in this test's
            // database (other tests may share the server), as the server's
            // activity view shows it once it has taken in the cancel.
            const auto running = [] {
                return GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' "
                                                "AND datname = current_database() AND query LIKE ? "
                                                "AND pid <> pg_backend_pid()"),
                                 {QStringLiteral("%t_pad_big%")});
            };
            QTRY_COMPARE_WITH_TIMEOUT(running(), 0, 2000);
        }
        // The grid reads on as before.
        grid.view()->model()->fetchMore({});
        QCOMPARE(grid.rowCount(), before.size() + 20);
        QVERIFY(m_messages.isEmpty());
    }

    // Print and export read the whole list batch by batch, each statement
    // well within the server's time limit: a list that one statement cannot
    // read within it prints and exports whole. On PostgreSQL the time limit
    // is set so that one statement of every row runs out of time; SQLite
    // reads the same batches.
    void wholeListOutlastsTheStatementTimeLimit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("print") << QStringLiteral("print");
        QTest::newRow("export") << QStringLiteral("export");
    }
    void wholeListOutlastsTheStatementTimeLimit()
    {
        QFETCH(QString, operation);
        constexpr int kBatch = 100; // a whole read takes ten batches' rows per statement
        const GridBatchQuery query = slowList(QStringLiteral("t_long"), QStringLiteral("t_pad"), kBatch);
        DataGrid grid;
        showGrid(grid, query);
        const db::BoundSql everyRow = query.batch({}, Qt::AscendingOrder, {}, kRows);
        const db::BoundSql oneReadBatch = query.batch({}, Qt::AscendingOrder, {}, 10 * kBatch);
        if (m_pg) {
            // The grid's own connection: what one statement of a whole read
            // takes, then a time limit of six times that.
            QList<qint64> took;
            QVERIFY(grid.runRead({}, [&](const QSqlDatabase &db, db::ReadJob &) {
                for (int i = 0; i < 5; ++i) {
                    QElapsedTimer t;
                    t.start();
                    QSqlQuery q = db::exec(db, oneReadBatch.sql, oneReadBatch.args);
                    while (q.next()) {
                    }
                    took << t.elapsed();
                }
                std::sort(took.begin(), took.end());
                db::exec(db, QStringLiteral("SET statement_timeout TO %1").arg(std::max<qint64>(500, 6 * took.at(2))));
            }));
            // Every row in one statement runs out of time (twenty such batches).
            bool timedOut = false;
            QVERIFY(grid.runRead({}, [&](const QSqlDatabase &db, db::ReadJob &) {
                try {
                    QSqlQuery q = db::exec(db, everyRow.sql, everyRow.args);
                    while (q.next()) {
                    }
                } catch (const db::SqlFailure &f) {
                    timedOut = f.nativeCode() == QLatin1String("57014");
                }
            }));
            QVERIFY(timedOut);
        }
        const QString path = m_dir.filePath(QStringLiteral("whole.xlsx"));
        const quint64 statements = db::statementsRun();
        bool previewShown = false;
        runOperation(operation, grid, path, &previewShown);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(grid.rowCount(), kRows);
        QVERIFY(db::statementsRun() - statements >= quint64(kRows / (10 * kBatch)));
        if (operation == QLatin1String("print"))
            QVERIFY(previewShown);
        else
            QCOMPARE(test::unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")).count(QStringLiteral("<row ")),
                     kRows + 2);
    }

    // A schema no longer the program's, met by a read on the grid's own
    // connection, ends the program as it does elsewhere.
    void changedSchemaMetByAReadEndsTheProgram()
    {
        int ends = 0;
        setProgramEnd([&ends] { ++ends; });
        const auto restoreEnd = qScopeGuard([] { setProgramEnd(nullptr); });
        DataGrid grid;
        const db::SchemaCheck newer{db::programSchemaVersion() + 1, db::programSchemaVersion()};
        GuardDatabase(QStringLiteral("DataGrid"), [&] {
            grid.runRead({}, [&](const QSqlDatabase &, db::ReadJob &) { throw db::schemaChanged(newer); });
        });
        QCOMPARE(ends, 1);
        QCOMPARE(m_messages, QStringList{db::schemaMismatchMessage(newer)});
    }

    // A read that fails on the grid's connection reaches the operator in the
    // house's words, not the database's, and the grid keeps its rows.
    void failureOnTheReaderInTheHousesWords()
    {
        ExecSQLText(QStringLiteral("CREATE TABLE t_going (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Grp INTEGER)"));
        ExecSQLText(QStringLiteral("INSERT INTO t_going SELECT ID, Name, Grp FROM t_short"));
        DataGrid grid;
        showGrid(grid, {QStringLiteral("SELECT ID, Name, Grp, 0 AS Cost FROM t_going"), {}, {QStringLiteral("ID")}, 50});
        const QList<int> before = ids(grid, grid.rowCount());
        ExecSQLText(QStringLiteral("DROP TABLE t_going"));
        grid.sortByColumn(1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first(), QStringLiteral("数据库操作失败：详细信息已记入错误日志。"));
        QCOMPARE(ids(grid, grid.rowCount()), before);
        QCOMPARE(grid.columns().at(1).marker, SortMarker::None);
    }
};

QTEST_MAIN(TstLongReads)
#include "tst_longreads.moc"
