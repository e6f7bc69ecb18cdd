// Time from starting the program to its first window on the screen, on the
// demo database (SQLite), against the anchor: a bare QApplication that shows
// one widget. Both run as fresh processes on the offscreen platform and say
// when their window is painted; the time counts from the process start.
//
//   bench_startup [runs]
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

#include <cstdio>

namespace {

const QByteArray kPainted = "first window painted";

// The anchor's own process: one widget, painted, then said.
int showOneWidget(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("寄存管理系统"));
    label.resize(439, 202);
    label.show();
    while (!(label.windowHandle() && label.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    std::fprintf(stderr, "%s\n", kPainted.constData());
    std::fflush(stderr);
    return app.exec();
}

// Milliseconds from starting `program` to its "first window painted"; -1
// when it ended or said nothing within 20 seconds. The process is ended then.
double timeToFirstWindow(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The words come on stderr: wait on that channel, or every wait runs out
    // its 50 ms and the figure is rounded up to them.
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    double ms = -1;
    QByteArray said;
    while (ms < 0 && clock.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(50);
        said += p.readAllStandardError();
        if (said.contains(kPainted))
            ms = double(clock.nsecsElapsed()) / 1e6;
    }
    p.kill();
    p.waitForFinished(5000);
    if (ms < 0)
        std::fprintf(stderr, "%s said: %s\n", qPrintable(program), said.constData());
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--anchor")
        return showOneWidget(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("Oravel.ini"));
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("[BILL_SH DB]\r\nDriver=QSQLITE\r\nSqliteFile=demo.sqlite\r\nMachineIP=192.168.1.101\r\n");
    }
    QProcess demo;
    demo.start(QStringLiteral(DC_DEPOSITDB), {QStringLiteral("--config"), ini, QStringLiteral("demo")});
    if (!demo.waitForFinished(120000) || demo.exitCode() != 0) {
        out << "the demo database could not be made: " << demo.readAllStandardError() << Qt::endl;
        return 1;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("dc.startup.info=true"));
    env.insert(QStringLiteral("TMPDIR"), folder.path()); // its own single-copy lock
    QList<double> program;
    QList<double> anchor;
    for (int i = 0; i < runs; ++i) {
        program << timeToFirstWindow(QStringLiteral(DC_PROGRAM), {QStringLiteral("--config"), ini}, env);
        anchor << timeToFirstWindow(QCoreApplication::applicationFilePath(), {QStringLiteral("--anchor")}, env);
        if (program.last() < 0 || anchor.last() < 0)
            return 1;
    }
    // Each start is paired with the anchor's start right after it: under a
    // load that changes during the run the ratio of each pair moves less
    // than the ratio of the two medians.
    QList<double> pairRatios;
    for (int i = 0; i < runs; ++i)
        pairRatios << program[i] / anchor[i];
    const double p = dc::bench::median(program);
    const double a = dc::bench::median(anchor);
    out << "first window, median of " << runs << " starts (" << dc::bench::loadAverage() << ")\n"
        << QStringLiteral("  program on the demo database: %1 ms (target 300 ms)\n").arg(p, 0, 'f', 1)
        << QStringLiteral("  anchor, a bare QApplication showing one widget: %1 ms\n").arg(a, 0, 'f', 1)
        << QStringLiteral("  ratio %1 (median of the paired starts' ratios %2)\n")
               .arg(p / a, 0, 'f', 2)
               .arg(dc::bench::median(pairRatios), 0, 'f', 2);
    return 0;
}
