/*
 * Wraps the platform's password hashing and secret sealing for staff codes and stored secrets.
 * Sealing and opening both use the key file named by secretKeyFile, which Oravel.ini can override.
 */
#include "core/settings/CodeLibrary.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Secrets.h"

#include <QFileInfo>

namespace dc {

QString secretKeyFile()
{
    platform::IniFile ini(AppPaths::configFile());
    ini.load();
    const QString configured = ini.value(QStringLiteral("BILL_SH DB"), QStringLiteral("KeyFile"));
    // A configured KeyFile is returned exactly as written, without being resolved against any
    // folder.
    if (!configured.isEmpty())
        return configured;
    return QFileInfo(AppPaths::configFile()).absolutePath() + QStringLiteral("/Oravel.key");
}

QString EncryptCode(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return platform::hashPassword(t);
}

bool VerifyCode(const QString &plain, const QString &stored)
{
    const QString t = plain.trimmed();
    if (t.isEmpty())
        return false;
    return platform::verifyPassword(t, stored);
}

QString DecryptCode(const QString &sealed, bool *ok)
{
    const QString t = sealed.trimmed();
    // `ok` is set to true before the blank check, so a blank text counts as opened and gives
    // empty.
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return {};
    // A new SecretBox is built for each call, so the key file and the ini file are read again
    // every time.
    return platform::SecretBox(secretKeyFile()).open(t, ok);
}

QString SealSecret(const QString &plain, QString *error)
{
    return platform::SecretBox(secretKeyFile()).seal(plain, error);
}

} // namespace dc
