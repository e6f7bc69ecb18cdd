/*
 * Checks how a DataGrid lays out and restores its columns. It covers title rows built from
 * captions split at "|", a layout file of one section per window name, title words renamed after
 * the pay type and gift names, columns fitted to their rows and window, title clicks that sort,
 * and footers over the rows shown. Every test gets its layout file from GridLayoutFile() under a
 * temporary program folder, which init() empties before each test. Tests that save a layout
 * compare the file byte for byte.
 */
#include "platform/AppPaths.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridLayout.h"
#include "core/grid/TitleLayout.h"
#include "platform/IniFile.h"
#include "support/SessionScope.h"

#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;

namespace {

QByteArray readAll(const QString &path)
{
    // An unreadable or missing file gives an empty array, so two missing files compare equal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const QString &name)
{
    // The fixtures are found under the source folder named by DC_TEST_SOURCE_DIR.
    return qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/tests/core/grid/fixtures/") + name;
}

// The voucher grid as a window designs it.
void designVoucherGrid(DataGrid *grid)
{
    grid->setObjectName(QStringLiteral("dbg_Voucher"));
    grid->setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单号"), 100),
                      GridColumn::make(QStringLiteral("MemberName"), QStringLiteral("会员"), 90),
                      GridColumn::make(QStringLiteral("Quantity"), QStringLiteral("数量"), 70),
                      GridColumn::make(QStringLiteral("Remark"), QStringLiteral("备注"), 200)});
}

// Field names in the grid's current column order, which ApplyGridLayout can change.
QStringList fieldOrder(const DataGrid &grid)
{
    QStringList out;
    for (const GridColumn &c : grid.columns())
        out << c.fieldName;
    return out;
}

