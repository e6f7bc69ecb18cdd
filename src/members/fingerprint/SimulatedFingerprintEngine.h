#pragma once

#include "core/services/FingerprintService.h"

#include <QImage>
#include <QMap>

#include <stdexcept>

namespace dc::members {

// A fingerprint engine without a reader: tests and the demo lay "fingers"
// (byte strings) on it. A finger matches the cached template whose enrolled
// bytes, before the two zero bytes that close every template handed to an
// engine, are the same.
class SimulatedFingerprintEngine : public services::FingerprintEngine {
    Q_OBJECT
public:
    using services::FingerprintEngine::FingerprintEngine;

    // What start() answers; throwing makes it raise an engine failure.
    void setStartResult(int result) { m_startResult = result; }
    void setStartThrows(bool throws) { m_startThrows = throws; }

    // Lays a finger on the reader. A quality other than 0 is a poor image
    // that is not matched.
    void placeFinger(const QByteArray &finger, int quality = 0);

    bool isStarted() const { return m_started; }
    int identifyCache() const { return m_identifyCache; }
    int identifyThreshold() const { return m_threshold; }
    QMap<int, QByteArray> cacheContents(int cache) const { return m_caches.value(cache); }
    bool cacheExists(int cache) const { return m_caches.contains(cache); }

    int start() override;
    int createCache() override;
    void addTemplate(int cache, int templateId, const QByteArray &fingerTemplate) override;
    void identifyWith(int cache, int threshold) override;
    void freeCache(int cache) override;
    void stop() override;
    void drawImage(QPainter &painter, int x, int y, int width, int height) override;

private:
    int matchingTemplate(const QByteArray &finger) const;

    int m_startResult = Ready;
    bool m_startThrows = false;
    bool m_started = false;
    int m_nextCache = 1;
    int m_identifyCache = 0;
    int m_threshold = 0;
    QMap<int, QMap<int, QByteArray>> m_caches;
    QImage m_image;
};

} // namespace dc::members
