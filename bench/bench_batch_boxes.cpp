// A batch of 9,999 boxes (0001 to 9999, four digits) made in one run of the
// batch dialog, on SQLite and, when DC_TEST_PG_HOST names a server, on
// PostgreSQL: the time of the run, the SQL statements, how often the
// progress bar was painted and how much of the run that took. Beside it the
// anchor measured in the same run on the same database: the same boxes made
// by one INSERT ... SELECT, and the ratio. Median of 5 runs, the boxes
// deleted between runs.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_batch_boxes

#include "BenchSupport.h"
#include "core/MessageBox.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/TfrmBatchAddBox.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextStream>

using namespace dc;

namespace {

QTextStream out(stdout);

// Counts the bar's paints while the run goes on, and the time they take:
// the filter delivers each paint itself (event() passes no filter) between
// two clock readings.
class PaintCounter : public QObject {
public:
    int paints = 0;
    qint64 paintNs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        ++paints;
        QElapsedTimer timer;
        timer.start();
        watched->event(event);
        paintNs += timer.nsecsElapsed();
        return true;
    }
};

constexpr int kRuns = 5;

void runOn(const QString &label)
{
    test::TestDatabase t;
    if (!dc::bench::openOrSkip(t, label, out))
        return;
    test::DepositFixture f(t.db());
    const QString padded = db::dialectOf(t.db()) == db::Dialect::Postgres ? QStringLiteral("LPAD(CAST(g AS VARCHAR), 4, '0')")
                                                                          : QStringLiteral("printf('%04d', g)");
    const auto boxesMade = [&] {
        const int boxes = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet"));
        if (boxes != 9999)
            qFatal("%d boxes made", boxes);
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_ConsignCabinet"));
    };
    QList<double> ms, anchorMs;
    QList<double> paintMs;
    quint64 statements = 0;
    int paints = 0;
    for (int run = 0; run < kRuns; ++run) {
        deposit::TfrmBatchAddBox w(t.db());
        w.show();
        w.cb_Area->setCurrentIndex(0);
        w.SE_BitCount->setValue(4);
        w.SE_Begin->setValue(1);
        w.SE_End->setValue(9999);
        PaintCounter counter;
        w.PB_Main->installEventFilter(&counter);
        const quint64 before = db::statementsRun();
        QElapsedTimer timer;
        timer.start();
        w.btnConfirm->click();
        ms << double(timer.nsecsElapsed()) / 1e6;
        statements = db::statementsRun() - before;
        paints = counter.paints;
        paintMs << double(counter.paintNs) / 1e6;
        boxesMade();

        timer.restart();
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) SELECT %1, ? FROM (%2) n")
                             .arg(padded, bench::numbers(t.db(), 9999)),
                 {f.area});
        anchorMs << double(timer.nsecsElapsed()) / 1e6;
        boxesMade();
    }
    const double m = bench::median(ms), anchor = bench::median(anchorMs);
    out << QStringLiteral("%1: 9999 boxes in %2 ms, %3 statements, bar painted %4 times in %9 ms of it; "
                          "one INSERT ... SELECT: %5 ms; ratio x%6 (median of %7); %8\n")
               .arg(label)
               .arg(m, 0, 'f', 0)
               .arg(statements)
               .arg(paints)
               .arg(anchor, 0, 'f', 0)
               .arg(m / anchor, 0, 'f', 2)
               .arg(kRuns)
               .arg(bench::loadAverage())
               .arg(bench::median(paintMs), 0, 'f', 0);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setMessageHook([](const QString &, int) { return int(mrOk); });
    bench::forEachDatabase(out, runOn);
    return 0;
}
