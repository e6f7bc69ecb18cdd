// Print and export of the goods search's whole list on the big venue of
// bench_search (500,000 deposit lines: about 1,050,000 rows), through the
// search window's own print and export. SQLite, then PostgreSQL when
// DC_TEST_PG_HOST names a server; DC_BENCH_RUNS runs each (3), the machine's
// load average beside every figure. The print reads every row again, as the
// window does; the export that follows takes the rows the grid then holds
// (a second print or export of a list held whole reads nothing). The
// figures run from the moment the grid has taken the rows in, or from the
// click when it reads none:
//  - print: the preview's first page (goal 2 s; anchor: the same page drawn
//    alone), its last page once asked for (anchor: drawn alone), and
//    DC_BENCH_PAGES pages (500) printed to a PDF file on their thread
//    (anchor: the same pages printed in a plain loop);
//  - export: the workbook written (goal 1.5 x the anchor: libxlsxwriter
//    writing the same rows alone, in constant memory, in the same folder);
//  - both: the GUI thread's longest stretch away from its event loop (goal
//    0.1 s; anchor: the same loop idle as long), and the process's peak
//    memory over the program holding the rows and over the idle program
//    (goal 500 MB; the idle program: the window showing its first batch),
//    during the read and after it;
//  - then the list held whole replaced by new rows, odd runs by a title
//    click (the voucher), even runs by a new search: the GUI thread's
//    longest stretch from the click to the first rows shown (goal 0.1 s;
//    anchor: the loop idle).
// DC_BENCH_SCALE=1 runs a tenth of the venue instead (a quick look);
// DC_BENCH_DB=pg (or sqlite) runs on that database only; DC_BENCH_KEEP=folder
// keeps the venue for the next run (and shares it with bench_search).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_printexport

#include "BenchSupport.h"
#include "SearchVenue.h"
#include "core/MessageBox.h"
#include "core/controls/GridPageView.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/GridPrintPreview.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridPrinting.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/SheetPlan.h"
#include "core/login/Rights.h"
#include "core/printing/DesktopOpen.h"
#include "deposit/search/TfrmConsignationSearch.h"
#include "support/LongWork.h"
#include "support/ModalDialog.h"
#include "support/SessionScope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

using namespace dc;
using dc::deposit::TfrmConsignationSearch;

namespace {

QTextStream out(stdout);

qint64 rssMb()
{
    return bench::memoryKb("VmRSS") / 1024;
}

qint64 peakMb()
{
    return bench::memoryKb("VmHWM") / 1024;
}

// What one print or export shows, from the moment the grid has taken in
// every row (from the click when it holds them already).
struct Stage {
    QElapsedTimer clicked;
    QElapsedTimer sinceRead;        // started when the rows are in
    qint64 readMs = 0;              // the read, from the click
    test::GapRecorder readGaps;     // during the read
    test::GapRecorder gaps;         // from the rows read to the end
    qint64 readPeakMb = 0;          // the process's peak during the read
    qint64 rowsMb = 0;              // the process with the rows
    qint64 rows = 0;
    bool read = false;

