#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridPrinting.h"
#include "core/login/Rights.h"
#include "core/controls/GridPageView.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/GridPrintPreview.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/LongRead.h"
#include "support/ModalDialog.h"
#include "support/PdfText.h"
#include "support/SessionScope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dc;

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    // CJK fonts share glyphs between ideographs and radicals: read back the ideographs.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

void fillGrid(DataGrid *grid, int rows)
{
    GridColumn voucher = GridColumn::make(QStringLiteral("Voucher"), QStringLiteral("寄存单号"), 120);
    voucher.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
    GridColumn in = GridColumn::make(QStringLiteral("QtyIn"), QStringLiteral("数量|寄存"), 70);
    in.footers = {{GridFooter::Sum, {}}};
    GridColumn out = GridColumn::make(QStringLiteral("QtyOut"), QStringLiteral("数量|支取"), 70);
    out.footers = {{GridFooter::Sum, {}}};
    grid->setColumns({voucher, in, out});
    grid->setFooterRowCount(1);
    QVector<QVector<QVariant>> data;
    for (int r = 0; r < rows; ++r)
        data.append({QStringLiteral("JC%1").arg(r + 1, 4, 10, QLatin1Char('0')), r + 1, 1});
    grid->setRows({"Voucher", "QtyIn", "QtyOut"}, data);
}

// A grid of `count` columns 75 pixels wide under two title lines, the
// lower one longer than its column.
void fillWideGrid(DataGrid *grid, int count)
{
    QList<GridColumn> columns;
    QStringList fields;
    QVector<QVariant> row;
    for (int c = 0; c < count; ++c) {
        fields << QStringLiteral("F%1").arg(c);
        columns << GridColumn::make(fields.last(), QStringLiteral("期中%1|寄存转入库数(非整)").arg(c), 75);
        row << c;
    }
    grid->setColumns(columns);
    grid->setRows(fields, {row});
    // As the operator may have narrowed them on screen.
    for (int c = 0; c < count; ++c)
        grid->setColumnWidth(c, 75);
}

struct Word {
    QRectF box;
    QString text;
    int page = 0;
};

// Every word of a PDF with its box, as pdftotext -bbox gives them.
QList<Word> pdfWords(const QString &pdf, QSizeF *pageSize)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression word(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const QRegularExpressionMatch size = page.match(html);
    *pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    QList<Word> words;
    int pages = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pages;
            continue;
        }
        words.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      m.captured(5), pages});
    }
    return words;
}

// Prints the grid as shown into `pdf`, every page or pages `first` to
// `last` (from 0); the number of pages laid out.
int printToPdf(const DataGrid &grid, const QString &pdf, const QString &title, const QString &condition,
               const QString &footerLine, int first = 0, int last = -1, bool chooseOrientation = false,
               bool *landscape = nullptr)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const std::shared_ptr<const GridSnapshot> rows = grid.snapshot();
    if (chooseOrientation)
        ChoosePageOrientation(*rows, &printer);
    if (landscape)
        *landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const GridPages pages(rows, printer, title, condition, footerLine);
    BackgroundJob job;
    if (PrintPages(pages, &printer, first, last < 0 ? pages.count() - 1 : last, job) != PrintEnd::Printed)
        return -1;
    return pages.count();
}

