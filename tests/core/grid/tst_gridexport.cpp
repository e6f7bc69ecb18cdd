#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/SheetPlan.h"
#include "core/login/Rights.h"
#include "support/SessionScope.h"
#include "support/XlsxEntry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;

namespace {

using test::unzipEntry;

// A grid with a text-kept title, a text-kept field, a plain code, a
// two-level group, a hidden column, a date-time and a footer.
void fillReportGrid(DataGrid *grid)
{
    GridColumn total = GridColumn::make(QStringLiteral("MemberCardNo"), QStringLiteral("会员卡号"));
    total.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
    GridColumn cash = GridColumn::make(QStringLiteral("Cash"), QStringLiteral("金额|现金"));
    cash.footers = {{GridFooter::Sum, {}}};
    GridColumn hidden = GridColumn::make(QStringLiteral("Hidden"), QStringLiteral("隐藏"));
    hidden.visible = false;
    grid->setColumns({total, GridColumn::make(QStringLiteral("cardnum"), QStringLiteral("卡 号")),
                      GridColumn::make(QStringLiteral("Other"), QStringLiteral("其他号码")), cash,
                      GridColumn::make(QStringLiteral("Stored"), QStringLiteral("金额|储值")), hidden,
                      GridColumn::make(QStringLiteral("At"), QStringLiteral("时间"))});
    grid->setFooterRowCount(1);
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 30, 5));
    grid->setRows({"MemberCardNo", "CardNum", "Other", "Cash", "Stored", "Hidden", "At"},
                  {{"0012", "0034", "0056", QStringLiteral("1.50"), 2, "h", at},
                   {"0099", QVariant(), "x7", 3.25, 0, "h", at}});
}

QString describe(const SheetCell *c)
{
    if (!c)
        return QStringLiteral("-");
    static const char *types[] = {"text", "@", "number", "datetime"};
    return QStringLiteral("%1:%2").arg(QLatin1String(types[c->type]), c->value.toString());
}

} // namespace

