#include "core/failures/DatabaseGuard.h"
#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/ExportProgress.h"
#include "core/grid/GridExport.h"
#include "core/grid/LongRead.h"
#include "core/login/Rights.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/GridPrintPreview.h"
#include "database/engine/SchemaGuard.h"
#include "support/LongStatement.h"
#include "support/LongWork.h"
#include "support/SessionScope.h"
#include "support/SlowList.h"
#include "support/TestDatabase.h"
#include "support/XlsxEntry.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

using namespace dc;

namespace {

ExportProgress *progressWindow(const QString &text = {});

// The progress window of a long read, when one shows (that of the read
// showing `text`, when given).
ExportProgress *progressWindow(const QString &text)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<ExportProgress *>(w);
        if (p && p->isVisible() && (text.isEmpty() || p->findChild<QLabel *>()->text() == text))
            return p;
    }
    return nullptr;
}

// Presses "取消" on the progress window (of the read showing `text`, when
// given) once it has been up `after` ms and `ready` says so, starting
// `pressed` at the press.
class CancelPress {
public:
    CancelPress(QElapsedTimer &pressed, int after, std::function<bool()> ready = {}, const QString &text = {})
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &pressed, after, ready, text] {
            ExportProgress *progress = progressWindow(text);
            if (!progress || (ready && !ready()))
                return;
            if (!m_shown.isValid())
                m_shown.start();
            if (m_shown.elapsed() < after)
                return;
            m_timer.stop();
            pressed.start();
            progress->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_shown;
};