// While it lives, no file of this process grows past `bytes`: a write
// beyond fails (EFBIG) as a write to a full disk does, for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_kept);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // else the write ends the process
        const rlimit limit{bytes, m_kept.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_kept{};
    void (*m_signal)(int) = SIG_DFL;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int pdfPageCount(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

class TstGridPrinting : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void footerLine()
    {
        QCOMPARE(PrintFooterLine(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 59)), QStringLiteral("张三")),
                 QStringLiteral("打单时间:2026-03-01 09:30   打单人:张三  审核人:________"));
    }

    void printedGridHoldsTitleRowsAndFooter()
    {
        DataGrid grid;
        fillGrid(&grid, 60);
        const QString pdf = m_dir.filePath(QStringLiteral("grid.pdf"));
        const int pages = printToPdf(grid, pdf, QStringLiteral("寄存进出报表"), QStringLiteral("日期: 2026-03-01 至 2026-03-02"),
                                     PrintFooterLine(QDateTime(QDate(2026, 3, 1), QTime(9, 30)), QStringLiteral("张三")));
        QCOMPARE(pdfPageCount(pdf), pages);
        const QString text = pdfText(pdf);
        for (const QString &s : {QStringLiteral("寄存进出报表"), QStringLiteral("日期: 2026-03-01 至 2026-03-02"),
                                 QStringLiteral("寄存单号"), QStringLiteral("数量"), QStringLiteral("支取"),
                                 QStringLiteral("JC0001"), QStringLiteral("JC0060"), QStringLiteral("合计"),
                                 QStringLiteral("1830"), QStringLiteral("打单人:张三")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // Several pages: the title and the foot line on each, the footer once after the last row.
        QVERIFY(text.count(QStringLiteral("寄存进出报表")) >= 2);
        QCOMPARE(text.count(QStringLiteral("寄存进出报表")), text.count(QStringLiteral("审核人:")));
        QCOMPARE(text.count(QStringLiteral("合计")), 1);
        QVERIFY(text.indexOf(QStringLiteral("合计")) > text.indexOf(QStringLiteral("JC0060")));
    }

    // A cell longer than its column's designed width prints whole, as the
    // grid shows it on screen.
    void longCellPrintedWhole()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("Name"), QStringLiteral("物品"), 40),
                         GridColumn::make(QStringLiteral("Qty"), QStringLiteral("数量"), 40)});
        const QString name = QStringLiteral("长城干红葡萄酒特级珍藏");
        grid.setRows({"Name", "Qty"}, {{name, 1}});
        const QString pdf = m_dir.filePath(QStringLiteral("longcell.pdf"));
        printToPdf(grid, pdf, QStringLiteral("酒水寄存明细"), {}, {});
        QVERIFY2(pdfText(pdf).contains(name), qPrintable(pdfText(pdf)));
    }

    // A grid too wide for a portrait page prints landscape, smaller, with
    // every title whole in its cell (no title runs into its neighbour's);
    // one too wide even so goes on over further pages, its first column on
    // each. A narrow grid stays portrait.
    void wideGridOnPaper_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("pages");
        QTest::newRow("narrow") << 6 << false << 1;
        QTest::newRow("14 columns") << 14 << true << 1;
        QTest::newRow("20 columns") << 20 << true << 1;
        QTest::newRow("40 columns") << 40 << true << 2;
    }
    void wideGridOnPaper()
    {
        QFETCH(int, columns);
        QFETCH(bool, landscape);
        QFETCH(int, pages);
        DataGrid grid;
        fillWideGrid(&grid, columns);
        const QString pdf = m_dir.filePath(QStringLiteral("wide%1.pdf").arg(columns));
        bool printedLandscape = false;
        QCOMPARE(printToPdf(grid, pdf, QStringLiteral("存酒结存报表"), {},
                            PrintFooterLine(QDateTime(QDate(2026, 3, 1), QTime(9, 30)), QStringLiteral("张三")), 0, -1, true,
                            &printedLandscape),
                 pages);
        QCOMPARE(printedLandscape, landscape);
        test::keepPdf(pdf, QStringLiteral("wide%1.pdf").arg(columns));

        QSizeF page;
        const QList<Word> words = pdfWords(pdf, &page);
        QVERIFY(!words.isEmpty());
        int lastPage = 0;
        for (const Word &w : words) {
            lastPage = std::max(lastPage, w.page);
            QVERIFY2(w.box.right() <= page.width() && w.box.left() >= 0, qPrintable(w.text));
            for (const Word &other : words)
                if (&other != &w && other.page == w.page)
                    QVERIFY2(!w.box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other.box), qPrintable(w.text + QLatin1Char('/') + other.text));
        }
        QCOMPARE(lastPage, pages);
        const QString text = test::pdfText(pdf);
        for (int c = 0; c < columns; ++c)
            QVERIFY(text.contains(QStringLiteral("期中%1").arg(c)));
        // The first column on every page.
        QCOMPARE(int(text.count(QStringLiteral("期中0"))), pages);
    }

    // The footer rows stay whole on screen when the skin's font comes after
    // the grid was built.
    void footerWholeInTheSkinsFont()
    {
        DataGrid grid;
        fillGrid(&grid, 3);
        grid.setFooterRowCount(2);
        qApp->setStyleSheet(QStringLiteral("QWidget { font-size: 22pt; }"));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto *footer = grid.findChild<QWidget *>(QStringLiteral("footer"));
        QVERIFY(footer);
        const int needed = 2 * footer->fontMetrics().height();
        const int height = footer->height();
        qApp->setStyleSheet({});
        QVERIFY2(height >= needed, qPrintable(QStringLiteral("%1 < %2").arg(height).arg(needed)));
    }

    void printFlagIsChecked()
    {
        DataGrid grid;
        fillGrid(&grid, 2);
        QStringList messages;
        setMessageHook([&messages](const QString &t, int) {
            messages << t;
            return 1;
        });
        test::SessionScope session;
        StaffPrintReport = 0;
        PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), {});
        QCOMPARE(messages, QStringList{QStringLiteral("您没有打印报表的权限。")});

        messages.clear();
        StaffPrintReport = 1;
        int previewPages = 0;
        test::whenModal<GridPreviewWindow>([&previewPages](GridPreviewWindow *preview) {
            previewPages = preview->pageCount();
            preview->reject();
        });
        PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), {});
        QCOMPARE(previewPages, 1);
        QVERIFY(messages.isEmpty());
    }

    // The preview belongs to the grid's window: it closes with it.
    void previewClosesWithItsWindow()
    {
        QWidget window;
        auto *grid = new DataGrid(&window);
        fillGrid(grid, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::SessionScope session;
        StaffPrintReport = 1;
        bool shown = false;
        test::whenModal<GridPreviewWindow>([&](GridPreviewWindow *) {
            shown = true;
            window.close();
        });
        bool leftOpen = false;
        QTimer stillOpen; // a preview that stays would hold the test
        stillOpen.setSingleShot(true);
        QObject::connect(&stillOpen, &QTimer::timeout, [&leftOpen] {
            if (auto *preview = qobject_cast<GridPreviewWindow *>(QApplication::activeModalWidget())) {
                leftOpen = true;
                preview->reject();
            }
        });
        stillOpen.start(10000);
        PrintGrid(grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), {});
        QVERIFY(shown);
        QVERIFY(!leftOpen);
    }

    // Pages are counted from the number of rows alone: a range of them
    // prints just those rows, and the count is the pages printed whole.
    void pagesCountedAndPrintedInRanges()
    {
        DataGrid grid;
        fillGrid(&grid, 200);
        const QString whole = m_dir.filePath(QStringLiteral("whole.pdf"));
        const int pages = printToPdf(grid, whole, QStringLiteral("寄存明细"), {}, {});
        QVERIFY(pages >= 4);
        QCOMPARE(pdfPageCount(whole), pages);
        const QString range = m_dir.filePath(QStringLiteral("range.pdf"));
        QCOMPARE(printToPdf(grid, range, QStringLiteral("寄存明细"), {}, {}, 1, 2), pages);
        QCOMPARE(pdfPageCount(range), 2);
        // The rows of the second and third pages, no more.
        const QString all = pdfText(whole);
        const QString some = pdfText(range);
        QVERIFY(!some.contains(QStringLiteral("JC0001")));
        QVERIFY(!some.contains(QStringLiteral("JC0200")));
        for (int r = 1; r <= 200; ++r) {
            const QString voucher = QStringLiteral("JC%1").arg(r, 4, 10, QLatin1Char('0'));
            QVERIFY2(all.contains(voucher), qPrintable(voucher));
        }
        const int perPage = int(some.count(QStringLiteral("JC"))) / 2;
        QVERIFY(some.contains(QStringLiteral("JC%1").arg(perPage + 1, 4, 10, QLatin1Char('0'))));
        QVERIFY(some.contains(QStringLiteral("JC%1").arg(3 * perPage, 4, 10, QLatin1Char('0'))));
    }

    // A printout to a file takes the file's name only once whole: cancelled,
    // it leaves a file of that name as it was, or no file at all; printed,
    // it replaces the file. No piece of it is left beside, and the printer
    // still prints to the name the operator chose.
    void printToFileReplacesOnlyWhenWhole_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled, new name") << false << true;
        QTest::newRow("cancelled over a file") << true << true;
        QTest::newRow("printed over a file") << true << false;
    }
    void printToFileReplacesOnlyWhenWhole()
    {
        QFETCH(bool, fileThere);
        QFETCH(bool, cancelled);
        DataGrid grid;
        fillGrid(&grid, 200);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        const QByteArray earlier("an earlier printout");
        if (fileThere) {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const GridPages pages(grid.snapshot(), printer, QStringLiteral("寄存明细"), {}, {});
        BackgroundJob job;
        if (cancelled)
            job.cancel();
        QCOMPARE(PrintPages(pages, &printer, 0, pages.count() - 1, job),
                 cancelled ? PrintEnd::Cancelled : PrintEnd::Printed);
        QCOMPARE(printer.outputFileName(), pdf);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (!fileThere) {
            QCOMPARE(left, QStringList());
            return;
        }
        QCOMPARE(left, QStringList{QStringLiteral("list.pdf")});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (cancelled)
            QCOMPARE(file.readAll(), earlier);
        else
            QVERIFY(pdfText(pdf).contains(QStringLiteral("JC0200")));
    }

    // A printout to a file that cannot be written says so, naming the file
    // and why, and leaves what was there as it was: a file where its folder
    // should be (which stops root too), a folder the operator may not write
    // in (not for root, whom permissions do not stop), and a file cut short
    // (a file size limit, which stops root too, as a full disk would).
    void printToFileThatCannotBeWrittenSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // %1: the folder
        QTest::newRow("a file where the folder should be")
            << QStringLiteral("file") << QStringLiteral("%1 是文件，不是文件夹");
        QTest::newRow("a folder without write access")
            << QStringLiteral("read-only") << QStringLiteral("没有在文件夹 %1 中写文件的权限");
        QTest::newRow("a file cut short") << QStringLiteral("cut short") << QStringLiteral("文件没有写完整");
    }
    void printToFileThatCannotBeWrittenSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("read-only") && ::geteuid() == 0)
            QSKIP("permissions do not stop root");
        DataGrid grid;
        fillGrid(&grid, 200);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("out"));
        const QString pdf = folder + QStringLiteral("/list.pdf");
        const QByteArray earlier("an earlier printout");
        // The file that must stay as it was.
        const QString kept = kind == QLatin1String("file") ? folder : pdf;
        if (kind != QLatin1String("file"))
            QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(kept, earlier));
        if (kind == QLatin1String("read-only"))
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        QStringList messages;
        setMessageHook([&messages](const QString &t, int) {
            messages << t;
            return 1;
        });
        GridPreviewWindow preview(grid.snapshot(), printer, QStringLiteral("寄存明细"), {}, {});

        bool printed = true;
        {
            const FileSizeLimit limit(kind == QLatin1String("cut short") ? 4096 : RLIM_INFINITY);
            printed = preview.printPages();
        }

        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(!printed);
        QCOMPARE(messages, QStringList{QStringLiteral("打印失败：无法写入文件 %1（%2）")
                                           .arg(pdf, QString(reason).replace(QStringLiteral("%1"), folder))});
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        if (kind != QLatin1String("file"))
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.pdf")});
    }

    // Work the GUI thread waits for counts as a waiting read and stops with
    // the reads (the idle re-login cancels every wait before it logs out,
    // and logs out only once none is left), and when the program ends,
    // whose stopped event loops would otherwise leave the wait spinning
    // until the work's own end.
    void backgroundWorkStopsFromOutside_data()
    {
        QTest::addColumn<bool>("programEnds");
        QTest::newRow("cancelled") << false;
        QTest::newRow("the program ends") << true;
    }
    void backgroundWorkStopsFromOutside()
    {
        QFETCH(bool, programEnds);
        WorkEnd end = WorkEnd::Done;
        QTimer::singleShot(0, [&] {
            end = RunBackgroundWork(nullptr, QStringLiteral("正在打印，请稍候......"), kNoProgressWindow,
                                    [](BackgroundJob &job) {
                                        QElapsedTimer ran; // a wait that is never stopped fails, not hangs
                                        ran.start();
                                        while (!job.cancelled() && ran.elapsed() < 30000)
                                            QThread::msleep(5);
                                    });
            QCoreApplication::exit(0);
        });
        bool seenWaiting = false;
        QTimer stop;
        stop.setInterval(20);
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (!LongReadWaiting())
                return;
            stop.stop();
            seenWaiting = true;
            if (programEnds)
                QCoreApplication::exit(0);
            else
                QVERIFY(CancelLongReads());
        });
        stop.start();
        QCoreApplication::exec();
        QVERIFY(seenWaiting);
        QCOMPARE(end, WorkEnd::Cancelled);
        QVERIFY(!LongReadWaiting());
    }

    // A list of many pages says how many and asks first: "no" opens no
    // preview; "yes" opens it on the first page, which is drawn at once,
    // and the last page is drawn as soon as it is shown, while the pages
    // left behind are let go.
    void manyPagesAskFirstAndShowAsTheyCome()
    {
        DataGrid grid;
        fillGrid(&grid, 6000);
        test::SessionScope session;
        StaffPrintReport = 1;
        QStringList questions;
        int answer = mrNo;
        setMessageHook([&](const QString &t, int kind) {
            questions << QStringLiteral("%1 %2").arg(kind).arg(t);
            return answer;
        });
        bool previewShown = false;
        {
            QTimer closePreview; // were one to open
            closePreview.setInterval(5);
            QObject::connect(&closePreview, &QTimer::timeout, [&previewShown] {
                if (auto *preview = qobject_cast<GridPreviewWindow *>(QApplication::activeModalWidget())) {
                    previewShown = true;
                    preview->reject();
                }
            });
            closePreview.start();
            PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), {});
        }
        QCOMPARE(questions.size(), 1);
        static const QRegularExpression asked(QStringLiteral("^2 要打印的列表共 (\\d+) 页，是否继续？$"));
        const QRegularExpressionMatch match = asked.match(questions.first());
        QVERIFY2(match.hasMatch(), qPrintable(questions.first()));
        const int pages = match.captured(1).toInt();
        QVERIFY(pages > kAskAbovePages);
        QVERIFY(!previewShown);

        questions.clear();
        answer = mrYes;
        bool firstDrawn = false;
        bool lastDrawn = false;
        bool firstLetGo = false;
        test::whenModal<GridPreviewWindow>([&](GridPreviewWindow *preview) {
            GridPageView *view = preview->pageView();
            QCOMPARE(preview->pageCount(), pages);
            QTRY_VERIFY(view->isDrawn(0));
            firstDrawn = true;
            view->showPage(pages - 1);
            QTRY_VERIFY(view->isDrawn(pages - 1));
            QCOMPARE(view->currentPage(), pages - 1);
            lastDrawn = true;
            // Paging on through many pages keeps the last ones seen, not all.
            for (int page = 1; page < 50; ++page) {
                view->showPage(page);
                QTRY_VERIFY(view->isDrawn(page));
            }
            firstLetGo = !view->isDrawn(0);
            preview->reject();
        });
        PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), {});
        QCOMPARE(questions.size(), 1);
        QVERIFY(firstDrawn);
        QVERIFY(lastDrawn);
        QVERIFY(firstLetGo);
    }
};

QTEST_MAIN(TstGridPrinting)
#include "tst_gridprinting.moc"
