/*
 * Tests the grid-to-workbook export from start to finish. The first tests cover SheetPlan's rules:
 * sheet names, columns kept as text, header merges, cell types and splitting into further sheets.
 * The later tests run ExportGridToExcel and TDBGridEhToExcel to write real .xlsx files, then unzip
 * them and read them back. fillReportGrid builds the shared fixture. init runs before each test:
 * it records messages and opened paths through hooks instead of showing them, and grants the
 * export right that only refusalsAndNothingToExport takes away.
 */
#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/SheetPlan.h"
#include "core/login/Rights.h"
#include "support/SessionScope.h"
#include "support/XlsxEntry.h"

#include <QDir>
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
    // The first column holds the footer's static text. It is also kept as text because of its
    // title, so leading zeros survive.
    GridColumn total = GridColumn::make(QStringLiteral("MemberCardNo"), QStringLiteral("会员卡号"));
    total.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
    // The "|" splits a title into two header levels. Cash and Stored share "金额" on the upper
    // level, which becomes one merged cell over two columns.
    GridColumn cash = GridColumn::make(QStringLiteral("Cash"), QStringLiteral("金额|现金"));
    cash.footers = {{GridFooter::Sum, {}}};
    GridColumn hidden = GridColumn::make(QStringLiteral("Hidden"), QStringLiteral("隐藏"));
    hidden.visible = false;
    // The space in "卡 号" is dropped on export, as planOfAGrid and realWorkbookReadsBack expect
    // "卡号".
    grid->setColumns({total, GridColumn::make(QStringLiteral("cardnum"), QStringLiteral("卡 号")),
                      GridColumn::make(QStringLiteral("Other"), QStringLiteral("其他号码")), cash,
                      GridColumn::make(QStringLiteral("Stored"), QStringLiteral("金额|储值")), hidden,
                      GridColumn::make(QStringLiteral("At"), QStringLiteral("时间"))});
    grid->setFooterRowCount(1);
    // A fixed date-time keeps the expected ISO text in planOfAGrid exact.
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 30, 5));
    // The row field "CardNum" differs in case from the column's "cardnum". planOfAGrid still reads
    // "0034" under that column.
    grid->setRows({"MemberCardNo", "CardNum", "Other", "Cash", "Stored", "Hidden", "At"},
                  {{"0012", "0034", "0056", QStringLiteral("1.50"), 2, "h", at},
                   {"0099", QVariant(), "x7", 3.25, 0, "h", at}});
}

QString describe(const SheetCell &c)
{
    // Indexes the label by c.type, so the labels assume SheetCell's type values run 0 to 3 in this
    // order.
    static const char *types[] = {"text", "@", "number", "datetime"};
    return QStringLiteral("%1:%2").arg(QLatin1String(types[c.type]), c.value.toString());
}

} // namespace

