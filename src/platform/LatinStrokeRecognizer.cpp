#include "platform/LatinStrokeRecognizer.h"

#include "platform/LatinStrokeTemplates.h"

#include <QHash>
#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace dc::platform {

namespace {

// Points of a character once resampled: enough for the curves of 8 or g,
// few enough to compare one character with every template in about a
// millisecond.
constexpr int kPoints = 32;
// Mean distance between matched points, in parts of the character's size,
// that counts as 1.
constexpr double kDistanceUnit = 0.1;

struct StrokePoint {
    QPointF at;
    qsizetype stroke;
};

double pathLength(const QList<StrokePoint> &points)
{
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (points[i].stroke == points[i - 1].stroke)
            length += QLineF(points[i - 1].at, points[i].at).length();
    }
    return length;
}

// kPoints points spread evenly along the strokes; the gaps between strokes
// carry none.
QList<QPointF> resample(QList<StrokePoint> points)
{
    QList<QPointF> spread{points.first().at};
    const double interval = pathLength(points) / (kPoints - 1);
    if (interval > 0) {
        double walked = 0;
        for (qsizetype i = 1; i < points.size() && spread.size() < kPoints; ++i) {
            if (points[i].stroke != points[i - 1].stroke)
                continue;
            const double step = QLineF(points[i - 1].at, points[i].at).length();
            if (walked + step < interval) {
                walked += step;
                continue;
            }
            const double t = (interval - walked) / step;
            const QPointF q = points[i - 1].at + t * (points[i].at - points[i - 1].at);
            spread << q;
            points.insert(i, StrokePoint{q, points[i].stroke});
            walked = 0;
        }
    }
    // Rounding can leave the last point out; a dot has no length at all.
    while (spread.size() < kPoints)
        spread << points.last().at;
    return spread;
}

// Scaled alike in both directions so that the longer side is 1, centred
// on the points' mean: a 1 stays a line, an o stays round.
QList<QPointF> normalise(QList<QPointF> points)
{
    double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double size = std::max(right - left, bottom - top);
    const double scale = size > 0 ? 1 / size : 1;
    QPointF centre;
    for (QPointF &p : points) {
        p = QPointF((p.x() - left) * scale, (p.y() - top) * scale);
        centre += p;
    }
    centre /= double(points.size());
    for (QPointF &p : points)
        p -= centre;
    return points;
}

QList<QPointF> cloudOf(const QList<Stroke> &strokes)
{
    QList<StrokePoint> points;
    for (qsizetype s = 0; s < strokes.size(); ++s) {
        for (const QPoint &p : strokes[s])
            points << StrokePoint{QPointF(p), s};
    }
    if (points.isEmpty())
        return {};
    return normalise(resample(points));
}

// Each point of `from`, from `start` on, takes the nearest point of `to`
// still free; the early pairs weigh most, since they choose first. Stops
// once the sum reaches `enough`, a match already found elsewhere.
double cloudDistance(const QList<QPointF> &from, const QList<QPointF> &to, int start, double enough)
{
    // The points of `to` still free, in front of `freeCount`.
    std::array<QPointF, kPoints> free;
    std::copy(to.cbegin(), to.cend(), free.begin());
    int freeCount = kPoints;
    double sum = 0;
    for (int k = 0; k < kPoints; ++k) {
        const QPointF p = from[(start + k) % kPoints];
        double nearest = std::numeric_limits<double>::max();
        int index = 0;
        for (int j = 0; j < freeCount; ++j) {
            const double dx = p.x() - free[j].x(), dy = p.y() - free[j].y();
            const double d = dx * dx + dy * dy;
            if (d < nearest) {
                nearest = d;
                index = j;
            }
        }
        free[index] = free[--freeCount];
        sum += (1 - double(k) / kPoints) * std::sqrt(nearest);
        if (sum >= enough)
            break;
    }
    return sum;
}

// The weights of cloudDistance sum to about half the points.
constexpr double kToDistance = 1 / ((kPoints + 1) / 2.0) / kDistanceUnit;

// The distance of two clouds, or at least `enough` when they are further apart.
double matchDistance(const QList<QPointF> &a, const QList<QPointF> &b, double enough)
{
    // Starting points a square root of the count apart, both ways round.
    const int step = int(std::sqrt(double(kPoints)));
    double best = enough / kToDistance;
    for (int start = 0; start < kPoints; start += step)
        best = std::min({best, cloudDistance(a, b, start, best), cloudDistance(b, a, start, best)});
    return best * kToDistance;
}

// Writers lean their characters; each template is also kept leaning by
// these amounts (x moved per y, right positive).
constexpr double kSlants[] = {0, 0.2, -0.12};

Stroke slanted(const Stroke &stroke, double slant)
{
    Stroke out;
    for (const QPoint &p : stroke)
        out << QPoint(int(std::lround(p.x() + slant * (100 - p.y()))), p.y());
    return out;
}

} // namespace

LatinStrokeRecognizer::LatinStrokeRecognizer()
{
    for (const LatinStrokeTemplate &t : latinStrokeTemplates()) {
        for (const double slant : kSlants) {
            QList<Stroke> strokes;
            for (const Stroke &s : t.strokes)
                strokes << slanted(s, slant);
            m_templates << Template{t.character, cloudOf(strokes)};
        }
    }
}

const LatinStrokeRecognizer &LatinStrokeRecognizer::shared()
{
    static const LatinStrokeRecognizer recognizer;
    return recognizer;
}

QList<StrokeMatch> LatinStrokeRecognizer::rank(const QList<Stroke> &strokes) const
{
    const QList<QPointF> written = cloudOf(strokes);
    if (written.isEmpty())
        return {};
    QList<StrokeMatch> matches;
    QHash<QChar, qsizetype> seen;
    for (const Template &t : m_templates) {
        if (const auto it = seen.constFind(t.character); it != seen.constEnd()) {
            StrokeMatch &kept = matches[*it];
            kept.distance = std::min(kept.distance, matchDistance(written, t.cloud, kept.distance));
            continue;
        }
        seen.insert(t.character, matches.size());
        matches << StrokeMatch{t.character, matchDistance(written, t.cloud, std::numeric_limits<double>::max())};
    }
    // Stable: equal shapes keep the templates' order, the same every time.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const StrokeMatch &a, const StrokeMatch &b) { return a.distance < b.distance; });
    return matches;
}

} // namespace dc::platform
