#pragma once

#include "platform/HandwritingRecognizer.h"

#include <QImage>
#include <QPen>
#include <QWidget>

#include <memory>

namespace dc {

// What the recogniser's candidates are kept for.
enum class THandwiteMode { csNumber, csHaiZhi, csWordsAndNumber, csTotalWords, csEnglist };

// A writing area for a finger or the mouse: it draws the strokes and, after
// each stroke, has the whole character classified and hands up to ten
// candidates, best first and of the mode's kind, to OnReceiveWords. A
// recogniser that fails says so once; the area goes on drawing.
class THandwriteEx : public QWidget {
    Q_OBJECT
public:
    // The recogniser of the configured model ("Handwriting"/"Model" of the
    // configuration file, else the simplified-Chinese one).
    explicit THandwriteEx(QWidget *parent = nullptr);
    THandwriteEx(std::unique_ptr<platform::HandwritingRecognizer> recognizer, QWidget *parent = nullptr);
    ~THandwriteEx() override;

    static QString configuredModel();

    QPen Pen() const { return m_pen; }
    void setPen(const QPen &pen) { m_pen = pen; }
    THandwiteMode HandwiteMode() const { return m_mode; }
    void setHandwiteMode(THandwiteMode mode) { m_mode = mode; }
    const QList<platform::Stroke> &strokes() const { return m_strokes; }

    // Erases the strokes and forgets them. Always true.
    bool ClearPad();

Q_SIGNALS:
    void OnReceiveWords(const QStringList &words);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void penDown(QPoint at);
    void penMove(QPoint at);
    void penUp();
    void startRecognizer();
    void recognize();
    void tellFailure(const QString &text);

    std::unique_ptr<platform::HandwritingRecognizer> m_recognizer;
    bool m_ready = false;
    bool m_failureTold = false;
    bool m_penDown = false;
    QPen m_pen;
    THandwiteMode m_mode = THandwiteMode::csTotalWords;
    QImage m_canvas;
    QList<platform::Stroke> m_strokes;
};

// Keeps the candidates of `mode`'s kind, at most `max`, in their order.
QStringList filterCandidates(const QStringList &candidates, THandwiteMode mode, int max);

// Up to `max` candidates of `mode`'s kind for one written character, best
// first. Digits and Latin letters come from our own recogniser, Chinese
// characters from `model` (null when it could not start: none then); the
// modes that take both offer them in turn. nullopt when `model` failed.
std::optional<QStringList> recognizeCharacter(platform::HandwritingRecognizer *model,
                                              const QList<platform::Stroke> &strokes, THandwiteMode mode, int max);

} // namespace dc