// Runs `act` once a read has waited `after` ms.
class WhileReading {
public:
    WhileReading(int after, std::function<void()> act)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, after, act] {
            if (!LongReadWaiting())
                return;
            if (!m_reading.isValid())
                m_reading.start();
            if (m_reading.elapsed() < after)
                return;
            m_timer.stop();
            act();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_reading;
};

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

    void showGrid(DataGrid &grid, const GridBatchQuery &query)
    {
        grid.setObjectName(QStringLiteral("dbg_Long"));
        grid.setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")),
                         GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称")),
                         GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组")),
                         GridColumn::make(QStringLiteral("Cost"), QStringLiteral("费"))});
        grid.window()->resize(500, 300);
        grid.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.window()));
        QVERIFY(grid.loadInBatches(query));
        QVERIFY(grid.isBatched());
    }

    // Waits up to a second from `since` for the reader's backend to end
    // its statement; the milliseconds it took, -1 when it still runs.
    static qint64 goneFromServer(int backend, const QElapsedTimer &since)
    {
        while (since.elapsed() < 1000) {
            const qint64 at = since.elapsed();
            if (!test::runsOnServer(acnRAZCharge(), backend))
                return at;
            QTest::qWait(10);
        }
        return -1;
    }

    // Runs the ten-second statement on the grid's reader as a long read,
    // keeping its backend and the code the statement ended with.
    static bool readTenSeconds(DataGrid &grid, std::atomic<int> &backend, QString &endedWith,
                               const QString &text = QStringLiteral("正在查询，请稍候......"))
    {
        return grid.runRead(text, [&](const QSqlDatabase &d, db::ReadJob &) {
            backend = test::serverBackend(d);
            try {
                QSqlQuery q = db::exec(d, test::tenSecondStatement(d));
                q.next();
            } catch (const db::SqlFailure &f) {
                endedWith = f.nativeCode();
                throw;
            }
        });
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
        else if (operation == QLatin1String("tie sort"))
            grid.sortByColumn(2); // 组: one group walked along the keys
        else if (operation == QLatin1String("print"))
            PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品"), {});
        else
            ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, path);
    }

    // The list a test of cancelling `operation` reads (one that takes
    // minutes), and the column its title click marks.
    static GridBatchQuery minutesLongList(const QString &operation)
    {
        if (operation == QLatin1String("tie sort"))
            return test::slowTiedList(QStringLiteral("t_long"), QStringLiteral("t_pad_big"), 50);
        return test::slowList(QStringLiteral("t_long"), QStringLiteral("t_pad_big"), 20);
    }
    static int sortedColumn(const QString &operation) { return operation == QLatin1String("tie sort") ? 2 : 1; }

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        m_pg = m_db.isPostgres();
        test::createSlowListTables(kRows);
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
    // second, and the GUI thread stays with its event loop. The program keeps
    // each stretch away within 0.1 s (the benchmarks measure that); a busy
    // machine alone stretches one past 0.1 s now and then (0.15 s seen at a
    // load of 30), while a read done on the GUI thread keeps it away for the
    // whole read's seconds. The bound sits between the two.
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
        showGrid(grid, test::slowList(QStringLiteral("t_long"), QStringLiteral("t_pad"), 200));
        const QString path = m_dir.filePath(operation + QStringLiteral(".xlsx"));

        test::GapRecorder gaps;
        bool progressShown = false;
        gaps.onTick = [&] { progressShown = progressShown || progressWindow(); };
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
        QVERIFY2(gaps.longestMs() <= 500, qPrintable(QStringLiteral("the GUI thread was away %1 ms").arg(gaps.longestMs())));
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
        QTest::newRow("title sort, group walked") << QStringLiteral("tie sort");
        QTest::newRow("print") << QStringLiteral("print");
        QTest::newRow("export") << QStringLiteral("export");
    }
    void cancelLeavesTheWindowAsItWas()
    {
        QFETCH(QString, operation);
        DataGrid grid;
        showGrid(grid, minutesLongList(operation));
        grid.setCurrentRow(5);
        const QList<int> before = ids(grid, grid.rowCount());
        const QString path = m_dir.filePath(QStringLiteral("cancelled.xlsx"));

        QElapsedTimer cancelled;
        QTimer cancel;
        cancel.setInterval(20);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            ExportProgress *progress = progressWindow();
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
        QCOMPARE(grid.columns().at(sortedColumn(operation)).marker, SortMarker::None);
        QCOMPARE(grid.currentRow(), 5);
        QVERIFY(grid.isBatched());
        QVERIFY(!previewShown);
        QVERIFY(!QFile::exists(path));
        if (m_pg) {
            // No statement runs on the server any more, as the server's
            // activity view shows once it has taken in the cancel.
            QTRY_COMPARE_WITH_TIMEOUT(test::othersRunningOnServer(acnRAZCharge()), 0, test::kCancelTakenWithinMs);
        }
        // The grid reads on as before.
        grid.view()->model()->fetchMore({});
        QCOMPARE(grid.rowCount(), 2 * before.size());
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
        const GridBatchQuery query = test::slowList(QStringLiteral("t_long"), QStringLiteral("t_pad"), kBatch);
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

    // "取消" stops the statement on the server within a second of the
    // press: the server ends it with its own cancel, its activity view no
    // longer shows it, and the read answers false. The statement would run
    // ten seconds.
    void cancelStopsTheStatementOnTheServer()
    {
        DataGrid grid;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        std::atomic<int> backend{-1};
        QString endedWith;
        QElapsedTimer pressed;
        const CancelPress press(pressed, 200, [&backend] { return backend.load() >= 0; });
        const bool read = readTenSeconds(grid, backend, endedWith);
        const qint64 returned = pressed.elapsed();

        QVERIFY(pressed.isValid());
        QVERIFY(!read);
        QVERIFY2(returned < 1000, qPrintable(QStringLiteral("the read came back %1 ms after the press").arg(returned)));
        QCOMPARE(endedWith, test::cancelledStatementCode(acnRAZCharge()));
        if (m_pg) {
            const qint64 gone = goneFromServer(backend, pressed);
            QVERIFY2(gone >= 0, "the statement still ran on the server a second after the press");
            qInfo("a ten-second statement: gone from the server %lld ms after the press", gone);
        }
        QVERIFY(m_messages.isEmpty());
    }

    // A read of another grid begun while one waits (a timer's, a reply's):
    // its progress window takes the place of the first one's, so that one
    // "取消" at a time can be pressed, and each stops its own read at once;
    // the first read's progress window comes back while it still reads.
    void nestedReadsOfTwoGridsEachCancelAtOnce()
    {
        DataGrid first;
        DataGrid second;
        for (DataGrid *g : {&first, &second}) {
            g->show();
            QVERIFY(QTest::qWaitForWindowExposed(g));
        }
        std::atomic<int> firstBackend{-1};
        std::atomic<int> secondBackend{-1};
        QString firstEnded;
        QString secondEnded;
        bool secondRead = true;
        qint64 secondReturned = -1;
        QElapsedTimer firstPressed;
        QElapsedTimer secondPressed;
        // The second read begins once the first one's progress window is up.
        const QString firstText = QStringLiteral("第一");
        const QString secondText = QStringLiteral("第二");
        QTimer begin;
        begin.setInterval(10);
        QObject::connect(&begin, &QTimer::timeout, [&] {
            if (!progressWindow(firstText))
                return;
            begin.stop();
            secondRead = readTenSeconds(second, secondBackend, secondEnded, secondText);
            secondReturned = secondPressed.elapsed();
        });
        begin.start();
        const CancelPress pressSecond(secondPressed, 200, {}, secondText);
        const CancelPress pressFirst(firstPressed, 200, [&secondReturned] { return secondReturned >= 0; }, firstText);
        int mostShown = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&mostShown] {
            int shown = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                shown += qobject_cast<ExportProgress *>(w) && w->isVisible() ? 1 : 0;
            mostShown = std::max(mostShown, shown);
        });
        watch.start();
        const bool firstRead = readTenSeconds(first, firstBackend, firstEnded, firstText);
        const qint64 firstReturned = firstPressed.elapsed();

        QVERIFY(!secondRead);
        QVERIFY(!firstRead);
        QVERIFY(secondPressed.isValid());
        QVERIFY(firstPressed.isValid());
        QVERIFY2(secondReturned < 1000, qPrintable(QStringLiteral("%1 ms after its press").arg(secondReturned)));
        QVERIFY2(firstReturned < 1000, qPrintable(QStringLiteral("%1 ms after its press").arg(firstReturned)));
        QCOMPARE(secondEnded, test::cancelledStatementCode(acnRAZCharge()));
        QCOMPARE(firstEnded, test::cancelledStatementCode(acnRAZCharge()));
        QCOMPARE(mostShown, 1);
        QVERIFY(m_messages.isEmpty());
    }

    // A window closed while its read waits, in the read's first half
    // second, by the window manager or by the program: the read is
    // cancelled on the server at once, no progress window shows for the
    // closed window, and nothing the read was for happens afterwards.
    void closingTheWindowCancelsItsRead_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("byWindowManager");
        QTest::newRow("print, window manager") << QStringLiteral("print") << true;
        QTest::newRow("export, window manager") << QStringLiteral("export") << true;
        QTest::newRow("title sort, program") << QStringLiteral("sort") << false;
    }
    void closingTheWindowCancelsItsRead()
    {
        QFETCH(QString, operation);
        QFETCH(bool, byWindowManager);
        QDialog window;
        window.setObjectName(QStringLiteral("frmLong"));
        auto *grid = new DataGrid(&window);
        (new QVBoxLayout(&window))->addWidget(grid);
        showGrid(*grid, minutesLongList(operation));
        const QString path = m_dir.filePath(QStringLiteral("closed.xlsx"));

        bool progressShown = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] { progressShown = progressShown || progressWindow(); });
        watch.start();
        QElapsedTimer closed;
        const WhileReading close(200, [&] {
            closed.start();
            if (byWindowManager)
                window.windowHandle()->close();
            else
                window.close();
        });
        bool previewShown = false;
        runOperation(operation, *grid, path, &previewShown);
        const qint64 returned = closed.elapsed();

        QVERIFY(closed.isValid());
        QVERIFY(!window.isVisible());
        QVERIFY2(returned < 1000, qPrintable(QStringLiteral("the read came back %1 ms after the close").arg(returned)));
        QVERIFY(!progressShown);
        QVERIFY(!previewShown);
        QVERIFY(!QFile::exists(path));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(grid->columns().at(sortedColumn(operation)).marker, SortMarker::None);
        QVERIFY(grid->isBatched());
        if (m_pg)
            QTRY_COMPARE_WITH_TIMEOUT(test::othersRunningOnServer(acnRAZCharge()), 0, test::kCancelTakenWithinMs);
    }

    // A list reloaded while a read of it waits (the payment list's own
    // re-query ends during a title sort, a print or an export): the reload
    // takes over and the first read is cancelled on the server. Read or
    // cancelled ("取消" takes effect at once), the grid holds one whole
    // result whose further batches load; a print or export overtaken says
    // why and prints or writes nothing.
    void aReloadTakesOverFromAWaitingRead_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("reloadCancelled");
        QTest::newRow("title sort, reload read") << QStringLiteral("sort") << false;
        QTest::newRow("title sort, reload cancelled") << QStringLiteral("sort") << true;
        QTest::newRow("print, reload read") << QStringLiteral("print") << false;
        QTest::newRow("export, reload cancelled") << QStringLiteral("export") << true;
    }
    void aReloadTakesOverFromAWaitingRead()
    {
        QFETCH(QString, operation);
        QFETCH(bool, reloadCancelled);
        DataGrid grid;
        showGrid(grid, test::slowList(QStringLiteral("t_long"), QStringLiteral("t_pad"), 20));
        grid.setCurrentRow(5);
        const QList<int> before = ids(grid, grid.rowCount());
        const QString path = m_dir.filePath(QStringLiteral("overtaken.xlsx"));
        // A reload that reads at once, or one whose first batch takes
        // seconds, so that its progress window shows and is cancelled.
        const int reloadBatch = reloadCancelled ? 200 : 50;
        const GridBatchQuery reload = test::slowList(QStringLiteral("t_long"),
                                               reloadCancelled ? QStringLiteral("t_pad_big") : QStringLiteral("t_pad"),
                                               reloadBatch);
        bool reloadBegan = false;
        bool reloaded = false;
        QElapsedTimer pressed;
        const WhileReading reloading(200, [&] {
            reloadBegan = true;
            reloaded = grid.loadInBatches(reload);
        });
        std::optional<CancelPress> press;
        if (reloadCancelled)
            press.emplace(pressed, 100, [&reloadBegan] { return reloadBegan; });
        bool previewShown = false;
        runOperation(operation, grid, path, &previewShown);
        const qint64 returned = pressed.elapsed();

        QVERIFY(reloadBegan);
        QVERIFY(!previewShown);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(grid.columns().at(1).marker, SortMarker::None);
        QVERIFY(grid.isBatched());
        if (reloadCancelled) {
            QVERIFY(pressed.isValid());
            QVERIFY2(returned < 1000, qPrintable(QStringLiteral("came back %1 ms after the press").arg(returned)));
            QVERIFY(!reloaded);
            QCOMPARE(ids(grid, grid.rowCount()), before);
            QCOMPARE(grid.currentRow(), 5);
        } else {
            QVERIFY(reloaded);
            QCOMPARE(grid.rowCount(), reloadBatch);
        }
        const QString said = operation == QLatin1String("print")    ? QStringLiteral("读取列表时有新的查询，未打印，请重新打印。")
                             : operation == QLatin1String("export") ? QStringLiteral("读取列表时有新的查询，未导出，请重新导出。")
                                                                    : QString();
        QCOMPARE(m_messages, said.isEmpty() ? QStringList() : QStringList{said});
        if (m_pg)
            QTRY_COMPARE_WITH_TIMEOUT(test::othersRunningOnServer(acnRAZCharge()), 0, test::kCancelTakenWithinMs);
        // The grid reads on from the rows it holds.
        const int shown = grid.rowCount();
        QVERIFY(grid.view()->model()->canFetchMore({}));
        grid.view()->model()->fetchMore({});
        QCOMPARE(grid.rowCount(), shown + (reloadCancelled ? 20 : reloadBatch));
    }

    // The program ends while a read waits (a changed schema met by a
    // timer, the last login given up): the read is cancelled on the server
    // and the program's event loop comes back within a second.
    void theProgramsEndCancelsAWaitingRead()
    {
        DataGrid grid;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        std::atomic<int> backend{-1};
        QString endedWith;
        bool read = true;
        QTimer::singleShot(0, &grid, [&] { read = readTenSeconds(grid, backend, endedWith); });
        QElapsedTimer ended;
        QTimer end;
        end.setInterval(10);
        QObject::connect(&end, &QTimer::timeout, [&] {
            if (progressWindow() && backend.load() >= 0) {
                end.stop();
                ended.start();
                QCoreApplication::exit(0);
            }
        });
        end.start();
        QCoreApplication::exec();
        const qint64 returned = ended.elapsed();

        QVERIFY(ended.isValid());
        QVERIFY(!read);
        QVERIFY2(returned < 1000, qPrintable(QStringLiteral("the program ended %1 ms after its end was asked").arg(returned)));
        QCOMPARE(endedWith, test::cancelledStatementCode(acnRAZCharge()));
        QVERIFY(!progressWindow());
        if (m_pg)
            QVERIFY2(goneFromServer(backend, ended) >= 0, "the statement still ran on the server a second after the end");
    }
};

QTEST_MAIN(TstLongReads)
#include "tst_longreads.moc"
