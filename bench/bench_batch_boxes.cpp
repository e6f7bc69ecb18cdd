// A batch of 9,999 boxes (0001 to 9999, four digits) made in one run of the
// batch dialog, on SQLite and, when DC_TEST_PG_HOST names a server, on
// PostgreSQL: the time of the run, the time per box and the SQL statements
// per box, and how often the progress bar was painted.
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

// Counts the bar's paints while the run goes on.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void runOn(const QString &label)
{
    test::TestDatabase t;
    if (!dc::bench::openOrSkip(t, label, out))
        return;
    test::DepositFixture f(t.db());
    deposit::TfrmBatchAddBox w(t.db());
    w.show();
    w.cb_Area->setCurrentIndex(0);
    w.SE_BitCount->setValue(4);
    w.SE_Begin->setValue(1);
    w.SE_End->setValue(9999);
    PaintCounter counter;
    w.PB_Main->installEventFilter(&counter);

    QElapsedTimer timer;
    const quint64 before = db::statementsRun();
    timer.start();
    w.btnConfirm->click();
    const qint64 ms = timer.elapsed();
    const quint64 statements = db::statementsRun() - before;
    const int boxes = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet"));
    if (boxes != 9999)
        qFatal("%d boxes made", boxes);
    out << label << ": 9999 boxes in " << ms << " ms (" << QString::number(double(ms) / 9999, 'f', 3)
        << " ms per box), " << QString::number(double(statements) / 9999, 'f', 2) << " statements per box, bar painted "
        << counter.paints << " times\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setMessageHook([](const QString &, int) { return int(mrOk); });
    qputenv("DC_TEST_DB", "sqlite");
    runOn(QStringLiteral("SQLite"));
    qputenv("DC_TEST_DB", "pg");
    runOn(QStringLiteral("PostgreSQL"));
    return 0;
}
