#pragma once

#include <QString>

namespace dc {

// The key file that seals stored secrets: Oravel.ini's "BILL_SH DB"/"KeyFile",
// else Oravel.key beside Oravel.ini.
QString secretKeyFile();

// Stored form of a staff password: an Argon2id hash. A blank text gives an
// empty result at once.
QString EncryptCode(const QString &text);
// True when `plain` matches the stored form made by EncryptCode.
bool VerifyCode(const QString &plain, const QString &stored);
// Opens a sealed secret (database password, payment settings) with the key
// file. Text that is not sealed, or a blank text, gives empty; `ok` says
// whether a non-blank text opened.
QString DecryptCode(const QString &sealed, bool *ok = nullptr);
// Seals a secret for storage in Oravel.ini or the parameter table.
QString SealSecret(const QString &plain, QString *error = nullptr);

} // namespace dc
