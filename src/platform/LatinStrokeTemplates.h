#pragma once

#include "platform/HandwritingRecognizer.h"

#include <QChar>
#include <QList>

namespace dc::platform {

// One way of writing a character, in a box of 0..100 with y growing down.
struct LatinStrokeTemplate {
    QChar character;
    QList<Stroke> strokes;
};

// Our hand-made templates of 0-9, A-Z and a-z, several for the characters
// that are written in more than one way.
QList<LatinStrokeTemplate> latinStrokeTemplates();

} // namespace dc::platform
