// One box holding 5,000 goods lines, shown on the board: the goods grid
// shows the rows through its model and its columns are sized once, at the
// end. Prints the time to show the box (goal: under 200 ms) beside its
// anchor, the box's statements run raw, with the ratio and the load average;
// and, for comparison, the same lines put into a grid of the same columns
// item by item, with no sizing at all.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_box_goods

#include "BenchSupport.h"
#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/CabinetBoardData.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTableWidget>
#include <QTextStream>

using namespace dc;

namespace {

QTextStream out(stdout);
constexpr int kLines = 5000;

void generate(const QSqlDatabase &d)
{
    const db::SqlDialect dia = db::dialect(d);
    bench::beginGeneration(d);
    bench::addCabinetsAndGoods(d, 1, 200);
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES ('B1', %1)").arg(dia.now()));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, EndDate, GoodsSign) "
                               "SELECT 1, 1 + g % 200, 1, 2, 0, %1, 0 FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("30")), bench::numbers(d, kLines)));
    bench::endGeneration(d);
}

// For comparison: the box's lines read as the board reads them and put into
// a grid of the board's columns, item by item, with no sizing.
void fillWithoutSizing(QTableWidget &grid, const deposit::CabinetBoardData &data, int cabinetId)
{
    Fixed2 sum;
    const QList<deposit::CabinetGoodsRow> goods = data.goodsOf(cabinetId, &sum);
    grid.setRowCount(0);
    grid.setRowCount(int(goods.size()));
    for (int i = 0; i < goods.size(); ++i) {
        grid.setItem(i, 0, new QTableWidgetItem(goods[i].materialName));
        grid.setItem(i, 1, new QTableWidgetItem(goods[i].balance.toString()));
        grid.setItem(i, 2, new QTableWidgetItem(goods[i].signName));
        grid.setItem(i, 3, new QTableWidgetItem(db::toDateTime(goods[i].endDate).toString(QStringLiteral("yy-MM-dd"))));
    }
}

void run(const QString &label)
{
    test::TestDatabase t;
    if (!bench::openOrSkip(t, label, out))
        return;
    generate(t.db());

    deposit::TCabinetBoard board(t.db());
    board.resize(1000, 640);
    board.show();
    board.RefreshBoxStatusExecute(-1, -1);
    const bench::Figure shown = bench::measureWithBaseline(t.db(), 5, [&](int) { board.PanelSetFocus(1); });
    const int rows = board.DBGridEh1->model()->rowCount();

    const deposit::CabinetBoardData data(t.db());
    QTableWidget items(0, 4);
    items.resize(224, 300);
    items.show();
    const bench::Figure plain = bench::measure(5, [&](int) { fillWithoutSizing(items, data, board.SelectedCabinetID.toInt()); });

    out << QStringLiteral("%1: a box of %2 lines (%3)\n").arg(label).arg(rows).arg(bench::loadAverage())
        << QStringLiteral("  box shown on the board   %1 ms (median of 5; anchor: its statements %2)\n")
               .arg(shown.ms, 0, 'f', 1)
               .arg(bench::besideRaw(shown.ms, shown.rawMs, 1))
        << QStringLiteral("  items, filled unsized    %1 ms (median of 5)\n").arg(plain.ms, 0, 'f', 1);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bench::forEachDatabase(out, [](const QString &name) { run(name); });
    return 0;
}
