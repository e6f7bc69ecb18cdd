/*
 * Seals secrets with libsodium secretbox and hashes passwords with Argon2id. SecretBox reads its
 * key from a base64 key file on every seal and open, and ensureKey creates that file on first use.
 * seal calls ensureKey itself, while open only reads an existing key.
 */
#include "platform/Secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace dc::platform {

namespace {

const QLatin1String kSealedPrefix("sealed:");

bool sodiumReady()
{
    // sodium_init runs once per process; every entry point checks the result first.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

SecretBox::SecretBox(QString keyFile)
    : m_keyFile(std::move(keyFile))
{
}

QByteArray SecretBox::readKey() const
{
    QFile f(m_keyFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
    // A key of any other length counts as no key at all.
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

bool SecretBox::ensureKey(QString *error)
{
    if (!sodiumReady()) {
        if (error)
            *error = QStringLiteral("libsodium could not start");
        return false;
    }
    if (!readKey().isEmpty())
        return true;
    // An existing but unreadable key file is never overwritten, since a new key would make every
    // secret already sealed impossible to open.
    if (QFileInfo::exists(m_keyFile)) {
        if (error)
            *error = QStringLiteral("the key file %1 is not a valid key").arg(m_keyFile);
        return false;
    }
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    QSaveFile f(m_keyFile);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The file is limited to owner read and write.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(key.toBase64() + '\n');
    // The plain key copy is wiped once it has been written.
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QString SecretBox::seal(const QString &plain, QString *error)
{
    if (!ensureKey(error))
        return {};
    QByteArray key = readKey();
    const QByteArray message = plain.toUtf8();
    // Layout is nonce, then MAC plus ciphertext. A 5-byte message takes 24 + 16 + 5 = 45 bytes
    // before base64.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A fresh random nonce for each seal makes equal secrets seal to different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    return kSealedPrefix + QString::fromLatin1(out.toBase64());
}

bool SecretBox::isSealed(const QString &text)
{
    return text.startsWith(kSealedPrefix);
}

QString SecretBox::open(const QString &sealed, bool *ok) const
{
    // Cleared first, so every early return reports failure.
    if (ok)
        *ok = false;
    if (!sodiumReady() || !isSealed(sealed))
        return {};
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(kSealedPrefix.size()).toLatin1());
    // Anything shorter than nonce and MAC cannot hold even an empty message.
    if (raw.size() < static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    QByteArray key = readKey();
    if (key.isEmpty())
        return {};
    QByteArray plain(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    // The length passed covers the MAC and ciphertext after the nonce. A nonzero result means a
    // wrong key or altered text.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              static_cast<unsigned long long>(raw.size()) - crypto_secretbox_NONCEBYTES,
                                              nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    if (rc != 0)
        return {};
    if (ok)
        *ok = true;
    return QString::fromUtf8(plain);
}

QString hashPassword(const QString &plain)
{
    if (!sodiumReady())
        return {};
    const QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login must answer at once at a busy counter.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // The string form carries its own salt and limits, so verifyPassword needs nothing else.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    // Stored values without this prefix never verify.
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    if (!sodiumReady() || !isPasswordHash(stored))
        return false;
    const QByteArray pw = plain.toUtf8();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace dc::platform
