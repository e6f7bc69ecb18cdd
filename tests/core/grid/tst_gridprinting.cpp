#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridPrinting.h"
#include "core/login/Rights.h"
#include "core/controls/GridPrintPreview.h"
#include "support/PdfText.h"
#include "support/SessionScope.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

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
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("grid.pdf"));
        printer.setOutputFileName(pdf);
        GridPrintJob(grid, QStringLiteral("寄存进出报表"), QStringLiteral("日期: 2026-03-01 至 2026-03-02"),
                     PrintFooterLine(QDateTime(QDate(2026, 3, 1), QTime(9, 30)), QStringLiteral("张三")))
            .render(&printer);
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
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("longcell.pdf"));
        printer.setOutputFileName(pdf);
        GridPrintJob(grid, QStringLiteral("酒水寄存明细"), {}, {}).render(&printer);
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
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("wide%1.pdf").arg(columns));
        printer.setOutputFileName(pdf);
        const GridPrintJob job(grid, QStringLiteral("存酒结存报表"), {}, PrintFooterLine(QDateTime(QDate(2026, 3, 1), QTime(9, 30)), QStringLiteral("张三")));
        job.choosePageOrientation(&printer);
        QCOMPARE(printer.pageLayout().orientation() == QPageLayout::Landscape, landscape);
        job.render(&printer);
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
        bool previewShown = false;
        QTimer::singleShot(0, [&previewShown] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            previewShown = preview != nullptr;
            if (preview)
                preview->reject();
        });
        PrintGrid(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), {});
        QVERIFY(previewShown);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TstGridPrinting)
#include "tst_gridprinting.moc"
