#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridPrinting.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/BackgroundWork.h"
#include "database/engine/ResultRows.h"
#include "database/engine/Sql.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/XlsxEntry.h"

#include <QHash>
#include <QPrinter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace dc;

namespace {

const QString kSelect = QStringLiteral("SELECT ID, Name, Qty, HallPrice, Cost FROM t_goods ORDER BY ID");

// As the goods search shows its goods: quantities and prices as the
// database keeps them, the cost in hundredths.
QList<GridColumn> goodsColumns()
{
    GridColumn cost = GridColumn::make(QStringLiteral("Cost"), QStringLiteral("成本合计"));
    cost.decimals = 2;
    return {GridColumn::make(QStringLiteral("Name"), QStringLiteral("物品名称")),
            GridColumn::make(QStringLiteral("Qty"), QStringLiteral("数量")),
            GridColumn::make(QStringLiteral("HallPrice"), QStringLiteral("售价|大厅价")), cost};
}

// What every way of showing the fixture's rows must show, on either database.
const QList<QStringList> kShown = {{QStringLiteral("啤酒"), QStringLiteral("1"), QStringLiteral("1288.5"),
                                    QStringLiteral("46.56")},
                                   {QStringLiteral("红酒"), QStringLiteral("1.5"), QStringLiteral("1000000"),
                                    QStringLiteral("0.50")},
                                   {QStringLiteral("果盘"), QStringLiteral("12"), QStringLiteral("38"),
                                    QStringLiteral("12.00")}};

// Figures the database works out from stored two-decimal values: a line's
// balance (deposited plus taken, both signed) and sums. SQLite adds them in
// binary floating point (0.7 - 0.2 gives 0.49999999999999994), PostgreSQL
// in decimal. The first is whole, as a list often begins.
const QString kFigures = QStringLiteral("SELECT f.ID, f.Name, f.Deposited + f.Taken + f.Stored AS Figure FROM t_figures f "
                                        "UNION ALL SELECT 7, '十个一成', SUM(t.Qty) FROM t_tenths t");

// What every way of showing the figures must show, on either database: the
// decimal each stands for.
const QList<QStringList> kFiguresShown = {{QStringLiteral("整瓶"), QStringLiteral("1")},
                                          {QStringLiteral("七成取二成"), QStringLiteral("0.5")},
                                          {QStringLiteral("二点七取零点九"), QStringLiteral("1.8")},
                                          {QStringLiteral("一成加二成"), QStringLiteral("0.3")},
                                          {QStringLiteral("取尽转库"), QStringLiteral("0")},
                                          {QStringLiteral("金额相加"), QStringLiteral("1234567890.19")},
                                          {QStringLiteral("十个一成"), QStringLiteral("1")}};
const QString kFiguresSum = QStringLiteral("1234567894.79");

// The number format of each cell of a written sheet, by its reference
// ("D3"): the format's code, or empty for the spreadsheet's own.
QHash<QString, QString> cellNumberFormats(const QString &xlsx)
{
    // The built-in codes the writer uses for the plain ones.
    QHash<int, QString> codes{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    QList<int> styleFormats;
    QXmlStreamReader styles(test::unzipEntry(xlsx, QStringLiteral("xl/styles.xml")));
    bool inCellStyles = false;
    while (!styles.atEnd()) {
        const QXmlStreamReader::TokenType token = styles.readNext();
        if (token == QXmlStreamReader::StartElement && styles.name() == QLatin1String("numFmt"))
            codes.insert(styles.attributes().value(QStringLiteral("numFmtId")).toInt(),
                         styles.attributes().value(QStringLiteral("formatCode")).toString());
        else if (styles.name() == QLatin1String("cellXfs"))
            inCellStyles = token == QXmlStreamReader::StartElement;
        else if (token == QXmlStreamReader::StartElement && inCellStyles && styles.name() == QLatin1String("xf"))
            styleFormats << styles.attributes().value(QStringLiteral("numFmtId")).toInt();
    }
    QHash<QString, QString> formats;
    QXmlStreamReader sheet(test::unzipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd())
        if (sheet.readNext() == QXmlStreamReader::StartElement && sheet.name() == QLatin1String("c"))
            formats.insert(sheet.attributes().value(QStringLiteral("r")).toString(),
                           codes.value(styleFormats.value(sheet.attributes().value(QStringLiteral("s")).toInt())));
    return formats;
}

} // namespace

// One list shows the same texts on SQLite and on PostgreSQL, whose driver
// gives its decimals as text ("1.50"): on screen, on paper and in the
// workbook, however the grid took its rows in.
class TstGridTexts : public QObject {
    Q_OBJECT
    test::TestDatabase m_db;

