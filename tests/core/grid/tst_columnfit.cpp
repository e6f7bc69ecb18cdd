/*
 * Tests FittedColumnWidths, which turns each column's shown flag, text-or-figure kind, designed
 * width and needed width, plus the room available, into column widths. It also tests
 * FitGridColumns and DataGrid applying such widths to real views. The data rows pin the rule with
 * worked numbers. The widget tests use Qt's own size hints to check that no title or cell is cut
 * and that the shown columns end at the viewport's edge. They also check that DataGrid keeps its
 * designed widths while the view shows the columns wider.
 */
#include "core/grid/ColumnFit.h"
#include "core/grid/DataGrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace dc;

namespace {

ColumnNeed text(int designed, int needed)
{
    // The helpers fill ColumnNeed in aggregate order: shown flag, text flag, designed width,
    // needed width.
    return {true, true, designed, needed};
}

ColumnNeed figure(int designed, int needed)
{
    return {true, false, designed, needed};
}

ColumnNeed hidden()
{
    // A hidden column with large widths, to show that they are ignored.
    return {false, true, 90, 300};
}

// The sum of the shown columns' widths.
int shownWidth(const QTableView *view)
{
    // Used to check that the fitted columns end exactly at the viewport's right edge.
    int sum = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            sum += view->columnWidth(c);
    return sum;
}

// The columns that show less than their title or a cell.
QStringList cutColumns(const QTableView *view)
{
    QStringList cut;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        // The cast calls the public base declaration of sizeHintForColumn, which still dispatches
        // to the table's own override.
        const int cells = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c);
        // A column counts as cut when the widest of its cells and its title needs more than its
        // width.
        const int need = std::max(cells, view->horizontalHeader()->sectionSizeHint(c));
        if (need > view->columnWidth(c))
            cut << QStringLiteral("%1: %2 > %3").arg(c).arg(need).arg(view->columnWidth(c));
    }
    return cut;
}

} // namespace

class TstColumnFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QList<ColumnNeed>>("columns");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("widths");
        // Whole widths are max(designed, needed) = 80+40+100 = 220; the 80 left over goes to the
        // widest text, so 100 becomes 180.
        QTest::newRow("room left goes to the widest text column")
            << QList<ColumnNeed>{text(50, 80), figure(40, 30), text(60, 100)} << 300 << QList<int>{80, 40, 180};
        // 80+40 equals the room of 120, so nothing grows or shrinks.
        QTest::newRow("exactly the room") << QList<ColumnNeed>{text(0, 80), figure(0, 40)} << 120 << QList<int>{80, 40};
        // 150+60 = 210 leaves 50 spare; the wider figure column gets none and the text column
        // takes 60+50 = 110.
        QTest::newRow("a wide figure column gets no spare")
            << QList<ColumnNeed>{figure(0, 150), text(0, 60)} << 260 << QList<int>{150, 110};
        // 200+50+70 = 320 is 100 over the room of 220, so the 200 text shrinks to 100, still above
        // its designed 60.
        QTest::newRow("too narrow: the widest text gives way, the rest whole")
            << QList<ColumnNeed>{text(60, 200), figure(0, 50), text(0, 70)} << 220 << QList<int>{100, 50, 70};
        // Even at its designed 60, 60+50 = 110 exceeds 80, so every column stays whole.
        QTest::newRow("giving way down to designed still too wide: all whole, the grid scrolls")
            << QList<ColumnNeed>{text(60, 200), figure(0, 50)} << 80 << QList<int>{200, 50};
        QTest::newRow("gives way exactly down to designed")
            << QList<ColumnNeed>{text(60, 200), figure(0, 50)} << 110 << QList<int>{60, 50};
        // Whole widths are 146+100+70 = 316, one over 315; the second column's designed 100 gives
        // back down to its needed 99.
        QTest::newRow("a design's width beyond the contents gives way before a text is cut")
            << QList<ColumnNeed>{text(140, 146), text(100, 99), figure(0, 70)} << 315 << QList<int>{146, 99, 70};
        // Whole widths are 200+60+70 = 330, 30 over 300; the figure's designed 60 stays, and the
        // widest text drops to 170.
        QTest::newRow("more missing than the designs' spare: the widest text gives way, the designs stay")
            << QList<ColumnNeed>{text(60, 200), figure(60, 50), text(0, 70)} << 300 << QList<int>{170, 60, 70};
        // 120+30 = 150 exceeds 100, yet the designed 120 is kept rather than cut toward the needed
        // 40.
        QTest::newRow("designed wider than the contents stays")
            << QList<ColumnNeed>{text(120, 40), figure(0, 30)} << 100 << QList<int>{120, 30};
        // Hidden columns get 0 whatever their widths, and the only text takes all 100.
        QTest::newRow("hidden columns take no room") << QList<ColumnNeed>{hidden(), text(0, 50), hidden()} << 100
                                                     << QList<int>{0, 100, 0};
        QTest::newRow("figures only: the room stays empty") << QList<ColumnNeed>{figure(0, 50)} << 200 << QList<int>{50};
    }
    void rule()
    {
        QFETCH(QList<ColumnNeed>, columns);
        QFETCH(int, room);
        QFETCH(QList<int>, widths);
        // Every width must match exactly, not just the total.
        QCOMPARE(FittedColumnWidths(columns, room), widths);
    }

    // A plain table filled cell by cell: after the fit no title or cell is
    // cut while the grid has room, the columns end at its right edge, and a
    // wider grid is fitted again without a call.
    void plainTableWholeAndFlush()
    {
        QTableWidget table(2, 3);
        table.setHorizontalHeaderLabels({QStringLiteral("物品名称"), QStringLiteral("数量"), QStringLiteral("寄存人备注说明")});
        table.resize(520, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QStringList cells = {QStringLiteral("长城干红葡萄酒 750ml 珍藏版"), QStringLiteral("12"), QStringLiteral("王")};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                table.setItem(r, c, new QTableWidgetItem(cells.at(c)));
        table.item(0, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Fitted once; the later resize is refitted without calling this again.
        FitGridColumns(&table);
        QVERIFY2(cutColumns(&table).isEmpty(), qPrintable(cutColumns(&table).join(QLatin1Char('\n'))));
        QCOMPARE(shownWidth(&table), table.viewport()->width());
        const int name = table.columnWidth(0);

        table.resize(720, 200);
        // Polled because the refit follows the resize's events rather than the resize call itself.
        QTRY_COMPARE(shownWidth(&table), table.viewport()->width());
        QVERIFY(table.columnWidth(0) > name); // the name, the widest text, takes the room
    }

    // The grid keeps the designed widths as its columns' widths (they are what
    // the layout file saves); the fit only shows them wider.
    void dataGridKeepsDesignedWidths()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("Name"), QStringLiteral("物品名称"), 60),
                         GridColumn::make(QStringLiteral("Number"), QStringLiteral("数量|寄存"), 50)});
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setRows({QStringLiteral("Name"), QStringLiteral("Number")},
                     {{QStringLiteral("长城干红葡萄酒 750ml 珍藏版"), 3}, {QStringLiteral("张裕"), 1}});
        // The long name needs more than the designed 60, so the view shows it wider.
        QVERIFY(grid.view()->columnWidth(0) > 60);
        QVERIFY2(cutColumns(grid.view()).isEmpty(), qPrintable(cutColumns(grid.view()).join(QLatin1Char('\n'))));
        QCOMPARE(shownWidth(grid.view()), grid.view()->viewport()->width());
        QCOMPARE(grid.columns().at(0).width, 60);
        QCOMPARE(grid.columns().at(1).width, 50);
        // A set width becomes the column's designed width, and the view still shows it at least
        // that wide while staying flush.
        grid.setColumnWidth(1, 200); // as a restored layout does
        QVERIFY(grid.view()->columnWidth(1) >= 200);
        QCOMPARE(grid.columns().at(1).width, 200);
        QCOMPARE(shownWidth(grid.view()), grid.view()->viewport()->width());
    }
};

QTEST_MAIN(TstColumnFit)
#include "tst_columnfit.moc"
