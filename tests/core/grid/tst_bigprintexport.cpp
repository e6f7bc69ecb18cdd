#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/GridPageView.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/GridPrintPreview.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/SheetPlan.h"
#include "core/login/Rights.h"
#include "core/printing/DesktopOpen.h"
#include "database/engine/Dialect.h"
#include "support/LongWork.h"
#include "support/ModalDialog.h"
#include "support/PdfText.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"
#include "support/XlsxEntry.h"

#include <QDir>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;

namespace {

// A list longer than a worksheet holds.
constexpr int kRows = SheetPlan::kSheetRows + 1000;

// The GUI thread's longest stretch away from its event loop once the rows
// are read. The program keeps it within 0.1 s (bench_printexport measures
// that); a busy machine alone stretches it past 0.1 s now and then (0.13 s
// seen at a load of 30), while any work done on the GUI thread for each of
// these million rows (a page laid out, a cell written or measured) keeps
// the loop away for seconds. The bound sits between the two.
constexpr qint64 kLongestAwayMs = 500;

QString numbers(int n)
{
    if (db::dialectOf(acnRAZCharge()) == db::Dialect::Postgres)
        return QStringLiteral("SELECT g FROM generate_series(1, %1) AS s(g)").arg(n);
    return QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) SELECT g FROM s")
        .arg(n);
}

QString codeOf(int id)
{
    return QStringLiteral("0%1").arg(id);
}

} // namespace

// A list of more rows than a spreadsheet's sheet holds, read from the
// database in batches as the goods search reads its list, then printed and
// exported: the workbook goes on in a second sheet, a cancel or a failure
// leaves no file, the preview shows the last page as soon as the first, and
// the GUI thread keeps its event loop turning (see kLongestAwayMs)
// from the rows read to the end.
class TstBigPrintExport : public QObject {
    Q_OBJECT
    test::SessionScope m_session; // the print and export rights
    test::TestDatabase m_db;
    QStringList m_messages;

