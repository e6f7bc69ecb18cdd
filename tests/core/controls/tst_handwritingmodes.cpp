/*
 * Tests recognizeCharacter in every handwriting mode with the real zinnia simplified-Chinese
 * model. Hand-drawn digits and letters in a box of about 80 x 110 are rewritten by inHand into
 * three writing styles (slant, size, point spacing), and each must rank well in the modes that
 * accept it. Chinese characters are drawn straight in a 300 x 300 area. The candidates helper maps
 * a failed recognition to the single entry "failed", so failure and an empty answer stay
 * distinguishable. initTestCase must load and start the model before any test runs.
 */
#include "core/controls/HandwriteEx.h"

#include <QFile>
#include <QLineF>
#include <QTransform>
#include <QtTest>

#include <cmath>

using namespace dc;
using platform::Stroke;

namespace {

// Characters as a person writes them, in a box of about 80 x 110; none of
// them is one of the recogniser's own templates.
const QList<Stroke> kOne = {{{52, 8}, {51, 30}, {49, 60}, {47, 88}, {46, 110}}};
// The flag stroke rises left to right to the top, then runs straight down without lifting.
const QList<Stroke> kOneWithFlag = {{{36, 28}, {46, 18}, {55, 6}, {53, 40}, {50, 80}, {48, 110}}};
const QList<Stroke> kSeven = {{{16, 12}, {42, 11}, {70, 14}, {58, 40}, {46, 70}, {36, 110}}};
const QList<Stroke> kZero = {{{46, 8}, {30, 14}, {20, 36}, {17, 62}, {23, 88}, {40, 106}, {58, 101}, {68, 80},
                              {70, 50}, {64, 22}, {50, 7}, {40, 13}}};
const QList<Stroke> kSix = {{{64, 6}, {46, 18}, {31, 40}, {22, 68}, {25, 94}, {42, 107}, {60, 101}, {67, 83},
                             {58, 66}, {42, 62}, {27, 72}}};
// The body goes first and the top bar is a separate second stroke.
const QList<Stroke> kFive = {{{30, 10}, {27, 50}, {42, 43}, {58, 48}, {67, 66}, {63, 89}, {46, 101}, {25, 96}},
                             {{30, 10}, {48, 10}, {67, 12}}};
const QList<Stroke> kS = {{{66, 22}, {53, 8}, {34, 9}, {23, 25}, {31, 44}, {50, 55}, {65, 69}, {65, 89}, {48, 103},
                           {28, 101}, {17, 88}}};
const QList<Stroke> kTwo = {{{18, 30}, {26, 14}, {42, 6}, {58, 10}, {66, 26}, {62, 44}, {48, 62}, {30, 82}, {16, 106},
                             {40, 104}, {70, 106}}};
const QList<Stroke> kThree = {{{18, 16}, {36, 6}, {56, 8}, {66, 22}, {60, 40}, {42, 50}, {36, 52}, {50, 54}, {66, 66},
                               {70, 86}, {58, 102}, {36, 108}, {16, 98}}};
// Two strokes: the open angle with the crossbar, then the downstroke through it.
const QList<Stroke> kFour = {{{50, 6}, {32, 40}, {14, 72}, {46, 72}, {76, 72}}, {{58, 40}, {58, 75}, {58, 110}}};
const QList<Stroke> kEight = {{{62, 20}, {50, 7}, {32, 8}, {22, 22}, {30, 40}, {48, 52}, {64, 66}, {68, 86}, {56, 104},
                               {36, 106}, {22, 94}, {24, 74}, {40, 58}, {56, 46}, {64, 30}, {62, 20}}};
const QList<Stroke> kNine = {{{64, 22}, {52, 8}, {34, 8}, {22, 22}, {24, 40}, {38, 50}, {56, 46}, {66, 30}, {64, 22},
                              {66, 30}, {62, 70}, {56, 110}}};
const QList<Stroke> kA = {{{12, 110}, {26, 60}, {40, 8}, {55, 60}, {70, 110}}, {{25, 70}, {56, 68}}};
const QList<Stroke> kB = {{{22, 4}, {22, 60}, {23, 110}},
                          {{23, 72}, {35, 59}, {52, 58}, {65, 72}, {65, 94}, {50, 108}, {34, 107}, {23, 97}}};

// Chinese characters, in a writing area of 300 x 300.
Stroke line(QPoint a, QPoint b)
{
    // Eleven evenly spaced points from a to b, both ends included. Each is rounded by QPoint
    // division: for (30,150) to (270,150), i = 5 gives (150,150).
    Stroke s;
    for (int i = 0; i <= 10; ++i)
        s << a + (b - a) * i / 10;
    return s;
}
const QList<Stroke> kYi = {line({30, 150}, {270, 150})};
const QList<Stroke> kShi = {line({30, 140}, {270, 140}), line({150, 30}, {150, 280})};
const QList<Stroke> kRen = {{{150, 30}, {140, 100}, {110, 180}, {60, 250}},
                            {{140, 110}, {180, 180}, {230, 240}, {270, 260}}};

// A hand of its own: slanted to the right by `slant` (x per y), drawn
// `scale` times as large, with a point every `spacing` pixels along each line.
QList<Stroke> inHand(const QList<Stroke> &strokes, double slant, double scale, double spacing)
{
    // Shears first (x becomes x - slant*y), then scales, then shifts by (40,30). With slant 0 and
    // scale 2.5, (52,8) maps to (170,50).
    const QTransform hand = QTransform(1, 0, -slant, 1, 0, 0) * QTransform::fromScale(scale, scale)
                            * QTransform::fromTranslate(40, 30);
    QList<Stroke> out;
    for (const Stroke &s : strokes) {
        // Starts from the mapped first point. Each segment then adds its interior points and its
        // end point, so no point is duplicated.
        Stroke dense{hand.map(s.first())};
        for (qsizetype i = 1; i < s.size(); ++i) {
            const QLineF line(hand.map(QPointF(s[i - 1])), hand.map(QPointF(s[i])));
            // At least one step, so a segment shorter than the spacing still adds its end. A
            // 25-pixel segment with spacing 12 gives 2 steps: the midpoint and the end.
            const int steps = std::max(1, int(line.length() / spacing));
            for (int k = 1; k <= steps; ++k)
                dense << line.pointAt(double(k) / steps).toPoint();
        }
        out << dense;
    }
    return out;
}

struct Hand {
    const char *name;
    double slant, scale, spacing;
};
// Scales of 2.5, 0.8 and 1.6 turn the 80 x 110 box into roughly 200 x 275, 64 x 88 and 128 x 176
// pixels.
const Hand kHands[] = {{"upright, large, dense", 0, 2.5, 3},
                       {"slanted, small, sparse", 0.2, 0.8, 12},
                       {"back-slanted, mid-sized, dense", -0.1, 1.6, 2}};

const THandwiteMode kAllModes[] = {THandwiteMode::csNumber, THandwiteMode::csHaiZhi, THandwiteMode::csWordsAndNumber,
                                   THandwiteMode::csTotalWords, THandwiteMode::csEnglist};

} // namespace

