#include "DemoGatewayFile.h"

#include "platform/AppPaths.h"
#include "core/settings/CodeLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

QString freshKey()
{
    // 32 bytes from the system generator, filled as eight 32-bit words, come out as 64 hex
    // characters.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

std::optional<dc::db::demo::DemoPayments> prepareDemoPayments(QString *error)
{
    using namespace dc::db::demo;
    DemoPayments p;
    p.gateway = QStringLiteral("http://127.0.0.1:%1/").arg(kDemoGatewayPort);
    p.wxKey = freshKey();
    p.alipayKey = freshKey();
    p.qbKey = freshKey();
    QString sealError;
    // Sealing is tried once before anything is written, so a workstation that cannot seal gets no
    // key file. `error` must point to a QString, since every failure writes to it.
    if (dc::SealSecret(QStringLiteral("probe"), &sealError).isEmpty()) {
        *error = sealError;
        return std::nullopt;
    }
    p.seal = [](const QString &plain) { return dc::SealSecret(plain); };

    QFile file(QFileInfo(dc::AppPaths::configFile()).absolutePath() + QStringLiteral("/payment-gateway.txt"));
    // Owner-only permissions are set right after truncating, before any key is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    // One `port=` line, then one `merchant <id>=<key>` line for each channel.
    const QString text = QStringLiteral("port=%1\nmerchant %2=%3\nmerchant %4=%5\nmerchant %6=%7\n")
                             .arg(kDemoGatewayPort)
                             .arg(kDemoWxMerchant, p.wxKey, kDemoAlipayMerchant, p.alipayKey, kDemoQbMerchant, p.qbKey);
    if (file.write(text.toUtf8()) < 0 || !file.flush()) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return p;
}