    void showGrid(DataGrid &grid)
    {
        grid.setObjectName(QStringLiteral("dbg_Big"));
        GridColumn id = GridColumn::make(QStringLiteral("ID"), QStringLiteral("号"));
        id.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
        GridColumn qty = GridColumn::make(QStringLiteral("Qty"), QStringLiteral("数量"));
        qty.footers = {{GridFooter::Count, {}}};
        grid.setColumns({id, GridColumn::make(QStringLiteral("Code"), QStringLiteral("编码")), qty});
        grid.setFooterRowCount(1);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.loadInBatches({QStringLiteral("SELECT ID, Code, Qty FROM t_big WHERE ID > ?"), {0},
                                    {QStringLiteral("ID")}, 2000}));
        QVERIFY(grid.isBatched());
    }

    // Records the GUI thread's longest stretch away from its event loop from
    // the moment the grid has taken in every row: what follows (the
    // workbook, the pages) is no read of the database.
    static void recordOnceRead(DataGrid &grid, test::GapRecorder &gaps)
    {
        QObject::connect(grid.view()->model(), &QAbstractItemModel::modelReset, &grid, [&] {
            if (!gaps.isRunning() && grid.rowCount() == kRows)
                gaps.start();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        ExecSQLText(QStringLiteral("CREATE TABLE t_big (ID INTEGER PRIMARY KEY, Code VARCHAR(40000), Qty INTEGER)"));
        const bool pg = m_db.isPostgres();
        ExecSQLText(QStringLiteral("INSERT INTO t_big SELECT g, '0' || %1, g % 7 FROM (%2) n")
                        .arg(pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g"), numbers(kRows)));
        if (pg)
            ExecSQLText(QStringLiteral("ANALYZE t_big"));
        setMessageHook([this](const QString &text, int kind) {
            // How many pages the list prints: the operator goes on.
            if (kind == 2 && text.startsWith(QStringLiteral("要打印的列表共")))
                return int(mrYes);
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([](const QString &) { return true; });
        // The print support loads with the program's first printer, once
        // (its libraries from disk, up to a tenth of a second on a busy
        // machine): loaded here, the print below is timed on its own.
        QPrinter loadsThePrintSupport;
        StaffToExcel = 1;
        StaffPrintReport = 1;
    }

    void init() { m_messages.clear(); }

    // The rows a first sheet holds under its title rows, the rest and the
    // footer in a second sheet of the same workbook, codes kept as text.
    void exportGoesOnInASecondSheet()
    {
        DataGrid grid;
        showGrid(grid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xlsx"));
        test::GapRecorder gaps;
        recordOnceRead(grid, gaps);
        int progressSeen = 0;
        gaps.onTick = [&] {
            if (const ExportProgress *progress = test::shownProgressWindow())
                progressSeen = std::max(progressSeen, progress->findChild<QProgressBar *>()->value());
        };
        // The export alone: the operator-log row ExportGridToExcel adds
        // afterwards is a write on the GUI thread's connection, as every write.
        TDBGridEhToExcel exporter;
        exporter.DBGridEh = &grid;
        exporter.TitleName = QStringLiteral("寄存物品报表");
        exporter.FileName = path;
        QVERIFY(exporter.ExportToExcel());
        gaps.stop();
        qInfo("the GUI thread away at most %lld ms once the rows were read", gaps.longestMs());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY2(gaps.longestMs() <= kLongestAwayMs,
                 qPrintable(QStringLiteral("the GUI thread was away %1 ms").arg(gaps.longestMs())));
        // The progress came as the rows were written.
        QVERIFY(progressSeen > 0);

        QCOMPARE(test::zipEntries(path).filter(QStringLiteral("xl/worksheets/sheet")).size(), 2);
        const QString workbook = test::unzipEntry(path, QStringLiteral("xl/workbook.xml"));
        QVERIFY(workbook.contains(QStringLiteral("name=\"寄存物品报表\"")));
        QVERIFY(workbook.contains(QStringLiteral("name=\"寄存物品报表(2)\"")));
        const int firstSheetRows = SheetPlan::kSheetRows - 2; // under the title and the title row
        int rows = 0;
        QStringList last;
        test::forEachSheetRow(path, 1, [&](int row, const QStringList &cells) {
            rows = row;
            if (row == 3)
                QCOMPARE(cells, (QStringList{"1", codeOf(1), "1"}));
            last = cells;
        });
        QCOMPARE(rows, SheetPlan::kSheetRows);
        QCOMPARE(last, (QStringList{QString::number(firstSheetRows), codeOf(firstSheetRows),
                                    QString::number(firstSheetRows % 7)}));
        const QList<QStringList> second = test::sheetRows(path, 2);
        QCOMPARE(second.size(), 2 + (kRows - firstSheetRows) + 1);
        QCOMPARE(second.at(0), QStringList{"寄存物品报表"});
        QCOMPARE(second.at(1), (QStringList{"号", "编码", "数量"}));
        QCOMPARE(second.at(2), (QStringList{QString::number(firstSheetRows + 1), codeOf(firstSheetRows + 1),
                                            QString::number((firstSheetRows + 1) % 7)}));
        QCOMPARE(second.at(second.size() - 2), (QStringList{QString::number(kRows), codeOf(kRows),
                                                            QString::number(kRows % 7)}));
        QCOMPARE(second.last(), (QStringList{"合计", "", QString::number(kRows)}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.xlsx")});
    }

    // The workbook holds the rows as the operator set the grid: sorted on a
    // title (a copy sorted by the database) and filtered in the grid, with
    // the footer counting the rows shown.
    void exportFollowsTheGridsSortAndFilter()
    {
        DataGrid grid;
        showGrid(grid);
        grid.sortByColumn(1); // the code, descending
        GridCondition qty;
        qty.fieldName = QStringLiteral("Qty");
        qty.kind = FieldKind::Integer;
        qty.value = QStringLiteral("3");
        grid.setFilter({{qty}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sorted.xlsx"));
        TDBGridEhToExcel exporter;
        exporter.DBGridEh = &grid;
        exporter.TitleName = QStringLiteral("寄存物品报表");
        exporter.FileName = path;
        QVERIFY(exporter.ExportToExcel());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));

        QStringList codes;
        for (int id = 3; id <= kRows; id += 7)
            codes << codeOf(id);
        std::sort(codes.begin(), codes.end(), std::greater<>());
        const QList<QStringList> sheet = test::sheetRows(path, 1);
        QCOMPARE(sheet.size(), 2 + codes.size() + 1);
        for (int i = 0; i < codes.size(); ++i) {
            const QStringList expected{codes.at(i).mid(1), codes.at(i), "3"};
            if (sheet.at(2 + i) != expected)
                QFAIL(qPrintable(QStringLiteral("row %1: %2, not %3").arg(i + 1)
                                     .arg(sheet.at(2 + i).join(','), expected.join(','))));
        }
        QCOMPARE(sheet.last(), (QStringList{"合计", "", QString::number(codes.size())}));
    }

    // Once the grid holds the whole list, a second print and a second
    // export take the rows held: they read nothing (the table is gone
    // meanwhile) and show the same rows.
    void listHeldWholeIsNotReadAgain()
    {
        DataGrid grid;
        showGrid(grid);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.xlsx"));
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, first);
        QVERIFY(QFile::exists(first));
        ExecSQLText(QStringLiteral("ALTER TABLE t_big RENAME TO t_big_away"));
        const auto restore = qScopeGuard([] { ExecSQLText(QStringLiteral("ALTER TABLE t_big_away RENAME TO t_big")); });

        const QString second = dir.filePath(QStringLiteral("second.xlsx"));
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, second);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(test::sheetRows(second, 2), test::sheetRows(first, 2));

        int pages = 0;
        QString lastPageText;
        test::whenModal<GridPreviewWindow>([&](GridPreviewWindow *preview) {
            pages = preview->pageCount();
            QPrinter *printer = preview->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath(QStringLiteral("last.pdf")));
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(pages, pages);
            QVERIFY(preview->printPages());
            preview->reject();
        });
        PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品"), {});
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY(pages > kRows / 100);
        lastPageText = test::pdfText(dir.filePath(QStringLiteral("last.pdf")));
        QVERIFY2(test::pdfHas(lastPageText, codeOf(kRows)), qPrintable(lastPageText.right(200)));
    }

    // Stopped half-way, by "取消" or by the grid's window closing, the
    // export leaves no file and says nothing.
    void stoppedExportLeavesNoFile_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("取消") << false;
        QTest::newRow("window closed") << true;
    }
    void stoppedExportLeavesNoFile()
    {
        QFETCH(bool, closeWindow);
        DataGrid grid;
        showGrid(grid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stopped.xlsx"));
        test::GapRecorder gaps;
        recordOnceRead(grid, gaps);
        bool stopped = false;
        gaps.onTick = [&] {
            ExportProgress *progress = test::shownProgressWindow();
            // Once a good part of the rows is written.
            if (stopped || !progress || progress->findChild<QProgressBar *>()->value() < kRows / 4)
                return;
            stopped = true;
            if (closeWindow)
                grid.close();
            else
                progress->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        };
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, path);
        gaps.stop();
        QVERIFY(stopped);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY2(gaps.longestMs() <= kLongestAwayMs,
                 qPrintable(QStringLiteral("the GUI thread was away %1 ms").arg(gaps.longestMs())));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A write that fails in the second sheet (a text longer than a cell
    // holds) says so and leaves no file; a file of that name keeps what it had.
    void failedExportLeavesNoFile()
    {
        const QString longCode(40000, QLatin1Char('9'));
        ExecSQLText(QStringLiteral("UPDATE t_big SET Code = ? WHERE ID = ?"), {longCode, kRows});
        DataGrid grid;
        showGrid(grid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("failed.xlsx"));
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, path);
        ExecSQLText(QStringLiteral("UPDATE t_big SET Code = ? WHERE ID = ?"), {codeOf(kRows), kRows});
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith(QStringLiteral("导出Excel失败")), qPrintable(m_messages.first()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("failed.xlsx")});
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    // The preview of the whole list opens once the operator has heard how
    // many pages it takes; its last page shows the last row and the footer,
    // and prints alone; a printout of thousands of its pages stops at
    // "取消" and leaves no file.
    void printShowsAndPrintsAnyPage()
    {
        DataGrid grid;
        showGrid(grid);
        QTemporaryDir dir;
        test::GapRecorder gaps;
        recordOnceRead(grid, gaps);
        int pages = 0;
        bool cancelledPrint = true;
        test::whenModal<GridPreviewWindow>([&](GridPreviewWindow *preview) {
            GridPageView *view = preview->pageView();
            pages = preview->pageCount();
            view->showPage(pages - 1);
            QTRY_VERIFY(view->isDrawn(pages - 1));
            QPrinter *printer = preview->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath(QStringLiteral("last.pdf")));
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(pages - 1, pages);
            QVERIFY(preview->printPages());

            printer->setOutputFileName(dir.filePath(QStringLiteral("cancelled.pdf")));
            printer->setFromTo(1, pages);
            QTimer cancel;
            cancel.setInterval(20);
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                ExportProgress *progress = test::shownProgressWindow();
                if (progress && progress->findChild<QProgressBar *>()->value() > 0)
                    progress->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
            });
            cancel.start();
            cancelledPrint = !preview->printPages();
            preview->reject();
        });
        PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存物品"), {});
        gaps.stop();
        const QString lastPageText = test::pdfText(dir.filePath(QStringLiteral("last.pdf")));
        qInfo("%d pages, the GUI thread away at most %lld ms once the rows were read", pages, gaps.longestMs());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY(pages > kRows / 100);
        QVERIFY2(gaps.longestMs() <= kLongestAwayMs,
                 qPrintable(QStringLiteral("the GUI thread was away %1 ms").arg(gaps.longestMs())));
        QVERIFY2(test::pdfHas(lastPageText, codeOf(kRows)), qPrintable(lastPageText.right(200)));
        QVERIFY(test::pdfHas(lastPageText, QStringLiteral("合计%1").arg(kRows)));
        QVERIFY(cancelledPrint);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("last.pdf")});
    }
};

QTEST_MAIN(TstBigPrintExport)
#include "tst_bigprintexport.moc"
