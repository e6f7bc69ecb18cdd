#pragma once

#include <QByteArray>
#include <QString>

namespace dc::platform {

// Secrets the program stores (the database password, payment keys) are sealed
// with libsodium's secretbox under a key file that only the program's user
// may read. The sealed form is "sealed:" + base64(nonce || ciphertext).
class SecretBox {
public:
    explicit SecretBox(QString keyFile);

    // Creates the key file (mode 0600) when it does not exist yet.
    bool ensureKey(QString *error = nullptr);
    QString seal(const QString &plain, QString *error = nullptr);
    // Empty with `ok` false when the text is not sealed with this key.
    QString open(const QString &sealed, bool *ok = nullptr) const;
    static bool isSealed(const QString &text);

private:
    QByteArray readKey() const;
    QString m_keyFile;
};

// Staff and member passwords: Argon2id hashes in libsodium's string form.
QString hashPassword(const QString &plain);
bool verifyPassword(const QString &plain, const QString &stored);
bool isPasswordHash(const QString &stored);

} // namespace dc::platform
