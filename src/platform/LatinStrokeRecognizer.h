#pragma once

#include "platform/HandwritingRecognizer.h"

#include <QChar>
#include <QList>
#include <QPointF>

namespace dc::platform {

// How close a written character came to one of ours: 0 is the same shape;
// a fair hand stays within about 0.6 of its character, other shapes
// mostly lie beyond 0.8.
struct StrokeMatch {
    QChar character;
    double distance = 0;
};

// Recognises the digits 0-9 and the letters A-Z and a-z, which the Chinese
// model does not know. The written points are compared as a cloud with the
// templates of LatinStrokeTemplates, so the order and direction of the
// strokes do not matter, nor their size, position or density of points.
class LatinStrokeRecognizer {
public:
    // Every character of ours, the closest first, each with its best template.
    QList<StrokeMatch> rank(const QList<Stroke> &strokes) const;

    // One for the process: the templates are prepared once.
    static const LatinStrokeRecognizer &shared();

private:
    LatinStrokeRecognizer();

    struct Template {
        QChar character;
        QList<QPointF> cloud;
    };
    QList<Template> m_templates;
};

} // namespace dc::platform