class TstHandwritingModes : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::HandwritingRecognizer> chinese;

    QStringList candidates(const QList<Stroke> &strokes, THandwiteMode mode)
    {
        // value_or turns a nullopt into the single entry "failed", which no real candidate list
        // equals.
        return recognizeCharacter(chinese.get(), strokes, mode, 10).value_or(QStringList{QStringLiteral("failed")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A missing model fails the run instead of skipping it.
        if (!QFile::exists(platform::defaultHandwritingModel()))
            QFAIL("the simplified-Chinese model is not installed (tegaki-zinnia-simplified-chinese)");
        chinese = platform::zinniaRecognizer(platform::defaultHandwritingModel());
        // The area matches the 300 x 300 coordinates of the Chinese strokes.
        QVERIFY(chinese->start(QSize(300, 300)));
    }

    void digitsAndLettersAreAmongTheFirstThree()
    {
        struct Case {
            QString character;
            QList<Stroke> strokes;
            QList<THandwiteMode> modes;
        };
        const QList<THandwiteMode> digitModes = {THandwiteMode::csNumber, THandwiteMode::csWordsAndNumber,
                                                 THandwiteMode::csTotalWords};
        const QList<THandwiteMode> letterModes = {THandwiteMode::csEnglist, THandwiteMode::csTotalWords};
        const Case cases[] = {
            {QStringLiteral("1"), kOne, digitModes}, {QStringLiteral("1"), kOneWithFlag, digitModes},
            {QStringLiteral("7"), kSeven, digitModes}, {QStringLiteral("0"), kZero, digitModes},
            {QStringLiteral("2"), kTwo, digitModes}, {QStringLiteral("3"), kThree, digitModes},
            {QStringLiteral("4"), kFour, digitModes}, {QStringLiteral("5"), kFive, digitModes},
            {QStringLiteral("6"), kSix, digitModes}, {QStringLiteral("8"), kEight, digitModes},
            {QStringLiteral("9"), kNine, digitModes},
            {QStringLiteral("A"), kA, letterModes}, {QStringLiteral("b"), kB, letterModes},
        };
        for (const Hand &hand : kHands) {
            for (const Case &c : cases) {
                for (const THandwiteMode mode : c.modes) {
                    const QStringList found = candidates(inHand(c.strokes, hand.slant, hand.scale, hand.spacing), mode);
                    // Only the first three candidates count. The failure text names the character,
                    // the hand, the mode's number and the whole list.
                    QVERIFY2(found.mid(0, 3).contains(c.character),
                             qPrintable(QStringLiteral("%1 written %2 in mode %3: %4")
                                            .arg(c.character, QLatin1String(hand.name)).arg(int(mode))
                                            .arg(found.join(u' '))));
                }
            }
        }
    }

    void lookAlikesTakeTheModesKind()
    {
        struct Case {
            const char *written;
            QList<Stroke> strokes;
            THandwiteMode mode;
            QString first;
        };
        const Case cases[] = {
            {"1", kOne, THandwiteMode::csNumber, QStringLiteral("1")},
            {"1 with a flag", kOneWithFlag, THandwiteMode::csNumber, QStringLiteral("1")},
            {"7", kSeven, THandwiteMode::csNumber, QStringLiteral("7")},
            {"0", kZero, THandwiteMode::csNumber, QStringLiteral("0")},
            {"6", kSix, THandwiteMode::csNumber, QStringLiteral("6")},
            // Letters have no 5: the S it looks like comes first.
            {"5", kFive, THandwiteMode::csNumber, QStringLiteral("5")},
            {"S", kS, THandwiteMode::csEnglist, QStringLiteral("S")},
            {"5", kFive, THandwiteMode::csEnglist, QStringLiteral("S")},
            {"0", kZero, THandwiteMode::csEnglist, QStringLiteral("O")},
        };
        for (const Hand &hand : kHands) {
            for (const Case &c : cases) {
                const QStringList found = candidates(inHand(c.strokes, hand.slant, hand.scale, hand.spacing), c.mode);
                // Stricter than the top-three test: the mode's own kind must come first, even for
                // look-alikes such as 0 read as O in csEnglist.
                QVERIFY2(!found.isEmpty() && found.first() == c.first,
                         qPrintable(QStringLiteral("%1 written %2: %3")
                                        .arg(QLatin1String(c.written), QLatin1String(hand.name), found.join(u' '))));
            }
            // A staff number has no letters: an S offers the 5 it looks like.
            const QStringList fromS = candidates(inHand(kS, hand.slant, hand.scale, hand.spacing), THandwiteMode::csNumber);
            // An S in csNumber need only put 5 among its first three, not first.
            QVERIFY2(fromS.mid(0, 3).contains(QStringLiteral("5")), qPrintable(fromS.join(u' ')));
        }
    }

    void chineseCharactersAreStillFound()
    {
        struct Case {
            QString character;
            QList<Stroke> strokes;
        };
        const Case cases[] = {{QStringLiteral("一"), kYi}, {QStringLiteral("十"), kShi}, {QStringLiteral("人"), kRen}};
        for (const Case &c : cases) {
            for (const THandwiteMode mode : {THandwiteMode::csHaiZhi, THandwiteMode::csWordsAndNumber,
                                             THandwiteMode::csTotalWords}) {
                // The Chinese strokes skip inHand: they are already in the model's 300 x 300 area.
                const QStringList found = candidates(c.strokes, mode);
                QVERIFY2(found.mid(0, 3).contains(c.character),
                         qPrintable(QStringLiteral("%1 in mode %2: %3").arg(c.character).arg(int(mode)).arg(found.join(u' '))));
            }
            // No digit looks like them: the Chinese candidates keep the buttons.
            QCOMPARE(candidates(c.strokes, THandwiteMode::csWordsAndNumber), candidates(c.strokes, THandwiteMode::csHaiZhi));
        }
    }

    void digitsAndLettersNeedNoChineseModel()
    {
        const QList<Stroke> one = inHand(kOne, 0, 2, 3);
        // With no recogniser, digits and letters are still found. csNumber puts 1 first, and
        // csEnglist still fills all 10 places.
        QCOMPARE(recognizeCharacter(nullptr, one, THandwiteMode::csNumber, 10)->first(), QStringLiteral("1"));
        QCOMPARE(recognizeCharacter(nullptr, one, THandwiteMode::csEnglist, 10)->size(), 10);
        // With no recogniser, csHaiZhi gives an empty list, not nullopt: it has no candidates but
        // is not a failure.
        QCOMPARE(recognizeCharacter(nullptr, one, THandwiteMode::csHaiZhi, 10), std::optional<QStringList>(QStringList()));
    }

    void nothingWrittenOrADotIsNoCharacter()
    {
        // No strokes gives an empty list, not a failure, in every mode.
        for (const THandwiteMode mode : kAllModes)
            QCOMPARE(candidates({}, mode), QStringList());
        // A tap has no shape; it must not break the recogniser.
        const QList<Stroke> dot = {{{120, 120}}};
        for (const THandwiteMode mode : kAllModes)
            QVERIFY(candidates(dot, mode) != QStringList{QStringLiteral("failed")});
    }
};

QTEST_MAIN(TstHandwritingModes)
#include "tst_handwritingmodes.moc"