class TstGridExport : public QObject {
    Q_OBJECT
    test::SessionScope m_session; // the export right is set per test
    // Shared by the tests that need a folder but never a successful write. It is removed with the
    // test object.
    QTemporaryDir m_dir;
    QStringList m_messages;
    QStringList m_opened;

private Q_SLOTS:
    void init()
    {
        m_messages.clear();
        m_opened.clear();
        // Returning 1 gives the caller a fixed answer, so no test waits on a dialog.
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([this](const QString &path) {
            m_opened << path;
            return true;
        });
        // Each test starts with the export right granted, because refusalsAndNothingToExport sets
        // it to 0.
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
        // A 40-character title is cut to a sheet name's limit of 31.
        QTest::newRow("cut to 31") << QString(40, QLatin1Char('y')) << QString(31, QLatin1Char('y'));
        // Each CJK character is one QChar, so 35 of them are cut to 31 just like ASCII.
        QTest::newRow("wide characters count once") << QString(35, QChar(0x5B58)) << QString(31, QChar(0x5B58));
        // When cleaning leaves nothing, the name falls back to "Sheet1".
        QTest::newRow("nothing left") << "[]" << "Sheet1";
    }
    void sheetNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        // The title is cleaned first and only then made into a sheet name, the same order
        // SheetPlan::of uses.
        QCOMPARE(SheetPlan::sheetNameOf(SheetPlan::cleanTitle(title)), sheet);
    }

    // The save dialog names the file type in Chinese, as the program's other
    // file dialogs do, and offers the workbook pattern only.
    void fileFilterInChinese()
    {
        static const QRegularExpression shape(QStringLiteral("^(.*\\p{Han}.*) \\(\\*\\.xlsx\\)$"));
        // On failure, the message shows the filter that was actually returned.
        QVERIFY2(shape.match(ExcelFileFilter()).hasMatch(), qPrintable(ExcelFileFilter()));
    }

    void textColumns_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("text");
        QTest::newRow("title") << "联系电话" << "Phone" << true;
        // A trailing space makes the title no longer match, so titles are compared exactly.
        QTest::newRow("title exactly") << "联系电话 " << "Phone" << false;
        // The field matches whatever its case, while the title "卡" alone matches nothing.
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
        const std::shared_ptr<const GridSnapshot> rows = grid.snapshot();
        const SheetPlan plan = SheetPlan::of(*rows, QStringLiteral("[寄存]明细"));
        QCOMPARE(plan.sheetName, QStringLiteral("寄存明细"));
        // The grid has seven columns, but the hidden one is left out.
        QCOMPARE(plan.columnCount, 6);
        // Data starts after the title row and the two header rows.
        QCOMPARE(plan.firstDataRow, 3);
        QStringList merges;
        for (const SheetMerge &m : plan.merges)
            merges << QStringLiteral("%1 %2,%3-%4,%5").arg(m.text).arg(m.firstRow).arg(m.firstColumn).arg(m.lastRow).arg(m.lastColumn);
        // Single-level titles are merged down across both header rows. "金额" is merged across its
        // two columns.
        QCOMPARE(merges, (QStringList{"寄存明细 0,0-0,5", "会员卡号 1,0-2,0", "卡号 1,1-2,1", "其他号码 1,2-2,2",
                                      "金额 1,3-1,4", "时间 1,5-2,5"}));
        // No two merge rectangles may overlap. Each pair must be apart either by rows or by
        // columns.
        for (int i = 0; i < plan.merges.size(); ++i) {
            for (int j = i + 1; j < plan.merges.size(); ++j) {
                const SheetMerge &a = plan.merges.at(i);
                const SheetMerge &b = plan.merges.at(j);
                QVERIFY(a.lastRow < b.firstRow || b.lastRow < a.firstRow || a.lastColumn < b.firstColumn
                        || b.lastColumn < a.firstColumn);
            }
        }
        QStringList titles;
        for (const SheetCell &c : plan.titleCells)
            titles << QStringLiteral("%1,%2 %3").arg(c.row).arg(c.column).arg(describe(c));
        // Only the lower-level header texts become separate title cells, placed on row 2 under the
        // "金额" merge.
        QCOMPARE(titles, (QStringList{"2,3 text:现金", "2,4 text:储值"}));
        // "0056" in a column not kept as text becomes the number 56, while "x7" stays text. A null
        // value shows as "-" and gets no cell.
        const QStringList expected = {
            "@:0012", "@:0034", "number:56", "number:1.5", "number:2", "datetime:2026-03-01T09:30:05.000",
            "@:0099", "-", "text:x7", "number:3.25", "number:0",
            "text:合计", "-", "-", "number:4.75", "-", "-",
        };
        QStringList got;
        for (int r = 0; r < rows->rowCount(); ++r)
            for (int c = 0; c < (r == 0 ? 6 : 5); ++c) {
                const QVariant v = rows->value(r, c);
                // Data row r sits on sheet row 3 + r, because firstDataRow is 3.
                got << (v.isNull() ? QStringLiteral("-") : describe(plan.cellOf(3 + r, c, v)));
            }
        for (int c = 0; c < 6; ++c) {
            const QString text = rows->footerText(0, c);
            // The footer goes on row 5, right after the two data rows that start at row 3.
            got << (text.isEmpty() ? QStringLiteral("-") : describe(SheetPlan::footerCellOf(5, c, text)));
        }
        QCOMPARE(got, expected);
    }

    // A list longer than a sheet goes on in further sheets, each named after
    // the first and within a sheet name's 31 characters.
    void furtherSheets()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        const SheetPlan plan = SheetPlan::of(*grid.snapshot(), QStringLiteral("寄存明细"));
        // Each sheet holds the xlsx row limit of 1048576 rows minus the three header rows.
        QCOMPARE(plan.linesPerSheet(), 1048576 - 3);
        // Even an empty list takes one sheet.
        QCOMPARE(plan.sheetCount(0), 1);
        QCOMPARE(plan.sheetCount(plan.linesPerSheet()), 1);
        QCOMPARE(plan.sheetCount(plan.linesPerSheet() + 1), 2);
        QCOMPARE(plan.sheetCount(2 * qint64(plan.linesPerSheet()) + 1), 3);
        QCOMPARE(plan.sheetNameAt(0), QStringLiteral("寄存明细"));
        QCOMPARE(plan.sheetNameAt(1), QStringLiteral("寄存明细(2)"));
        const SheetPlan longName = SheetPlan::of(*grid.snapshot(), QString(40, QChar(0x5B58)));
        // The suffix "(12)" is four characters, so the base name is cut to 27 and the total stays
        // 31.
        QCOMPARE(longName.sheetNameAt(11), QString(27, QChar(0x5B58)) + QStringLiteral("(12)"));
    }

    void realWorkbookReadsBack()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        // The export follows the grid's displayed order, which puts the 3.25 row ahead of the 1.5
        // row.
        grid.sortByColumn(3); // as shown: 3.25 first
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存[明细]"), -1, 0, path);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(';')));
        // A successful export opens the written file exactly once.
        QCOMPARE(m_opened, QStringList{path});
        const QList<QStringList> rows = test::sheetRows(path);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(0), QStringList{"寄存明细"});
        // The merged "金额" cell reads back only in its first column, so the next column is empty.
        QCOMPARE(rows.at(1), (QStringList{"会员卡号", "卡号", "其他号码", "金额", "", "时间"}));
        QCOMPARE(rows.at(2), (QStringList{"", "", "", "现金", "储值"}));
        // Only the first five columns are compared, so the date-time's read-back form is not
        // checked.
        QCOMPARE(rows.at(3).mid(0, 5), (QStringList{"0099", "", "x7", "3.25", "0"}));
        QCOMPARE(rows.at(4).mid(0, 5), (QStringList{"0012", "0034", "56", "1.5", "2"}));
        // As with row 2, a read-back row ends at its last filled cell.
        QCOMPARE(rows.at(5), (QStringList{"合计", "", "", "4.75"}));
        const QString sheet = unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // D2:E2 is the "金额" merge at rows 1 to 1 and columns 3 to 4 in A1 notation. A1:F1 is the
        // title merge across all six columns.
        QVERIFY(sheet.contains(QStringLiteral("<mergeCell ref=\"D2:E2\"/>")));
        QVERIFY(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:F1\"/>")));
        QVERIFY(!sheet.contains(QStringLiteral("隐藏")));
        QVERIFY(unzipEntry(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"寄存明细\"")));
        // Written under a name of its own, then renamed: nothing else is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});
    }

    // A write that fails half-way (a text longer than a cell holds) says so
    // and leaves no file: a file of that name keeps what it had.
    void failedWriteLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("failed.xlsx"));
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("Name"), QStringLiteral("物品"))});
        QVector<QVector<QVariant>> rows;
        for (int r = 0; r < 1000; ++r)
            rows.append({QStringLiteral("酒%1").arg(r)});
        // The 40000-character text comes after 1000 good rows, so the write fails partway through.
        rows.append({QString(40000, QLatin1Char('x'))});
        grid.setRows({"Name"}, rows);
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), -1, 0, path);
        QCOMPARE(m_messages.size(), 1);
        // The message starts with the "export to Excel failed" text.
        QVERIFY2(m_messages.first().startsWith(QStringLiteral("导出Excel失败")), qPrintable(m_messages.first()));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("failed.xlsx")});
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    void refusalsAndNothingToExport()
    {
        DataGrid grid;
        fillReportGrid(&grid);
        const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
        StaffToExcel = 0;
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), -1, 0, path);
        // Without the right, the user gets only the refusal message and no file is made.
        QCOMPARE(m_messages, QStringList{QStringLiteral("您没有导出Excel的权限。")});
        QVERIFY(!QFile::exists(path));

        m_messages.clear();
        StaffToExcel = 1;
        DataGrid empty;
        empty.setColumns({GridColumn::make(QStringLiteral("A"), QStringLiteral("A"))});
        // A grid with columns but no rows exports nothing and says nothing.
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
        // The folder lies inside m_dir and is never created.
        const QString folder = m_dir.filePath(QStringLiteral("no/such/folder"));
        exporter.FileName = folder + QStringLiteral("/out.xlsx");
        // The progress display is off, so the only user-facing output is the failure message.
        exporter.ShowProgress = false;
        QVERIFY(!exporter.ExportToExcel());
        // In the words a printout to a file uses.
        QCOMPARE(m_messages,
                 QStringList{
                     QStringLiteral("导出Excel失败：无法写入文件 %1（文件夹 %2 不存在）").arg(exporter.FileName, folder)});
        QVERIFY(m_opened.isEmpty());
    }
};

// Builds the test runner's main, which runs each private slot with init before it.
QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