class TstGridExport : public QObject {
    Q_OBJECT
    test::SessionScope m_session; // the export right is set per test
    QTemporaryDir m_dir;
    QStringList m_messages;
    QStringList m_opened;

private Q_SLOTS:
    void init()
    {
        m_messages.clear();
        m_opened.clear();
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([this](const QString &path) {
            m_opened << path;
            return true;
        });
        StaffToExcel = 1;
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("plain") << "寄存明细" << "寄存明细";
        QTest::newRow("brackets go") << "[店]寄存汇总报表" << "店寄存汇总报表";
        QTest::newRow("forbidden characters") << "a:b/c\\d?e*f" << "abcdef";
        QTest::newRow("apostrophes at the ends") << "'x'" << "x";
        QTest::newRow("cut to 31") << QString(40, QLatin1Char('y')) << QString(31, QLatin1Char('y'));
        QTest::newRow("wide characters count once") << QString(35, QChar(0x5B58)) << QString(31, QChar(0x5B58));
        QTest::newRow("nothing left") << "[]" << "Sheet1";
    }
    void sheetNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QCOMPARE(SheetPlan::sheetNameOf(SheetPlan::cleanTitle(title)), sheet);
    }

    // The save dialog names the file type in Chinese, as the program's other
    // file dialogs do, and offers the workbook pattern only.
    void fileFilterInChinese()
    {
        static const QRegularExpression shape(QStringLiteral("^(.*\\p{Han}.*) \\(\\*\\.xlsx\\)$"));
        QVERIFY2(shape.match(ExcelFileFilter()).hasMatch(), qPrintable(ExcelFileFilter()));
    }

    void textColumns_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("text");
        QTest::newRow("title") << "联系电话" << "Phone" << true;
        QTest::newRow("title exactly") << "联系电话 " << "Phone" << false;
        QTest::newRow("field any case") << "卡" << "CardNum" << true;
        QTest::newRow("field staff code") << "工号" << "staffcode" << true;
        QTest::newRow("neither") << "数量" << "Quantity" << false;
    }
    void textColumns()
    {
        QFETCH(QString, title);
        QFETCH(QString, field);
        QFETCH(bool, text);
        QCOMPARE(SheetPlan::keepsText(title, field), text);
    }

    void planOfAGrid()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        const SheetPlan plan = SheetPlan::build(grid, QStringLiteral("[寄存]明细"));
        QCOMPARE(plan.sheetName, QStringLiteral("寄存明细"));
        QCOMPARE(plan.columnCount, 6);
        QCOMPARE(plan.firstDataRow, 3);
        QStringList merges;
        for (const SheetMerge &m : plan.merges)
            merges << QStringLiteral("%1 %2,%3-%4,%5").arg(m.text).arg(m.firstRow).arg(m.firstColumn).arg(m.lastRow).arg(m.lastColumn);
        QCOMPARE(merges, (QStringList{"寄存明细 0,0-0,5", "会员卡号 1,0-2,0", "卡号 1,1-2,1", "其他号码 1,2-2,2",
                                      "金额 1,3-1,4", "时间 1,5-2,5"}));
        for (int i = 0; i < plan.merges.size(); ++i) {
            for (int j = i + 1; j < plan.merges.size(); ++j) {
                const SheetMerge &a = plan.merges.at(i);
                const SheetMerge &b = plan.merges.at(j);
                QVERIFY(a.lastRow < b.firstRow || b.lastRow < a.firstRow || a.lastColumn < b.firstColumn
                        || b.lastColumn < a.firstColumn);
            }
        }
        const QStringList expected = {
            "text:现金", "text:储值",                                                   // row 2, columns 3 and 4
            "@:0012", "@:0034", "number:56", "number:1.5", "number:2", "datetime:2026-03-01T09:30:05.000", // row 3
            "@:0099", "-", "text:x7", "number:3.25", "number:0",                        // row 4
            "text:合计", "-", "-", "number:4.75", "-", "-",                             // footer, row 5
        };
        QStringList got = {describe(plan.cellAt(2, 3)), describe(plan.cellAt(2, 4))};
        for (int c = 0; c < 6; ++c)
            got << describe(plan.cellAt(3, c));
        for (int c = 0; c < 5; ++c)
            got << describe(plan.cellAt(4, c));
        for (int c = 0; c < 6; ++c)
            got << describe(plan.cellAt(5, c));
        QCOMPARE(got, expected);
    }

    void realWorkbookReadsBack()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        grid.sortByColumn(3); // as shown: 3.25 first
        const QString path = m_dir.filePath(QStringLiteral("out.xlsx"));
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存[明细]"), -1, 0, path);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(';')));
        QCOMPARE(m_opened, QStringList{path});
        const QString strings = unzipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
        for (const char *s : {"寄存明细", "会员卡号", "卡号", "金额", "现金", "0012", "0099", "合计"})
            QVERIFY2(strings.contains(QString::fromUtf8(s)), s);
        QVERIFY(!strings.contains(QStringLiteral("隐藏")));
        const QString sheet = unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains(QStringLiteral("<mergeCell ref=\"D2:E2\"/>")));
        QVERIFY(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:F1\"/>")));
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"D4\"><v>3.25</v></c>")));
        QVERIFY(unzipEntry(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"寄存明细\"")));
    }

    void refusalsAndNothingToExport()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
        StaffToExcel = 0;
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), -1, 0, path);
        QCOMPARE(m_messages, QStringList{QStringLiteral("您没有导出Excel的权限。")});
        QVERIFY(!QFile::exists(path));

        m_messages.clear();
        StaffToExcel = 1;
        DataGrid empty;
        empty.setColumns({GridColumn::make(QStringLiteral("A"), QStringLiteral("A"))});
        ExportGridToExcel(&empty, LoggedInGridOperator(), QStringLiteral("寄存明细"), -1, 0, path);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void unwritablePathIsReported()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        TDBGridEhToExcel exporter;
        exporter.DBGridEh = &grid;
        exporter.TitleName = QStringLiteral("寄存明细");
        exporter.FileName = m_dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
        exporter.ShowProgress = false;
        QVERIFY(!exporter.ExportToExcel());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(QStringLiteral("导出Excel失败")));
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
