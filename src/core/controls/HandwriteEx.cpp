/*
 * Draws finger or mouse strokes on a transparent canvas and, each time a stroke ends, classifies
 * all strokes drawn so far and emits the ranked candidates through OnReceiveWords. Mouse and touch
 * events both funnel into penDown, penMove and penUp, and penUp calls recognize.
 * recognizeCharacter takes digits and letters from the shared Latin stroke recogniser and Chinese
 * characters from the given model, filters both by mode with keeps, and interleaves them with
 * alternate. A resize replaces the canvas, drops the strokes and restarts the model at the new
 * size, and a failure is reported only once per pad.
 */
#include "core/controls/HandwriteEx.h"

#include "platform/AppPaths.h"
#include "core/MessageBox.h"
#include "platform/IniFile.h"
#include "platform/LatinStrokeRecognizer.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <limits>

namespace dc {

namespace {

// The number of candidates emitted after each stroke, passed as max to recognizeCharacter.
constexpr int kCandidates = 10;
// Asked of the recogniser when a mode keeps only some kinds of character.
constexpr int kFilteredPool = 60;
// Where a mode also takes Chinese characters, a digit or letter is offered
// only when the writing is plausibly one, so that a written 十 does not
// fill the buttons with the digits nearest to it...
constexpr double kPlausibleLatin = 0.8;
// ... and it goes first when the writing matches it this closely.
constexpr double kCloseLatin = 0.65;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ASCII letters only, so a full-width or accented letter is never kept by csEnglist.
bool isLatinLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Checked on UCS-4 code points, so a single Han character outside the BMP (two UTF-16 units) still
// counts, while two characters never do.
bool isHan(const QString &text)
{
    const QList<uint> codes = text.toUcs4();
    return codes.size() == 1 && QChar::script(codes.first()) == QChar::Script_Han;
}

// csNumber keeps one ASCII digit, csHaiZhi one Han character, csWordsAndNumber either, csEnglist
// one ASCII letter; csTotalWords breaks out of the switch and keeps everything.
bool keeps(THandwiteMode mode, const QString &word)
{
    const bool single = word.size() == 1;
    switch (mode) {
    case THandwiteMode::csNumber:
        return single && isAsciiDigit(word[0]);
    case THandwiteMode::csHaiZhi:
        return isHan(word);
    case THandwiteMode::csWordsAndNumber:
        return isHan(word) || (single && isAsciiDigit(word[0]));
    case THandwiteMode::csEnglist:
        return single && isLatinLetter(word[0]);
    case THandwiteMode::csTotalWords:
        break;
    }
    return true;
}

// The modes that consult the Chinese model; csNumber and csEnglist use only the Latin recogniser.
bool takesChinese(THandwiteMode mode)
{
    return mode == THandwiteMode::csHaiZhi || mode == THandwiteMode::csWordsAndNumber
           || mode == THandwiteMode::csTotalWords;
}

// Takes from each list in turn, from `first` first, leaving out repeats.
QStringList alternate(const QStringList &first, const QStringList &second, int max)
{
    // Example: first {A,B,C}, second {x,A}, max 4 gives A, x at i=0, then B (the repeated A is
    // skipped) at i=1, then C at i=2: {A,x,B,C}. The max check inside the inner loop can stop
    // between the two lists.
    QStringList merged;
    for (qsizetype i = 0; i < std::max(first.size(), second.size()) && merged.size() < max; ++i) {
        for (const QStringList *list : {&first, &second}) {
            if (i < list->size() && !merged.contains(list->at(i)) && merged.size() < max)
                merged << list->at(i);
        }
    }
    return merged;
}

} // namespace

std::optional<QStringList> recognizeCharacter(platform::HandwritingRecognizer *model,
                                              const QList<platform::Stroke> &strokes, THandwiteMode mode, int max)
{
    QStringList latin;
    // Starts at the largest double, so with no surviving Latin match the test at the return fails
    // and the Chinese candidates go first.
    double closest = std::numeric_limits<double>::max();
    // csHaiZhi never asks the Latin recogniser.
    if (mode != THandwiteMode::csHaiZhi) {
        for (const platform::StrokeMatch &match : platform::LatinStrokeRecognizer::shared().rank(strokes)) {
            const QString word(match.character);
            // Only the mixed modes drop far matches; csNumber and csEnglist keep every match of
            // their kind, in the order rank returns them.
            if (!keeps(mode, word) || (takesChinese(mode) && match.distance > kPlausibleLatin))
                continue;
            closest = std::min(closest, match.distance);
            latin << word;
        }
    }
    // Latin-only modes return here, cut to max, and never touch the model, so a null or failing
    // model makes no difference to them.
    if (!takesChinese(mode))
        return latin.mid(0, max);
    QStringList chinese;
    if (model) {
        // csTotalWords keeps every candidate, so max is enough; the other modes filter some out,
        // so a larger pool is asked for to leave up to max after filtering.
        const int pool = mode == THandwiteMode::csTotalWords ? max : kFilteredPool;
        const auto found = model->classify(strokes, pool);
        // A failed classify gives nullopt for the caller to report, whereas a null model simply
        // contributes no Chinese candidates.
        if (!found)
            return std::nullopt;
        chinese = filterCandidates(*found, mode, max);
    }
    // Example: a closest Latin distance of 0.5 is within 0.65, so Latin leads the alternation; at
    // 0.7 the Chinese candidates lead and the Latin ones fill every second place.
    return closest <= kCloseLatin ? alternate(latin, chinese, max) : alternate(chinese, latin, max);
}

QStringList filterCandidates(const QStringList &candidates, THandwiteMode mode, int max)
{
    QStringList kept;
    for (const QString &c : candidates) {
        // Candidates are trimmed and blanks dropped; once max are kept the loop runs on but adds
        // nothing more.
        const QString word = c.trimmed();
        if (!word.isEmpty() && keeps(mode, word) && kept.size() < max)
            kept << word;
    }
    return kept;
}

QString THandwriteEx::configuredModel()
{
    platform::IniFile ini(AppPaths::configFile());
    // An unreadable file, or a blank or whitespace-only value, falls back to the platform's
    // default model.
    const QString model = ini.load() ? ini.value(QStringLiteral("Handwriting"), QStringLiteral("Model")).trimmed()
                                     : QString();
    return model.isEmpty() ? platform::defaultHandwritingModel() : model;
}

// Delegates to the recogniser-taking constructor with the configured model's zinnia recogniser.
THandwriteEx::THandwriteEx(QWidget *parent) : THandwriteEx(platform::zinniaRecognizer(configuredModel()), parent) {}

THandwriteEx::THandwriteEx(std::unique_ptr<platform::HandwritingRecognizer> recognizer, QWidget *parent)
    : QWidget(parent), m_recognizer(std::move(recognizer)), m_pen(Qt::black, 15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
{
    // Transparent: a child that fills no background shows what is behind it.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

THandwriteEx::~THandwriteEx() = default;

void THandwriteEx::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strokes' coordinates belong to the old drawing, so a resize replaces the canvas with a
    // fresh transparent one, forgets the strokes and restarts the recogniser at the new size.
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    m_canvas = canvas;
    m_strokes.clear();
    startRecognizer();
}

void THandwriteEx::startRecognizer()
{
    // m_ready is false with no recogniser or a failed start; recognize then passes a null model.
    m_ready = m_recognizer && m_recognizer->start(size());
    // A failure at an empty size, such as before the first layout, is not reported.
    if (!m_ready && !size().isEmpty())
        tellFailure(QStringLiteral("初始化失败!"));
}

void THandwriteEx::tellFailure(const QString &text)
{
    // Once per pad: a failing recogniser must not stop every stroke.
    if (m_failureTold)
        return;
    m_failureTold = true;
    ShowMsg(text, 1);
}

bool THandwriteEx::ClearPad()
{
    // Does not emit OnReceiveWords and does not reset m_failureTold, so a failure already reported
    // stays silent.
    m_canvas.fill(Qt::transparent);
    m_strokes.clear();
    m_penDown = false;
    update();
    return true;
}

void THandwriteEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
}

void THandwriteEx::penDown(QPoint at)
{
    // Each press starts a new stroke, while earlier strokes are kept until ClearPad or a resize,
    // so recognition always sees the whole character written so far.
    m_penDown = true;
    m_strokes.append(platform::Stroke{at});
    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    // A dot is drawn so that a tap with no movement still shows.
    painter.drawPoint(at);
    update();
}

void THandwriteEx::penMove(QPoint at)
{
    // Ignores moves with no pen down, such as a hover or a move after ClearPad.
    if (!m_penDown || m_strokes.isEmpty())
        return;
    platform::Stroke &stroke = m_strokes.last();
    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    // Safe to call last() because penDown starts every stroke with one point.
    painter.drawLine(stroke.last(), at);
    stroke.append(at);
    update();
}

void THandwriteEx::penUp()
{
    // A release without a matching press never triggers recognition.
    if (!m_penDown)
        return;
    m_penDown = false;
    recognize();
}

void THandwriteEx::recognize()
{
    // With nothing connected, no classification work is done and nothing is emitted.
    if (!isSignalConnected(QMetaMethod::fromSignal(&THandwriteEx::OnReceiveWords)))
        return;
    QStringList words;
    // When the recogniser is not ready a null model is passed, so the Chinese modes offer Latin
    // candidates only, and csHaiZhi offers none.
    if (const auto found = recognizeCharacter(m_ready ? m_recognizer.get() : nullptr, m_strokes, m_mode, kCandidates))
        words = *found;
    else
        tellFailure(m_mode == THandwiteMode::csTotalWords ? QStringLiteral("HandWriteEx调用失败!")
                                                          : QStringLiteral("调用失败!"));
    // Emitted on failure too, with an empty list.
    Q_EMIT OnReceiveWords(words);
}

void THandwriteEx::mousePressEvent(QMouseEvent *event)
{
    penDown(event->position().toPoint());
}

void THandwriteEx::mouseMoveEvent(QMouseEvent *event)
{
    penMove(event->position().toPoint());
}

void THandwriteEx::mouseReleaseEvent(QMouseEvent *event)
{
    // The release point is added as a final segment before the stroke ends.
    penMove(event->position().toPoint());
    penUp();
}

bool THandwriteEx::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        // A touch event with no points is accepted and draws nothing.
        if (touch->points().isEmpty())
            return true;
        // Only the first touch point is followed; any other finger is ignored.
        const QPoint at = touch->points().first().position().toPoint();
        if (event->type() == QEvent::TouchBegin)
            penDown(at);
        else
            penMove(at);
        // TouchEnd first moves to the final point, then ends the stroke.
        if (event->type() == QEvent::TouchEnd)
            penUp();
        // Accepting the touch keeps Qt from also synthesising mouse events for it, which would
        // draw each stroke twice.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

} // namespace dc
