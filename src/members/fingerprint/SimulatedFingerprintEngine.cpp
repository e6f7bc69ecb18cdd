/*
 * Simulates a fingerprint engine in memory: caches are maps from template id to template bytes,
 * and laying a finger emits the image, quality and capture signals a reader would. start decides
 * whether fingers are taken at all, identifyWith picks the cache a finger is matched against, and
 * freeCache and stop undo them.
 */
#include "members/fingerprint/SimulatedFingerprintEngine.h"

#include <QCryptographicHash>
#include <QPainter>

namespace dc::members {

namespace {

// A small picture that differs from finger to finger: rings whose spacing
// comes from the finger's bytes.
QImage imageOf(const QByteArray &finger)
{
    // The same finger always gives the same hash and so the same picture; the first 12 hash bytes
    // each shape one ring.
    const QByteArray hash = QCryptographicHash::hash(finger, QCryptographicHash::Sha1);
    QImage image(64, 64, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 12; ++i) {
        // Each radius is 4 + 2i plus 0 to 2 from a hash byte; for i = 0 and a byte of 7 it is 4 +
        // 0 + 1 = 5, with a vertical radius of 8.
        const int r = 4 + i * 2 + static_cast<unsigned char>(hash.at(i)) % 3;
        p.drawEllipse(QPoint(32, 34), r, r + 3);
    }
    return image;
}

} // namespace

void SimulatedFingerprintEngine::placeFinger(const QByteArray &finger, int quality)
{
    // A finger laid on an engine that has not started successfully is ignored, with no signal.
    if (!m_started)
        return;
    m_image = imageOf(finger);
    Q_EMIT imageReceived();
    Q_EMIT featureInfo(quality);
    // Only quality 0 is matched; any other quality reports a failed capture with id -1.
    const int id = quality == 0 ? matchingTemplate(finger) : -1;
    Q_EMIT captured(id >= 0, id);
}

int SimulatedFingerprintEngine::start()
{
    if (m_startThrows)
        throw std::runtime_error("fingerprint engine failure");
    // Only a Ready result lets fingers through; other codes are returned and leave the engine
    // stopped.
    m_started = m_startResult == Ready;
    return m_startResult;
}

int SimulatedFingerprintEngine::createCache()
{
    // Cache numbers start at 1 and only grow, so 0 never names a cache and means no identification
    // cache.
    const int cache = m_nextCache++;
    m_caches.insert(cache, {});
    return cache;
}

void SimulatedFingerprintEngine::addTemplate(int cache, int templateId, const QByteArray &fingerTemplate)
{
    // Templates for an unknown or freed cache are dropped; a repeated template id replaces the
    // earlier bytes.
    if (m_caches.contains(cache))
        m_caches[cache].insert(templateId, fingerTemplate);
}

void SimulatedFingerprintEngine::identifyWith(int cache, int threshold)
{
    m_identifyCache = cache;
    m_threshold = threshold;
}

void SimulatedFingerprintEngine::freeCache(int cache)
{
    m_caches.remove(cache);
    // Freeing the cache used for identification resets it to 0, so later fingers match nothing.
    if (m_identifyCache == cache)
        m_identifyCache = 0;
}

void SimulatedFingerprintEngine::stop()
{
    m_started = false;
}

void SimulatedFingerprintEngine::drawImage(QPainter &painter, int x, int y, int width, int height)
{
    if (!m_image.isNull())
        painter.drawImage(QRect(x, y, width, height), m_image);
}

int SimulatedFingerprintEngine::matchingTemplate(const QByteArray &finger) const
{
    // Templates are stored with their two closing zero bytes, so the finger is closed the same way
    // before comparing.
    const QByteArray closed = finger + QByteArray(2, '\0');
    // An unset or freed cache gives an empty map, so the result is -1.
    const QMap<int, QByteArray> cache = m_caches.value(m_identifyCache);
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
        if (it.value() == closed)
            return it.key();
    }
    return -1;
}

} // namespace dc::members