// Writes each cell as text@row,firstColumn-lastColumn x rowSpan, in the order TitleLayout keeps
// them.
QString cellTexts(const TitleLayout &l)
{
    QStringList out;
    for (const TitleCell &c : l.cells)
        out << QStringLiteral("%1@%2,%3-%4x%5").arg(c.text).arg(c.row).arg(c.firstColumn).arg(c.lastColumn).arg(c.rowSpan);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstGridLayout : public QObject {
    Q_OBJECT
    test::SessionScope m_session; // the pay type names
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        // m_dir lives as long as the test object, so the layout file would carry over from test to
        // test without the remove below.
        AppPaths::setProgramFolder(m_dir.path());
        QFile::remove(GridLayoutFile());
        // titleWords changes the pay names and the gift word, so they are reset here for every
        // test after it.
        PayTypeNames = TPaymentMode{};
        memberPresentOtherName = QStringLiteral("在线赠送");
    }

    void titleCells_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("cells");
        QTest::newRow("one level") << QStringList{"A", "B"} << 1 << "A@0,0-0x1 B@0,1-1x1";
        // The leaf-only caption 单号 spans both title rows (x2), and 数量 covers columns 1 to 2 above
        // its two leaves.
        QTest::newRow("shared group") << QStringList{"单号", "数量|寄存", "数量|支取"} << 2
                                      << "单号@0,0-0x2 数量@0,1-2x1 寄存@1,1-1x1 支取@1,2-2x1";
        QTest::newRow("same leaf under other groups stays apart")
            << QStringList{"收入|现金", "支出|现金"} << 2 << "收入@0,0-0x1 支出@0,1-1x1 现金@1,0-0x1 现金@1,1-1x1";
        // e has only two levels of three, so it starts at row 1 and spans the two rows left (x2).
        QTest::newRow("three levels") << QStringList{"a|b|c", "a|b|d", "a|e"} << 3
                                      << "a@0,0-2x1 b@1,0-1x1 e@1,2-2x2 c@2,0-0x1 d@2,1-1x1";
        // Spaces around each level are trimmed, so " g " and "g" make one group.
        QTest::newRow("levels trimmed") << QStringList{" g | x", "g|y "} << 2 << "g@0,0-1x1 x@1,0-0x1 y@1,1-1x1";
    }
    void titleCells()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, levels);
        QFETCH(QString, cells);
        const TitleLayout l = TitleLayout::build(captions);
        QCOMPARE(l.levelCount, levels);
        QCOMPARE(cellTexts(l), cells);
    }

    void layoutFileRoundTripsByteForByte()
    {
        QVERIFY(QFile::copy(fixture(QStringLiteral("DBGridEhTite.ini")), GridLayoutFile()));
        // Sets the copy's permissions to owner read and write so that the save below can write
        // over it.
        QFile::setPermissions(GridLayoutFile(), QFile::ReadOwner | QFile::WriteOwner);
        DataGrid grid;
        designVoucherGrid(&grid);
        ApplyGridLayout(&grid, QStringLiteral("Frm_ConsignationInOut"));
        // The file moves the voucher column last, sets its width to 120 and hides it, and the
        // header section is hidden as well.
        QCOMPARE(fieldOrder(grid), (QStringList{"MemberName", "Quantity", "Remark", "ConsignationVoucher"}));
        const GridColumn &voucher = grid.columns().at(3);
        QCOMPARE(voucher.width, 120);
        QVERIFY(!voucher.visible);
        QVERIFY(grid.view()->horizontalHeader()->isSectionHidden(3));
        QCOMPARE(grid.columns().at(2).width, 200);

        QVERIFY(SaveGridLayout(&grid, QStringLiteral("Frm_ConsignationInOut")));
        // The save writes back exactly what was read, so the order and contents of the file's
        // entries must survive a round trip.
        QCOMPARE(readAll(GridLayoutFile()), readAll(fixture(QStringLiteral("DBGridEhTite.ini"))));
    }

    void restoreKeepsWhatTheFileDoesNotSay()
    {
        platform::IniFile ini(GridLayoutFile());
        // The index and width cannot be read and the visible field is empty, so the voucher keeps
        // its designed place, width and visibility.
        ini.setValue(QStringLiteral("W"), QStringLiteral("dbg_Voucher.ConsignationVoucher"), QStringLiteral("x,abc,0,,0,7,0"));
        ini.setValue(QStringLiteral("W"), QStringLiteral("dbg_Voucher.Remark"), QStringLiteral("0,50,0,1,0,3,9"));
        // An empty entry leaves MemberName as designed.
        ini.setValue(QStringLiteral("W"), QStringLiteral("dbg_Voucher.MemberName"), QString());
        QVERIFY(ini.save());
        DataGrid grid;
        designVoucherGrid(&grid);
        // Set before the layout, to show that the layout does not clear it.
        grid.setSortMarker(0, SortMarker::Ascending);
        ApplyGridLayout(&grid, QStringLiteral("W"));
        // The unreadable index keeps the voucher first, so Remark's 0 comes too late.
        QCOMPARE(fieldOrder(grid), (QStringList{"ConsignationVoucher", "MemberName", "Quantity", "Remark"}));
        const GridColumn &voucher = grid.columns().at(0);
        QCOMPARE(voucher.width, 100);
        QVERIFY(voucher.visible);
        QCOMPARE(voucher.marker, SortMarker::Ascending); // the file's 0 marker is not restored
        QCOMPARE(grid.columns().at(3).width, 50);
    }

    void firstOpeningShowsDesignAndCloseWritesEveryColumn()
    {
        DataGrid grid;
        designVoucherGrid(&grid);
        // init() removed the file, so this window has no section and the design is shown
        // unchanged.
        ApplyGridLayout(&grid, QStringLiteral("frmConsignationSearch"));
        QCOMPARE(fieldOrder(grid), (QStringList{"ConsignationVoucher", "MemberName", "Quantity", "Remark"}));
        grid.setColumnVisible(1, false);
        grid.sortByColumn(2);
        // Each field is saved in this section as index, width, marker, visible and three more
        // numbers. MemberName, now hidden, writes 0 as its fourth number, and Quantity, just
        // sorted, writes 1 as its third. The lines end in CR LF.
        QVERIFY(SaveGridLayout(&grid, QStringLiteral("frmConsignationSearch")));
        QCOMPARE(QString::fromUtf8(readAll(GridLayoutFile())),
                 QStringLiteral("[frmConsignationSearch]\r\n"
                                "dbg_Voucher.ConsignationVoucher=0,100,0,1,0,7,0\r\n"
                                "dbg_Voucher.MemberName=1,90,0,0,0,7,0\r\n"
                                "dbg_Voucher.Quantity=2,70,1,1,0,7,0\r\n"
                                "dbg_Voucher.Remark=3,200,0,1,0,7,0\r\n"));
    }

    void titleWords_data()
    {
        QTest::addColumn<QString>("cashName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("defaults: gift word only") << "" << "在线赠送数量" << "赠品数量";
        QTest::newRow("defaults: pay word kept") << "" << "现金合计 " << "现金合计 ";
        // With cash renamed, the leading space is dropped along with the change.
        QTest::newRow("cash renamed") << "现款" << " 现金合计" << "现款合计";
        QTest::newRow("member card number never") << "现款" << "会员卡号" << "会员卡号";
        QTest::newRow("first word only") << "现款" << "现金/支票" << "现款/支票";
        // PayTypeNames[8] is set to 其他1 above, so payother1 is matched in any letter case and
        // replaced.
        QTest::newRow("any letter case") << "现款" << "payother1" << "其他1";
    }
    void titleWords()
    {
        QFETCH(QString, cashName);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        if (!cashName.isEmpty()) {
            PayTypeNames[0].PayName = cashName;
            PayTypeNames[8].PayName = QStringLiteral("其他1");
        }
        memberPresentOtherName = QStringLiteral("赠品");
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("F"), title)});
        // Section W has no saved layout, yet the titles are still rewritten.
        ApplyGridLayout(&grid, QStringLiteral("W"));
        QCOMPARE(grid.columns().at(0).title, expected);
    }

    void replaceColumnCaptionRefusesBlankWords()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("F"), QStringLiteral("现金"))});
        // A blank old word or an empty new word returns false and leaves the title as it was.
        QVERIFY(!ReplaceColumnCaption(&grid, QStringLiteral(" "), QStringLiteral("x")));
        QVERIFY(!ReplaceColumnCaption(&grid, QStringLiteral("现金"), QString()));
        QCOMPARE(grid.columns().at(0).title, QStringLiteral("现金"));
    }

    // Filling rows in fits the columns by the grid rule: a column that would
    // cut its title or a cell widens, a wider designed column keeps its width,
    // and a long remark gives way so that the grid fits its window.
    void filledColumnsShowTitlesAndContents()
    {
        DataGrid grid;
        grid.resize(800, 200);
        // The grid is shown before its columns are set, so the fitting works on the real viewport
        // width.
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setColumns({GridColumn::make(QStringLiteral("Time"), QStringLiteral("寄存时间"), 30),
                         GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称"), 300),
                         GridColumn::make(QStringLiteral("Remark"), QStringLiteral("备注"), 40)});
        grid.setRows({"Time", "Name", "Remark"},
                     {{"2026-12-12 17:38:09", "干红", QString(200, QChar(0x6C34))}, {"", "", ""}});
        const QFontMetrics cells = grid.view()->fontMetrics();
        const QFontMetrics titles = grid.view()->horizontalHeader()->fontMetrics();
        const int time = grid.view()->columnWidth(0);
        QVERIFY(time > cells.horizontalAdvance(QStringLiteral("2026-12-12 17:38:09")));
        QVERIFY(time > titles.horizontalAdvance(QStringLiteral("寄存时间")));
        // Name is designed at 300, wider than its cells need, so it keeps 300.
        QCOMPARE(grid.view()->columnWidth(1), 300);
        QVERIFY(grid.view()->columnWidth(2) > 40);
        // Time and Remark widen past their designed 30 and 40, and Remark's 200-character cell is
        // cut back so that the three widths fill the viewport exactly.
        QCOMPARE(grid.view()->columnWidth(0) + grid.view()->columnWidth(1) + grid.view()->columnWidth(2),
                 grid.view()->viewport()->width());
        // A later load is fitted again, never below the designed widths.
        grid.setRows({"Time", "Name", "Remark"}, {{"", "", ""}});
        QVERIFY(grid.view()->columnWidth(0) >= 30);
        QCOMPARE(grid.view()->columnWidth(1) + grid.view()->columnWidth(0) + grid.view()->columnWidth(2),
                 grid.view()->viewport()->width());
    }

    void titleClicksTurnTheSortOrder()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称")),
                         GridColumn::make(QStringLiteral("Qty"), QStringLiteral("数量")),
                         GridColumn::make(QString(), QStringLiteral("空"))});
        // The third column has no field name and no data.
        grid.setRows({"Name", "Qty"}, {{"b", 2}, {"a", 10}, {"c", 1}});
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.view()->horizontalHeader();
        const auto clickTitle = [&](int column) {
            // Clicks just inside the header section, 5 pixels in from its left edge and 5 up from
            // the header's bottom.
            const QPoint at(header->sectionViewportPosition(column) + 5, header->height() - 5);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        const auto qtys = [&] {
            QList<int> out;
            for (int r = 0; r < grid.rowCount(); ++r)
                out << grid.value(r, 1).toInt();
            return out;
        };
        // The first click on a title sorts descending, and each click after it turns the order.
        clickTitle(1);
        QCOMPARE(grid.columns().at(1).marker, SortMarker::Descending);
        QCOMPARE(qtys(), (QList<int>{10, 2, 1}));
        clickTitle(1);
        QCOMPARE(grid.columns().at(1).marker, SortMarker::Ascending);
        QCOMPARE(qtys(), (QList<int>{1, 2, 10}));
        clickTitle(1);
        QCOMPARE(grid.columns().at(1).marker, SortMarker::Descending);
        QCOMPARE(qtys(), (QList<int>{10, 2, 1}));

        clickTitle(2); // unbound: no sort, no marker
        QCOMPARE(grid.columns().at(2).marker, SortMarker::None);
        clickTitle(0);
        // A first click on Name sorts it descending, so "c" comes first.
        QCOMPARE(grid.text(0, 0), QStringLiteral("c"));
        QCOMPARE(grid.columns().at(1).marker, SortMarker::Descending); // other markers stay

        // Reloaded rows keep the order; moving columns keeps the sorted field.
        grid.moveColumn(0, 1);
        QCOMPARE(grid.text(0, 1), QStringLiteral("c"));
        // With the marker now Ascending, sortByColumn turns it to descending, which keeps "c"
        // first.
        SetGridSortMarker(&grid, 1);
        QCOMPARE(grid.columns().at(1).marker, SortMarker::Ascending);
        grid.sortByColumn(1);
        QCOMPARE(grid.text(0, 1), QStringLiteral("c"));
    }

    void footersSumAndCountTheRowsShown()
    {
        DataGrid grid;
        GridColumn name = GridColumn::make(QStringLiteral("Name"), QStringLiteral("名称"));
        name.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
        GridColumn qty = GridColumn::make(QStringLiteral("Qty"), QStringLiteral("数量"));
        // Qty has two footers, one per footer row: the sum in row 0 and the count in row 1.
        qty.footers = {{GridFooter::Sum, {}}, {GridFooter::Count, {}}};
        GridColumn money = GridColumn::make(QStringLiteral("Money"), QStringLiteral("金额"));
        money.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({name, qty, money});
        grid.setFooterRowCount(2);
        // Money mixes the string "0.10", the double 0.2 and a null. The sum reads the string as a
        // number and leaves out the null, giving 0.30.
        grid.setRows({"Name", "Qty", "Money"}, {{"a", 2, QStringLiteral("0.10")}, {"b", 3, 0.2}, {"c", 4, QVariant()}});
        QCOMPARE(grid.footerText(0, 0), QStringLiteral("合计"));
        QCOMPARE(grid.footerText(0, 1), QStringLiteral("9"));
        QCOMPARE(grid.footerText(1, 1), QStringLiteral("3"));
        QCOMPARE(grid.footerText(0, 2), QStringLiteral("0.30"));
        // Name has one footer only, so its second footer row is empty.
        QCOMPARE(grid.footerText(1, 0), QString());
        GridCondition c;
        c.fieldName = QStringLiteral("Qty");
        c.kind = FieldKind::Integer;
        c.mode = GridCondition::Range;
        c.lower = QStringLiteral("3");
        // A range with only a lower bound of 3 keeps Qty 3 and 4, so the sum becomes 7 and the
        // count 2.
        grid.setFilter({{c}});
        QCOMPARE(grid.footerText(0, 1), QStringLiteral("7"));
        QCOMPARE(grid.footerText(1, 1), QStringLiteral("2"));
    }
};

QTEST_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"
