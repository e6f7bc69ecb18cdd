#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QPainter;

namespace dc::services {

// A fingerprint reader's engine. It keeps caches of enrolled templates and,
// once told to identify against one, reports every finger laid on the reader
// with the id of the matching template. Each identifying window owns one.
class FingerprintEngine : public QObject {
    Q_OBJECT
public:
    enum StartResult { Ready = 0, DriverFailed = 1, NoReader = 2, ReaderMissing = 3 };

    using QObject::QObject;

    // A StartResult, or another code for an unknown failure. May throw
    // std::runtime_error when the engine itself breaks down.
    virtual int start() = 0;
    virtual int createCache() = 0;
    virtual void addTemplate(int cache, int templateId, const QByteArray &fingerTemplate) = 0;
    // From now on captures are matched against `cache`; a match needs at
    // least `threshold` points.
    virtual void identifyWith(int cache, int threshold) = 0;
    virtual void freeCache(int cache) = 0;
    virtual void stop() = 0;
    // Draws the last captured image into the rectangle.
    virtual void drawImage(QPainter &painter, int x, int y, int width, int height) = 0;

Q_SIGNALS:
    void imageReceived();
    // 0 = a good image; any other value = a poor one.
    void featureInfo(int quality);
    // ok false: nothing recognised. ok true: templateId of the matching finger.
    void captured(bool ok, int templateId);
};

// Whose fingers a window identifies, and what it wants to know of them.
enum class FingerKind { Staff = 0, Member = 1 };
enum class FingerField { Id = 0, CardNumber = 1, StaffCode = 2 };

// The routines the identifying windows use, provided by the members
// subsystem and wired by the application.
class FingerprintService {
public:
    virtual ~FingerprintService() = default;

    // The engine this workstation's configuration names; null when it has none.
    virtual std::unique_ptr<FingerprintEngine> createEngine() = 0;
    // Starts the engine; `status` tells how it went. True only when ready.
    virtual bool InitFingerprint(FingerprintEngine *engine, QString &status) = 0;
    // Puts every enrolled template of `kind` into `cache`.
    virtual void LoadFingerTemplates(int cache, FingerprintEngine &engine, FingerKind kind) = 0;
    // The asked field of the active person who owns template `fingerId`;
    // empty when nobody active owns it.
    virtual QString IdentifyFinger(int fingerId, FingerKind kind, FingerField field) = 0;
};

// Until the application installs one: no engine, so the windows identify
// nobody by finger and work on with their other inputs.
class NoFingerprintService : public FingerprintService {
public:
    std::unique_ptr<FingerprintEngine> createEngine() override { return {}; }
    bool InitFingerprint(FingerprintEngine *, QString &) override { return false; }
    void LoadFingerTemplates(int, FingerprintEngine &, FingerKind) override {}
    QString IdentifyFinger(int, FingerKind, FingerField) override { return {}; }
};

// The installed service, or the one above; never null.
FingerprintService &fingerprints();
void installFingerprintService(FingerprintService *service); // nullptr: the one above

} // namespace dc::services
