// Handwriting: how long one written character takes to become candidates.
// Every template of our digits and letters is written again, leaning and
// three times as large with a point every 2 pixels, and classified by our
// recogniser alone, by the number mode and by the all-characters mode (ours
// with the Chinese model). The anchor is the Chinese model alone on the same
// strokes in the same run. Prints the median and the slowest in
// milliseconds, with the machine's load average.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_handwriting

#include "BenchSupport.h"
#include "core/controls/HandwriteEx.h"
#include "platform/LatinStrokeRecognizer.h"
#include "platform/LatinStrokeTemplates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineF>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace dc;
using platform::Stroke;

namespace {

QTextStream out(stdout);

QList<Stroke> rewritten(const QList<Stroke> &strokes)
{
    QList<Stroke> written;
    for (const Stroke &s : strokes) {
        Stroke dense;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QPointF p(3 * (s[i].x() + 0.15 * (100 - s[i].y())) + 20, 3 * s[i].y() + 20);
            if (!dense.isEmpty()) {
                const QLineF line(dense.last(), p);
                for (int k = 1; k < int(line.length() / 2); ++k)
                    dense << line.pointAt(k * 2 / line.length()).toPoint();
            }
            dense << p.toPoint();
        }
        written << dense;
    }
    return written;
}

void measure(const QString &name, const QList<QList<Stroke>> &characters, const std::function<void(const QList<Stroke> &)> &work)
{
    QList<double> ms;
    for (const QList<Stroke> &c : characters) {
        QElapsedTimer timer;
        timer.start();
        work(c);
        ms << timer.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    out << QStringLiteral("%1: median %2 ms, slowest %3 ms over %4 characters\n")
               .arg(name, -44)
               .arg(ms[ms.size() / 2], 0, 'f', 3)
               .arg(ms.last(), 0, 'f', 3)
               .arg(ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<QList<Stroke>> characters;
    for (const platform::LatinStrokeTemplate &t : platform::latinStrokeTemplates())
        characters << rewritten(t.strokes);
    const auto chinese = platform::zinniaRecognizer(platform::defaultHandwritingModel());
    if (!chinese->start(QSize(400, 400))) {
        out << "the simplified-Chinese model is not installed\n";
        return 1;
    }
    // The first use prepares our templates; it is not what a stroke costs.
    platform::LatinStrokeRecognizer::shared();
    out << bench::loadAverage() << "\n";
    measure(QStringLiteral("anchor: the Chinese model alone, 10"), characters,
            [&](const QList<Stroke> &c) { chinese->classify(c, 10); });
    measure(QStringLiteral("our recogniser alone, every character"), characters,
            [](const QList<Stroke> &c) { platform::LatinStrokeRecognizer::shared().rank(c); });
    measure(QStringLiteral("number mode"), characters,
            [&](const QList<Stroke> &c) { recognizeCharacter(chinese.get(), c, THandwiteMode::csNumber, 10); });
    measure(QStringLiteral("all-characters mode (ours and the model)"), characters,
            [&](const QList<Stroke> &c) { recognizeCharacter(chinese.get(), c, THandwiteMode::csTotalWords, 10); });
    return 0;
}
