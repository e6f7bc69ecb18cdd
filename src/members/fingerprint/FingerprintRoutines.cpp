/*
 * Implements the fingerprint service by pairing an engine from the injected factory with template
 * reads from FingerprintQueries. A caller creates an engine, starts it through InitFingerprint,
 * loads templates into one of its caches, and after a match turns the template id into a person's
 * field with IdentifyFinger.
 */
#include "members/fingerprint/FingerprintRoutines.h"

#include "members/fingerprint/FingerprintQueries.h"

#include <exception>

namespace dc::members {

using services::FingerField;
using services::FingerKind;
using services::FingerprintEngine;

FingerprintRoutines::FingerprintRoutines(EngineFactory engineFactory) : m_engineFactory(std::move(engineFactory)) {}

std::unique_ptr<FingerprintEngine> FingerprintRoutines::createEngine()
{
    // An empty factory yields no engine, and InitFingerprint then answers the null engine with its
    // failure status.
    return m_engineFactory ? m_engineFactory() : nullptr;
}

bool FingerprintRoutines::InitFingerprint(FingerprintEngine *engine, QString &status)
{
    if (!engine) {
        status = QStringLiteral("初始化失败!");
        return false;
    }
    int result = -1;
    try {
        // An exception from start is handled like a failed start, with the same status text as a
        // missing engine.
        result = engine->start();
    } catch (const std::exception &) {
        status = QStringLiteral("初始化失败!");
        return false;
    }
    switch (result) {
    case FingerprintEngine::Ready:
        status = QStringLiteral("初始化成功!");
        return true;
    case FingerprintEngine::DriverFailed:
        status = QStringLiteral("指纹识别驱动程序加载失败!");
        break;
    case FingerprintEngine::NoReader:
        status = QStringLiteral("没有链接指纹识别仪!");
        break;
    case FingerprintEngine::ReaderMissing:
        status = QStringLiteral("连接的指纹仪不存在!");
        break;
    // Any other code leaves status as the caller passed it and still returns false.
    default:
        break;
    }
    return false;
}

void FingerprintRoutines::LoadFingerTemplates(int cache, FingerprintEngine &engine, FingerKind kind)
{
    for (const FingerTemplate &t : fingerTemplates(kind)) {
        // An engine takes a template closed by two zero bytes.
        engine.addTemplate(cache, t.fingerId, t.data + QByteArray(2, '\0'));
    }
}

QString FingerprintRoutines::IdentifyFinger(int fingerId, FingerKind kind, FingerField field)
{
    return fingerOwner(fingerId, kind, field);
}

} // namespace dc::members
