/*
 * Shows a fingerprint reader's live image with a red cross that can lie over it, and turns each
 * captured finger into an identified or notIdentified signal. start() creates the engine, loads
 * the templates of one kind of person into a cache, and connects the engine's image, quality and
 * capture signals. stop(), run by the destructor, disconnects the engine, frees that cache and
 * halts the engine. m_running makes each of them act once per cycle.
 */
#include "core/login/FingerprintPanel.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>

namespace dc {

namespace {

constexpr int kImageWidth = 185;
constexpr int kImageHeight = 186;
// Passed to the engine's identifyWith together with the template cache.
constexpr int kMatchThreshold = 9;

// Draws the error mark on a transparent pixmap the size of the image: two rounded red diagonals,
// 12 pixels wide, inset 40 pixels from each corner.
QPixmap errorMark()
{
    QPixmap mark(kImageWidth, kImageHeight);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 30, 30), 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(40, 40, kImageWidth - 40, kImageHeight - 40);
    p.drawLine(kImageWidth - 40, 40, 40, kImageHeight - 40);
    return mark;
}

} // namespace

FingerprintPanel::FingerprintPanel(services::FingerKind kind, services::FingerField field, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_field(field)
{
    setObjectName(QStringLiteral("FingerprintPanel"));
    setFrameShape(QFrame::Box);
    // 16 pixels larger than the image each way, for the 8-pixel margins set below on each side.
    setFixedSize(kImageWidth + 16, kImageHeight + 16);

    auto *holder = new QWidget(this);
    auto *stack = new QStackedLayout(holder);
    // StackAll shows both labels at once, so the cross lies over the image instead of replacing
    // it.
    stack->setStackingMode(QStackedLayout::StackAll);
    FPImage = new QLabel(holder);
    FPImage->setObjectName(QStringLiteral("FPImage"));
    FPImage->setFixedSize(kImageWidth, kImageHeight);
    IMErro = new QLabel(holder);
    IMErro->setObjectName(QStringLiteral("IMErro"));
    IMErro->setFixedSize(kImageWidth, kImageHeight);
    IMErro->setPixmap(errorMark());
    IMErro->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(FPImage);
    stack->addWidget(IMErro);
    IMErro->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(holder);
}

FingerprintPanel::~FingerprintPanel()
{
    stop();
}

bool FingerprintPanel::start()
{
    if (m_running)
        return true;
    services::FingerprintService &service = services::fingerprints();
    m_engine = service.createEngine();
    QString status;
    // A missing or failing engine is dropped, so engine() returns null and m_running stays false;
    // a later start() tries again.
    if (!m_engine || !service.InitFingerprint(m_engine.get(), status)) {
        m_engine.reset();
        return false;
    }
    m_cache = m_engine->createCache();
    service.LoadFingerTemplates(m_cache, *m_engine, m_kind);
    m_engine->identifyWith(m_cache, kMatchThreshold);
    connect(m_engine.get(), &services::FingerprintEngine::imageReceived, this, &FingerprintPanel::showImage);
    // Any nonzero quality shows the cross; zero hides it again.
    connect(m_engine.get(), &services::FingerprintEngine::featureInfo, this,
            [this](int quality) { IMErro->setVisible(quality != 0); });
    connect(m_engine.get(), &services::FingerprintEngine::captured, this, &FingerprintPanel::onCaptured);
    m_running = true;
    return true;
}

bool FingerprintPanel::errorShown() const
{
    return !IMErro->isHidden();
}

void FingerprintPanel::showImage()
{
    // Paints the engine's current image over a white background sized to the label.
    QPixmap image(FPImage->size());
    image.fill(Qt::white);
    {
        QPainter p(&image);
        m_engine->drawImage(p, 0, 0, image.width(), image.height());
    }
    FPImage->setPixmap(image);
}

void FingerprintPanel::onCaptured(bool ok, int templateId)
{
    if (!ok) {
        IMErro->show();
        return;
    }
    IMErro->hide();
    // An empty answer from the service counts as an unknown finger.
    const QString value = services::fingerprints().IdentifyFinger(templateId, m_kind, m_field);
    if (value.isEmpty()) {
        IMErro->show();
        Q_EMIT notIdentified();
        return;
    }
    Q_EMIT identified(value);
}

void FingerprintPanel::stop()
{
    if (!m_running)
        return;
    m_running = false;
    // Disconnected first, so no signal reaches this panel while the engine shuts down.
    m_engine->disconnect(this);
    // A window that closes must not fail on an engine that broke down.
    try {
        m_engine->freeCache(m_cache);
        m_engine->stop();
    } catch (const std::exception &) {
    }
}

} // namespace dc
