#include "members/fingerprint/FingerprintRoutines.h"

#include "core/SqlRoutines.h"

#include <exception>

namespace dc::members {

using services::FingerField;
using services::FingerKind;
using services::FingerprintEngine;

FingerprintRoutines::FingerprintRoutines(EngineFactory engineFactory) : m_engineFactory(std::move(engineFactory)) {}

std::unique_ptr<FingerprintEngine> FingerprintRoutines::createEngine()
{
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
    default:
        break;
    }
    return false;
}

void FingerprintRoutines::LoadFingerTemplates(int cache, FingerprintEngine &engine, FingerKind kind)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT FingerID, FINGER FROM BL_TBL_Finger WHERE FingerType = ? "
                                          "ORDER BY FingerNum, FingerID"),
                           {static_cast<int>(kind)});
    while (q.next()) {
        // An engine takes a template closed by two zero bytes.
        const QByteArray fingerTemplate = q.value(1).toByteArray() + QByteArray(2, '\0');
        engine.addTemplate(cache, q.value(0).toInt(), fingerTemplate);
    }
}

QString FingerprintRoutines::IdentifyFinger(int fingerId, FingerKind kind, FingerField field)
{
    // Only a template of the asked kind names a person of that kind.
    QString sql;
    if (kind == FingerKind::Staff) {
        sql = QStringLiteral("SELECT a.FingerNum, b.StaffCard, b.StaffCode FROM BL_TBL_Finger a "
                             "JOIN RAZ_TBL_STAFF b ON b.StaffID = a.FingerNum "
                             "JOIN BL_TBL_Staff_Add c ON c.StaffID = a.FingerNum "
                             "WHERE a.FingerID = ? AND a.FingerType = 0 AND c.StaffStatus = 0");
    } else {
        if (field == FingerField::StaffCode)
            return {};
        sql = QStringLiteral("SELECT a.FingerNum, b.CardNum FROM BL_TBL_Finger a "
                             "JOIN RAZ_TBL_Customer b ON CAST(b.MemberID AS VARCHAR(20)) = a.FingerNum "
                             "WHERE a.FingerID = ? AND a.FingerType = 1 AND b.Status = 0");
    }
    QSqlQuery q = db::exec(acnRAZCharge(), sql, {fingerId});
    if (!q.next())
        return {};
    return q.value(static_cast<int>(field)).toString();
}

} // namespace dc::members