    // Loads the fixture into `grid` the way `how` names.
    void load(DataGrid &grid, const QString &how)
    {
        if (how == QLatin1String("read"))
            QVERIFY(grid.loadQuery(kSelect));
        else if (how == QLatin1String("in batches")) {
            GridBatchQuery batches;
            batches.sql = kSelect;
            batches.keyFields = {QStringLiteral("ID")};
            batches.batchSize = 2;
            QVERIFY(grid.loadInBatches(batches));
            QVERIFY(grid.loadAllRows());
        } else {
            QSqlQuery q = db::exec(m_db.db(), kSelect);
            grid.setRows(db::readAll(q));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        ExecSQLText(QStringLiteral("CREATE TABLE t_goods (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Qty NUMERIC(10,2), "
                                   "HallPrice NUMERIC(10,2), Cost NUMERIC(12,4))"));
        const QList<QVariantList> rows = {
            {1, QStringLiteral("啤酒"), QStringLiteral("1"), QStringLiteral("1288.5"), QStringLiteral("46.56")},
            {2, QStringLiteral("红酒"), QStringLiteral("1.5"), QStringLiteral("1000000"), QStringLiteral("0.5")},
            {3, QStringLiteral("果盘"), QStringLiteral("12"), QStringLiteral("38"), QStringLiteral("12")}};
        for (const QVariantList &r : rows)
            ExecSQLText(QStringLiteral("INSERT INTO t_goods VALUES (?, ?, ?, ?, ?)"), r);

        ExecSQLText(QStringLiteral("CREATE TABLE t_figures (ID INTEGER PRIMARY KEY, Name VARCHAR(20), "
                                   "Deposited NUMERIC(12,2), Taken NUMERIC(12,2), Stored NUMERIC(12,2))"));
        const QList<QVariantList> figures = {
            {1, QStringLiteral("整瓶"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")},
            {2, QStringLiteral("七成取二成"), QStringLiteral("0.7"), QStringLiteral("-0.2"), QStringLiteral("0")},
            {3, QStringLiteral("二点七取零点九"), QStringLiteral("2.7"), QStringLiteral("-0.9"), QStringLiteral("0")},
            {4, QStringLiteral("一成加二成"), QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0")},
            {5, QStringLiteral("取尽转库"), QStringLiteral("0.7"), QStringLiteral("-0.2"), QStringLiteral("-0.5")},
            {6, QStringLiteral("金额相加"), QStringLiteral("1234567890.12"), QStringLiteral("0.07"), QStringLiteral("0")}};
        for (const QVariantList &r : figures)
            ExecSQLText(QStringLiteral("INSERT INTO t_figures VALUES (?, ?, ?, ?, ?)"), r);
        ExecSQLText(QStringLiteral("CREATE TABLE t_tenths (ID INTEGER PRIMARY KEY, Qty NUMERIC(10,2))"));
        for (int i = 1; i <= 10; ++i)
            ExecSQLText(QStringLiteral("INSERT INTO t_tenths VALUES (?, ?)"), {i, QStringLiteral("0.1")});
    }

    // Loads the worked-out figures into `grid` the way `how` names.
    void loadFigures(DataGrid &grid, const QString &how)
    {
        if (how == QLatin1String("read"))
            QVERIFY(grid.loadQuery(kFigures));
        else if (how == QLatin1String("in batches")) {
            GridBatchQuery batches;
            batches.sql = kFigures;
            batches.keyFields = {QStringLiteral("ID")};
            batches.batchSize = 1; // the first batch holds the whole bottle alone
            QVERIFY(grid.loadInBatches(batches));
            QVERIFY(grid.loadAllRows());
        } else {
            QSqlQuery q = db::exec(m_db.db(), kFigures + QStringLiteral(" ORDER BY ID"));
            grid.setRows(db::readAll(q));
        }
    }

    void sameTextsOnScreenPaperAndWorkbook_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read") << QStringLiteral("read");
        QTest::newRow("in batches") << QStringLiteral("in batches");
        QTest::newRow("a procedure's rows") << QStringLiteral("a procedure's rows");
    }
    void sameTextsOnScreenPaperAndWorkbook()
    {
        QFETCH(QString, how);
        DataGrid grid;
        grid.setColumns(goodsColumns());
        load(grid, how);
        const std::shared_ptr<const GridSnapshot> printed = grid.snapshot();
        QList<QStringList> screen, paper;
        for (int r = 0; r < grid.rowCount(); ++r) {
            screen << QStringList();
            paper << QStringList();
            for (int c = 0; c < grid.columnCount(); ++c) {
                screen.last() << grid.text(r, c);
                paper.last() << printed->text(r, c);
            }
        }
        QCOMPARE(screen, kShown);
        QCOMPARE(paper, kShown);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("goods.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const GridPages pages(printed, printer, QStringLiteral("寄存物品"), {}, {});
        BackgroundJob job;
        QCOMPARE(PrintPages(pages, &printer, 0, pages.count() - 1, job), PrintEnd::Printed);
        test::keepPdf(pdf, QStringLiteral("goods-texts.pdf"));
        const QString text = test::pdfText(pdf);
        for (const QStringList &row : kShown)
            QVERIFY2(test::pdfHas(text, row.join(QString())), qPrintable(text));

        // Figures go in as numbers; a column of two decimals shows them so.
        const QString xlsx = dir.filePath(QStringLiteral("goods.xlsx"));
        TDBGridEhToExcel excel;
        excel.DBGridEh = &grid;
        excel.ShowProgress = false;
        excel.ShowOpenExcel = false;
        excel.TitleName = QStringLiteral("寄存物品");
        excel.FileName = xlsx;
        QVERIFY(excel.ExportToExcel());
        const QList<QStringList> sheet = test::sheetRows(xlsx);
        QCOMPARE(sheet.mid(3), (QList<QStringList>{{QStringLiteral("啤酒"), "1", "1288.5", "46.56"},
                                                    {QStringLiteral("红酒"), "1.5", "1000000", "0.5"},
                                                    {QStringLiteral("果盘"), "12", "38", "12"}}));
        const QHash<QString, QString> formats = cellNumberFormats(xlsx);
        for (int row = 4; row <= 6; ++row) {
            QCOMPARE(formats.value(QStringLiteral("B%1").arg(row)), QString());
            QCOMPARE(formats.value(QStringLiteral("D%1").arg(row)), QStringLiteral("0.00"));
        }
    }

    void figuresReadAsTheirDecimals_data() { sameTextsOnScreenPaperAndWorkbook_data(); }
    // A figure worked out by the database reads as the decimal it stands
    // for, on screen, on paper and in the workbook's cells, and the footer
    // sums them to the cent, whichever database worked them out.
    void figuresReadAsTheirDecimals()
    {
        QFETCH(QString, how);
        DataGrid grid;
        GridColumn name = GridColumn::make(QStringLiteral("Name"), QStringLiteral("物品名称"));
        name.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
        GridColumn figure = GridColumn::make(QStringLiteral("Figure"), QStringLiteral("数量"));
        figure.footers = {{GridFooter::Sum, {}}};
        grid.setColumns({name, figure});
        grid.setFooterRowCount(1);
        loadFigures(grid, how);
        const std::shared_ptr<const GridSnapshot> printed = grid.snapshot();
        QList<QStringList> screen, paper;
        for (int r = 0; r < grid.rowCount(); ++r) {
            screen << QStringList{grid.text(r, 0), grid.text(r, 1)};
            paper << QStringList{printed->text(r, 0), printed->text(r, 1)};
        }
        QCOMPARE(screen, kFiguresShown);
        QCOMPARE(paper, kFiguresShown);
        QCOMPARE(grid.footerText(0, 1), kFiguresSum);
        QCOMPARE(printed->footerText(0, 1), kFiguresSum);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("figures.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const GridPages pages(printed, printer, QStringLiteral("寄存数量"), {}, {});
        BackgroundJob job;
        QCOMPARE(PrintPages(pages, &printer, 0, pages.count() - 1, job), PrintEnd::Printed);
        test::keepPdf(pdf, QStringLiteral("figures.pdf"));
        // Row after row, so that no figure's text is only the start of a longer one.
        QString table;
        for (const QStringList &row : kFiguresShown)
            table += row.join(QString());
        table += QStringLiteral("合计") + kFiguresSum;
        const QString text = test::pdfText(pdf);
        QVERIFY2(test::pdfHas(text, table), qPrintable(text));

        // The cells hold the numbers themselves, not only a format that hides the rest.
        const QString xlsx = dir.filePath(QStringLiteral("figures.xlsx"));
        TDBGridEhToExcel excel;
        excel.DBGridEh = &grid;
        excel.ShowProgress = false;
        excel.ShowOpenExcel = false;
        excel.TitleName = QStringLiteral("寄存数量");
        excel.FileName = xlsx;
        QVERIFY(excel.ExportToExcel());
        QList<QStringList> cells = kFiguresShown;
        cells << QStringList{QStringLiteral("合计"), kFiguresSum};
        QCOMPARE(test::sheetRows(xlsx).mid(2), cells);

        // The filter builder finds a figure by the decimal the operator types.
        GridCondition half;
        half.fieldName = QStringLiteral("Figure");
        half.kind = FieldKind::Number;
        half.value = QStringLiteral("0.5");
        grid.setFilter({{half}});
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.text(0, 0), QStringLiteral("七成取二成"));
    }
};

QTEST_MAIN(TstGridTexts)
#include "tst_gridtexts.moc"