    // Watches `grid` for its rows: the clock, the recorders, the peak.
    void watch(DataGrid *grid)
    {
        QObject::connect(grid->view()->model(), &QAbstractItemModel::modelReset, grid, [this, grid] {
            if (read || !grid->isVisible() || grid->rowCount() < 10000)
                return;
            read = true;
            readMs = clicked.elapsed();
            readGaps.stop();
            takeRows(grid);
        });
    }
    // Just before the click: until rows are read, the figures run from here.
    void click(DataGrid *grid)
    {
        bench::resetPeak();
        readGaps.start();
        clicked.start();
        takeRows(grid);
    }

private:
    void takeRows(DataGrid *grid)
    {
        readPeakMb = peakMb();
        rows = grid->rowCount();
        bench::resetPeak();
        rowsMb = rssMb();
        sinceRead.start();
        gaps.start();
    }
};

// How the read went, or that there was none.
QString readLine(const Stage &stage, qint64 idleMb)
{
    if (!stage.read)
        return QStringLiteral("    no read: %1 rows held, taking %2 MB over the idle program's %3 MB, %4\n")
            .arg(stage.rows).arg(stage.rowsMb - idleMb).arg(idleMb).arg(bench::loadAverage());
    return QStringLiteral("    read %1 rows in %2 ms (GUI away at most %3 ms), peak +%4 MB over the idle program during "
                          "the read, the rows take %5 MB over the idle program's %6 MB, %7\n")
        .arg(stage.rows).arg(stage.readMs).arg(stage.readGaps.longestMs()).arg(stage.readPeakMb - idleMb)
        .arg(stage.rowsMb - idleMb).arg(idleMb).arg(bench::loadAverage());
}

// The GUI thread's loop left idle for `ms`: what a loaded machine alone
// keeps it from its events.
qint64 idleGapMs(int ms)
{
    test::GapRecorder idle;
    idle.start();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    idle.stop();
    return idle.longestMs();
}

// Milliseconds one page takes drawn alone onto an image, as the preview draws it.
double pageAloneMs(const GridPages &pages, int page)
{
    QElapsedTimer t;
    t.start();
    QImage image(QSize(800, 1130), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(pages.resolution() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&image);
    p.scale(800 / pages.paper().width(), 800 / pages.paper().width());
    p.translate(-pages.paper().topLeft());
    pages.paint(p, page);
    p.end();
    return double(t.nsecsElapsed()) / 1e6;
}

// The anchor of printing: the same pages onto the same kind of printer in a
// plain loop on this thread.
double printedAloneMs(const GridPages &pages, int count, const QString &pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QElapsedTimer t;
    t.start();
    QPainter p(&printer);
    for (int page = 0; page < count; ++page) {
        if (page > 0)
            printer.newPage();
        pages.paint(p, page);
    }
    p.end();
    return double(t.nsecsElapsed()) / 1e6;
}

// The anchor of the export: libxlsxwriter writing the same rows alone, in
// constant memory, each value as the export writes it (a number, a
// date-time, else text), nothing else.
double writtenAloneMs(const GridSnapshot &rows, const QString &path)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    options.tmpdir = folder.data();
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_format *dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_worksheet *ws = nullptr;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int sheetRow = r % (SheetPlan::kSheetRows - 2) + 2;
        if (sheetRow == 2)
            ws = workbook_add_worksheet(wb, nullptr);
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant v = rows.value(r, c);
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                worksheet_write_number(ws, lxw_row_t(sheetRow), lxw_col_t(c), v.toDouble(), nullptr);
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                lxw_datetime at{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(ws, lxw_row_t(sheetRow), lxw_col_t(c), &at, dateTime);
                break;
            }
            default:
                worksheet_write_string(ws, lxw_row_t(sheetRow), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    workbook_close(wb);
    return double(t.nsecsElapsed()) / 1e6;
}

void printRun(TfrmConsignationSearch &w, qint64 idleMb, int pagesToPrint, const QString &folder)
{
    DataGrid *grid = w.dbg_WineMaterial;
    Stage stage;
    stage.watch(grid);
    double firstPageMs = -1;
    double lastPageMs = -1;
    double printMs = -1;
    int pages = 0;
    std::shared_ptr<const GridPages> laidOut;
    test::whenModal<GridPreviewWindow>([&](GridPreviewWindow *preview) {
        GridPageView *view = preview->pageView();
        pages = preview->pageCount();
        while (!view->isDrawn(0))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        firstPageMs = double(stage.sinceRead.nsecsElapsed()) / 1e6;
        QElapsedTimer last;
        last.start();
        view->showPage(pages - 1);
        while (!view->isDrawn(pages - 1))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        lastPageMs = double(last.nsecsElapsed()) / 1e6;
        QPrinter *printer = preview->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir(folder).filePath(QStringLiteral("pages.pdf")));
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(1, std::min(pagesToPrint, pages));
        QElapsedTimer printing;
        printing.start();
        preview->printPages();
        printMs = double(printing.nsecsElapsed()) / 1e6;
        laidOut = std::make_shared<GridPages>(grid->snapshot(), *printer, QStringLiteral("寄存物品"),
                                              w.goodsPrintCondition(), QString());
        preview->reject();
    });
    stage.click(grid);
    w.btn_WM_PrintVoucherClick();
    stage.gaps.stop();
    const qint64 peak = peakMb();
    const qint64 idleGap = idleGapMs(1000);
    const int printed = std::min(pagesToPrint, pages);
    out << readLine(stage, idleMb);
    if (!laidOut) {
        out << "    print: no preview\n";
        out.flush();
        return;
    }
    const double firstAlone = pageAloneMs(*laidOut, 0);
    const double lastAlone = pageAloneMs(*laidOut, pages - 1);
    const double printedAlone = printedAloneMs(*laidOut, printed, QDir(folder).filePath(QStringLiteral("alone.pdf")));
    out << QStringLiteral("    print, %1 pages: first page %2 ms after the rows were read (goal 2000; anchor: the page "
                          "drawn alone %3 ms), last page %4 ms (anchor %5 ms), %6 pages printed %7 ms (anchor: printed in "
                          "a plain loop %8 ms, x%9); GUI away at most %10 ms (goal 100; anchor: the loop idle %11 ms); "
                          "peak +%12 MB over the rows read, +%13 MB over the idle program (goal 500), %14\n")
               .arg(pages)
               .arg(firstPageMs, 0, 'f', 0)
               .arg(firstAlone, 0, 'f', 1)
               .arg(lastPageMs, 0, 'f', 1)
               .arg(lastAlone, 0, 'f', 1)
               .arg(printed)
               .arg(printMs, 0, 'f', 0)
               .arg(printedAlone, 0, 'f', 0)
               .arg(printedAlone > 0 ? printMs / printedAlone : 0, 0, 'f', 2)
               .arg(stage.gaps.longestMs())
               .arg(idleGap)
               .arg(peak - stage.rowsMb)
               .arg(peak - idleMb)
               .arg(bench::loadAverage());
    out.flush();
}

void exportRun(TfrmConsignationSearch &w, qint64 idleMb, const QString &folder)
{
    DataGrid *grid = w.dbg_WineMaterial;
    Stage stage;
    stage.watch(grid);
    const QString path = QDir(folder).filePath(QStringLiteral("goods.xlsx"));
    QFile::remove(path);
    stage.click(grid);
    ExportGridToExcel(grid, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0, path);
    const double exportMs = double(stage.sinceRead.nsecsElapsed()) / 1e6;
    stage.gaps.stop();
    const qint64 peak = peakMb();
    const qint64 idleGap = idleGapMs(1000);
    const qint64 fileMb = QFileInfo(path).size() / (1024 * 1024);
    const double aloneMs = writtenAloneMs(*grid->snapshot(), QDir(folder).filePath(QStringLiteral("alone.xlsx")));
    out << readLine(stage, idleMb);
    out << QStringLiteral("    export: %1 ms from the rows read to the file of %2 MB (anchor: libxlsxwriter writing the "
                          "same rows alone %3 ms, x%4, goal x1.5); GUI away at most %5 ms (goal 100; anchor: the loop "
                          "idle %6 ms); peak +%7 MB over the rows read, +%8 MB over the idle program, %9\n")
               .arg(exportMs, 0, 'f', 0)
               .arg(fileMb)
               .arg(aloneMs, 0, 'f', 0)
               .arg(aloneMs > 0 ? exportMs / aloneMs : 0, 0, 'f', 2)
               .arg(stage.gaps.longestMs())
               .arg(idleGap)
               .arg(peak - stage.rowsMb)
               .arg(peak - idleMb)
               .arg(bench::loadAverage());
    out.flush();
}

// The list held whole replaced by its first rows again: a title click
// sorting it by the voucher, or a new search.
void replaceRun(TfrmConsignationSearch &w, bool titleClick)
{
    DataGrid *grid = w.dbg_WineMaterial;
    const qint64 held = grid->rowCount();
    int voucher = 0;
    while (voucher < grid->columnCount() && grid->columns().at(voucher).fieldName != QLatin1String("ConsignationVoucher"))
        ++voucher;
    test::GapRecorder gaps;
    QElapsedTimer t;
    gaps.start();
    t.start();
    if (titleClick)
        grid->sortByColumn(voucher);
    else
        w.btn_WM_ShowAllClick();
    const qint64 ms = t.elapsed();
    gaps.stop();
    const qint64 idleGap = idleGapMs(1000);
    out << QStringLiteral("    %1 replacing %2 rows held whole: %3 rows shown in %4 ms; GUI away at most %5 ms (goal "
                          "100; anchor: the loop idle %6 ms), %7\n")
               .arg(titleClick ? QStringLiteral("title click (voucher)") : QStringLiteral("new search"))
               .arg(held).arg(grid->rowCount()).arg(ms).arg(gaps.longestMs()).arg(idleGap).arg(bench::loadAverage());
    out.flush();
}

void run(const QString &label, int lines)
{
    const QString onlyDb = qEnvironmentVariable("DC_BENCH_DB");
    if (!onlyDb.isEmpty() && onlyDb != qEnvironmentVariable("DC_TEST_DB"))
        return;
    test::TestDatabase t;
    QElapsedTimer gen;
    gen.start();
    if (!bench::openVenue(t, label, bench::searchVenueName(lines), out,
                          [lines](const QSqlDatabase &d) { bench::generateSearchVenue(d, lines); }))
        return;
    out << QStringLiteral("%1: %2 deposit lines (ready in %3 ms), %4\n").arg(label).arg(lines).arg(gen.elapsed())
               .arg(bench::loadAverage());
    out.flush();
    test::SessionScope session;
    session.staff(QStringLiteral("S1"), QStringLiteral("张经办"));
    StaffPrintReport = 1;
    StaffToExcel = 1;
    QTemporaryDir folder;
    const int runs = qEnvironmentVariableIntValue("DC_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("DC_BENCH_RUNS") : 3;
    const int pagesToPrint =
        qEnvironmentVariableIntValue("DC_BENCH_PAGES") > 0 ? qEnvironmentVariableIntValue("DC_BENCH_PAGES") : 500;
    for (int r = 1; r <= runs; ++r) {
        TfrmConsignationSearch w;
        w.resize(1024, 700);
        w.show();
        w.suiPageControl1->setCurrentIndex(1);
        w.btn_WM_ShowAllClick();
        QCoreApplication::processEvents();
        bench::resetPeak();
        const qint64 idleMb = rssMb();
        out << QStringLiteral("  run %1 (idle program %2 MB):\n").arg(r).arg(idleMb);
        out.flush();
        printRun(w, idleMb, pagesToPrint, folder.path());
        exportRun(w, idleMb, folder.path());
        replaceRun(w, r % 2 == 1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setMessageHook([](const QString &text, int kind) {
        if (kind == 2)
            return int(mrYes); // the page count of the list: go on
        out << "  message: " << text << "\n";
        return 1;
    });
    setDesktopOpenHook([](const QString &) { return true; });
    const bool tenth = qEnvironmentVariable("DC_BENCH_SCALE") == QLatin1String("1");
    bench::forEachDatabase(out, [tenth](const QString &name) {
        run(tenth ? name + QStringLiteral(" tenth") : name, tenth ? 50000 : 500000);
    });
    return 0;
}
