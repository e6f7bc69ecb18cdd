#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>

namespace dc::platform {

// The points of one stroke, in the writing area's pixels.
using Stroke = QList<QPoint>;

// Recognises one handwritten character from its strokes.
class HandwritingRecognizer {
public:
    virtual ~HandwritingRecognizer() = default;
    // Prepares for characters written in an area of `area`; false when the
    // recogniser cannot work.
    virtual bool start(QSize area) = 0;
    // Up to `maxCandidates` characters, best first; nullopt when the call failed.
    virtual std::optional<QStringList> classify(const QList<Stroke> &strokes, int maxCandidates) = 0;
};

// The zinnia recogniser with the model at `modelPath`. The model is loaded
// once per process and path and shared by every recogniser made here.
std::unique_ptr<HandwritingRecognizer> zinniaRecognizer(const QString &modelPath);

// The simplified-Chinese model of the Debian package.
QString defaultHandwritingModel();

} // namespace dc::platform
