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
};

QTEST_MAIN(TstGridTexts)
#include "tst_gridtexts.moc"
