/*
 * Adapts zinnia to HandwritingRecognizer. Models are loaded lazily by sharedModel and cached per
 * path. start must run before classify to load the model and record the writing area. classify
 * hands the strokes to zinnia with that area as the character size.
 */
#include "platform/HandwritingRecognizer.h"

#include <QHash>

#include <zinnia.h>

namespace dc::platform {

namespace {

// One model per path for the life of the process: loading it costs more
// than a pad is open. Null when the model could not be opened.
zinnia::Recognizer *sharedModel(const QString &path)
{
    // A failed load is cached as null too, so a bad path is not opened again.
    static QHash<QString, std::shared_ptr<zinnia::Recognizer>> models;
    if (const auto it = models.constFind(path); it != models.constEnd())
        return it->get();
    std::shared_ptr<zinnia::Recognizer> recognizer(zinnia::Recognizer::create());
    if (!recognizer || !recognizer->open(path.toLocal8Bit().constData()))
        recognizer.reset();
    models.insert(path, recognizer);
    return recognizer.get();
}

class ZinniaRecognizer : public HandwritingRecognizer {
public:
    explicit ZinniaRecognizer(QString modelPath) : m_path(std::move(modelPath)) {}

    bool start(QSize area) override
    {
        m_model = sharedModel(m_path);
        m_area = area;
        // An empty area fails here, as does a missing model.
        return m_model && !area.isEmpty();
    }

    std::optional<QStringList> classify(const QList<Stroke> &strokes, int maxCandidates) override
    {
        if (!m_model || m_area.isEmpty())
            return std::nullopt;
        QStringList candidates;
        // No strokes, or no candidates asked, is a success with an empty list rather than nullopt.
        if (strokes.isEmpty() || maxCandidates <= 0)
            return candidates;
        std::unique_ptr<zinnia::Character> character(zinnia::Character::create());
        // The width and height give zinnia the frame that the point coordinates use.
        character->set_width(static_cast<size_t>(m_area.width()));
        character->set_height(static_cast<size_t>(m_area.height()));
        for (qsizetype id = 0; id < strokes.size(); ++id) {
            for (const QPoint &p : strokes[id])
                character->add(static_cast<size_t>(id), p.x(), p.y());
        }
        std::unique_ptr<zinnia::Result> result(m_model->classify(*character, static_cast<size_t>(maxCandidates)));
        if (!result)
            return std::nullopt;
        // Candidates keep zinnia's ranking order, best first.
        for (size_t i = 0; i < result->size(); ++i)
            candidates << QString::fromUtf8(result->value(i));
        return candidates;
    }

private:
    QString m_path;
    QSize m_area;
    zinnia::Recognizer *m_model = nullptr;
};

} // namespace

std::unique_ptr<HandwritingRecognizer> zinniaRecognizer(const QString &modelPath)
{
    return std::make_unique<ZinniaRecognizer>(modelPath);
}

QString defaultHandwritingModel()
{
    return QStringLiteral("/usr/share/tegaki/models/zinnia/handwriting-zh_CN.model");
}

} // namespace dc::platform
