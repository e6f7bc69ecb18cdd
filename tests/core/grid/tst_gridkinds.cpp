#include "core/printing/DesktopOpen.h"
#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridSnapshot.h"
#include "core/login/Rights.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

// Column kinds come from the declared types and every value, never from the
// first row alone: sums and sorts over money, counts and Chinese names. And
// an export of a loaded grid leaves its operator-log row.
class TstGridKinds : public QObject {
    Q_OBJECT
    test::TestDatabase m_db;

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        ExecSQLText(QStringLiteral("CREATE TABLE t_grid (ID INTEGER PRIMARY KEY, Amount NUMERIC(12,2), "
                                   "Name VARCHAR(20))"));
        const QList<QVariantList> rows = {{1, QVariant(QMetaType::fromType<QString>()), QStringLiteral("张三")},
                                          {2, QStringLiteral("100"), QStringLiteral("阿明")},
                                          {3, QStringLiteral("9.5"), QStringLiteral("李四")},
                                          {4, QStringLiteral("20.25"), QStringLiteral("王五")}};
        for (const QVariantList &r : rows)
            ExecSQLText(QStringLiteral("INSERT INTO t_grid VALUES (?, ?, ?)"), r);
    }

    void nullFirstDecimalSumsAndSortsAsNumbers()
    {
        DataGrid grid;
        GridColumn amount = GridColumn::make(QStringLiteral("Amount"), QStringLiteral("金额"));
        amount.footers = {{GridFooter::Sum, {}}};
        GridColumn total = GridColumn::make(QStringLiteral("Total"), QStringLiteral("合计"));
        total.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({amount, GridColumn::make(QStringLiteral("Name"), QStringLiteral("姓名")), total});
        grid.setFooterRowCount(1);
        // An expression column: SQLite gives it no declared type.
        grid.loadQuery(QStringLiteral("SELECT ID, Amount, Name, Amount * 2 AS Total FROM t_grid ORDER BY ID"));
        QCOMPARE(grid.fieldKind(QStringLiteral("Amount")), FieldKind::Number);
        QCOMPARE(grid.fieldKind(QStringLiteral("Total")), FieldKind::Number);
        QCOMPARE(grid.fieldKind(QStringLiteral("ID")), FieldKind::Integer);
        QCOMPARE(grid.footerText(0, 0), QStringLiteral("129.75"));
        QCOMPARE(grid.footerText(0, 2), QStringLiteral("259.50"));

        const auto column = [&](int c) {
            QStringList out;
            for (int r = 0; r < grid.rowCount(); ++r)
                out << grid.text(r, c);
            return out;
        };
        grid.sortByColumn(0); // descending first,
        grid.sortByColumn(0); // then ascending: NULL first, then by value
        const QStringList amounts = column(0);
        QVERIFY2(amounts.at(0).isEmpty(), qPrintable(amounts.join(QLatin1Char(','))));
        QCOMPARE(grid.fieldValue(1, QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(grid.fieldValue(2, QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(grid.fieldValue(3, QStringLiteral("ID")).toInt(), 2);

        grid.sortByColumn(1);
        grid.sortByColumn(1);
        QCOMPARE(column(1), (QStringList{"阿明", "李四", "王五", "张三"})); // by pinyin
    }

    // SQLite types a field by its first row's value: a figure worked out
    // as a whole number there, and with decimals in the rows after it, still
    // sorts and sums as a number.
    void wholeFirstFigureSortsAndSumsAsNumbers()
    {
        DataGrid grid;
        GridColumn figure = GridColumn::make(QStringLiteral("Figure"), QStringLiteral("数量"));
        figure.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")), figure});
        grid.setFooterRowCount(1);
        QVERIFY(grid.loadQuery(QStringLiteral("SELECT ID, Amount - 98 AS Figure FROM t_grid WHERE ID = 2 "
                                              "UNION ALL SELECT ID, Amount - 7.9 FROM t_grid WHERE ID = 3 "
                                              "UNION ALL SELECT ID, Amount - 18.45 FROM t_grid WHERE ID = 4 ORDER BY ID")));
        QCOMPARE(grid.fieldKind(QStringLiteral("Figure")), FieldKind::Number);
        QCOMPARE(grid.footerText(0, 1), QStringLiteral("5.40"));
        grid.sortByColumn(1); // descending first,
        grid.sortByColumn(1); // then ascending: 1.6, 1.8, 2
        QCOMPARE(grid.fieldValue(0, QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(grid.fieldValue(1, QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(grid.fieldValue(2, QStringLiteral("ID")).toInt(), 2);
    }

    // A sort or a filter moves rows, not the operator: the current row stays
    // on the row it was on. A title click keeps ties in the order they were
    // shown in, so a second title sorts within the first; a new filter
    // sorts its rows from the order held.
    void sortAndFilterKeepTheOperatorsRow()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")),
                         GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组"))});
        grid.setFieldKind(QStringLiteral("ID"), FieldKind::Integer);
        grid.setFieldKind(QStringLiteral("Grp"), FieldKind::Integer);
        grid.setRows({QStringLiteral("ID"), QStringLiteral("Grp")}, {{1, 2}, {2, 1}, {3, 2}, {4, 1}, {5, 2}});
        const auto ids = [&] {
            QList<int> out;
            for (int r = 0; r < grid.rowCount(); ++r)
                out << grid.fieldValue(r, QStringLiteral("ID")).toInt();
            return out;
        };
        grid.setCurrentRow(2); // ID 3
        grid.sortByColumn(0);  // ID descending
        QCOMPARE(ids(), (QList<int>{5, 4, 3, 2, 1}));
        QCOMPARE(grid.currentRow(), 2);
        grid.sortByColumn(1); // Grp descending, ties as shown: by ID descending
        QCOMPARE(ids(), (QList<int>{5, 3, 1, 4, 2}));
        QCOMPARE(grid.currentRow(), 1);
        GridCondition twos;
        twos.fieldName = QStringLiteral("Grp");
        twos.kind = FieldKind::Integer;
        twos.value = QStringLiteral("2");
        grid.setFilter({{twos}});
        QCOMPARE(ids(), (QList<int>{1, 3, 5}));
        QCOMPARE(grid.currentRow(), 1);
        grid.setFilter({});
        QCOMPARE(ids(), (QList<int>{1, 3, 5, 2, 4}));
        QCOMPARE(grid.currentRow(), 1);
    }

    // What print and export read: the rows shown, so a filter that lets no
    // row through leaves them nothing, sorted or not.
    void snapshotHoldsTheRowsShown()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("Grp"), QStringLiteral("组"))});
        grid.setFieldKind(QStringLiteral("Grp"), FieldKind::Integer);
        grid.setRows({QStringLiteral("Grp")}, {{2}, {1}, {2}});
        QCOMPARE(grid.snapshot()->rowCount(), 3);
        GridCondition none;
        none.fieldName = QStringLiteral("Grp");
        none.kind = FieldKind::Integer;
        none.value = QStringLiteral("7");
        grid.setFilter({{none}});
        QCOMPARE(grid.snapshot()->rowCount(), 0);
        grid.sortByColumn(0);
        QCOMPARE(grid.snapshot()->rowCount(), 0);
        none.value = QStringLiteral("2");
        grid.setFilter({{none}});
        QCOMPARE(grid.snapshot()->rowCount(), 2);
        QCOMPARE(grid.snapshot()->text(1, 0), QStringLiteral("2"));
    }

    void exportWritesItsOperatorLogRow()
    {
        DataGrid grid;
        grid.setColumns({GridColumn::make(QStringLiteral("Name"), QStringLiteral("姓名"))});
        grid.loadQuery(QStringLiteral("SELECT Name FROM t_grid"));
        setDesktopOpenHook([](const QString &) { return true; });
        test::SessionScope session;
        session.staff(QStringLiteral("007"));
        QTemporaryDir dir;
        ExportGridToExcel(&grid, LoggedInGridOperator(), QStringLiteral("寄存明细"), 1208, 1,
                          dir.filePath(QStringLiteral("a.xlsx")));
        setDesktopOpenHook(nullptr);
        QSqlQuery q = db::exec(m_db.db(), QStringLiteral("SELECT OperatType, OperatTypeName, Remark, OperatorID, "
                                                         "SourceCheckoutID FROM BL_TBL_OperatorLog"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1208);
        QCOMPARE(q.value(1).toString(), QStringLiteral("导出Excel"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("寄存明细"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("007"));
        QCOMPARE(q.value(4).toInt(), 1);
        QVERIFY(!q.next());
    }
};

QTEST_MAIN(TstGridKinds)
#include "tst_gridkinds.moc"
