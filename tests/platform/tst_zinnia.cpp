/*
 * Feeds drawn strokes to the recognizer from zinniaRecognizer and checks that each intended
 * character is among the first ten candidates. Strokes are point lists on the 300 by 300 canvas
 * given to start(); an empty stroke list gives an empty candidate list. A recognizer over a model
 * path that does not exist fails to start, and classify then gives no result at all.
 */
#include "platform/HandwritingRecognizer.h"

#include <QFile>
#include <QtTest>

using namespace dc::platform;

namespace {

// A straight stroke of points from `a` to `b`.
Stroke line(QPoint a, QPoint b)
{
    Stroke s;
    // Eleven points, i from 0 to 10, so both ends are included and the points lie a tenth of the
    // way apart.
    for (int i = 0; i <= 10; ++i)
        s << a + (b - a) * i / 10;
    return s;
}

} // namespace

class TstZinnia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenCharactersAreAmongTheCandidates()
    {
        // A missing model fails the test rather than skipping it.
        if (!QFile::exists(defaultHandwritingModel()))
            QFAIL("the simplified-Chinese model is not installed (tegaki-zinnia-simplified-chinese)");
        struct Case { QString character; QList<Stroke> strokes; };
        const Case cases[] = {
            {QStringLiteral("一"), {line({30, 150}, {270, 150})}},
            {QStringLiteral("十"), {line({30, 140}, {270, 140}), line({150, 30}, {150, 280})}},
            // A falling stroke that bends to the left, and one from its middle.
            {QStringLiteral("人"), {Stroke{{150, 30}, {140, 100}, {110, 180}, {60, 250}},
                                   Stroke{{140, 110}, {180, 180}, {230, 240}, {270, 260}}}},
        };
        const auto recognizer = zinniaRecognizer(defaultHandwritingModel());
        // start() must succeed before classify can return candidates.
        QVERIFY(recognizer->start(QSize(300, 300)));
        for (const Case &c : cases) {
            const auto found = recognizer->classify(c.strokes, 10);
            QVERIFY(found);
            QVERIFY2(found->contains(c.character), qPrintable(c.character + QLatin1String(": ") + found->join(u' ')));
        }
        // An empty stroke list gives an empty candidate list, not an empty optional.
        QCOMPARE(recognizer->classify({}, 10), std::optional<QStringList>(QStringList()));
    }

    void missingModelFailsToStart()
    {
        const auto recognizer = zinniaRecognizer(QStringLiteral("/nonexistent/model"));
        QVERIFY(!recognizer->start(QSize(300, 300)));
        // Without a started model classify returns an empty optional.
        QVERIFY(!recognizer->classify({line({0, 0}, {10, 10})}, 10));
    }
};

QTEST_MAIN(TstZinnia)
#include "tst_zinnia.moc"
