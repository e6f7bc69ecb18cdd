#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridPrinting.h"
#include "support/SessionScope.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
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
        PrintGrid(&grid, QStringLiteral("寄存明细"), {});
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
        PrintGrid(&grid, QStringLiteral("寄存明细"), {});
        QVERIFY(previewShown);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TstGridPrinting)
#include "tst_gridprinting.moc"
