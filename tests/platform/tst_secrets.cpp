/*
 * Tests SecretBox, which seals a text with a key kept in a file and opens it again, and the
 * password hash helpers. A sealed text carries the sealed: prefix and does not show the secret;
 * the key file must not be readable by group or others. Opening with another key or a plain text
 * gives an empty string, as does a text with one bit changed. Hashing the same password twice
 * gives different strings, and only the right password verifies against a hash.
 */
#include "platform/Secrets.h"

#include <QtTest>

using namespace dc::platform;

class TstSecrets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sealedSecretRoundTrip()
    {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("keys/Oravel.key"));
        SecretBox box(keyFile);
        const QString secret = QStringLiteral("pa'ss 密码");
        const QString sealed = box.seal(secret);
        QVERIFY(SecretBox::isSealed(sealed));
        QVERIFY(!sealed.contains(QStringLiteral("pa'ss")));
        // Neither group nor others may read the key file.
        QCOMPARE(QFileInfo(keyFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        bool ok = false;
        QCOMPARE(box.open(sealed, &ok), secret);
        QVERIFY(ok);

        // Another key, a damaged text or a plain text does not open.
        SecretBox other(dir.filePath(QStringLiteral("other.key")));
        QVERIFY(other.ensureKey());
        QCOMPARE(other.open(sealed, &ok), QString());
        QVERIFY(!ok);
        // mid(7) skips the seven characters of the sealed: prefix; flipping the low bit of the
        // last byte yields a text that must not open.
        QByteArray raw = QByteArray::fromBase64(sealed.mid(7).toLatin1());
        raw[raw.size() - 1] = static_cast<char>(raw[raw.size() - 1] ^ 0x01);
        const QString damaged = QStringLiteral("sealed:") + QString::fromLatin1(raw.toBase64());
        QCOMPARE(box.open(damaged, &ok), QString());
        QCOMPARE(box.open(QStringLiteral("plain"), &ok), QString());
    }

    void passwordHashes()
    {
        const QString stored = hashPassword(QStringLiteral("1234"));
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(QStringLiteral("1234"), stored));
        QVERIFY(!verifyPassword(QStringLiteral("12345"), stored));
        // A plain password stored as is does not verify, not even against itself.
        QVERIFY(!verifyPassword(QStringLiteral("1234"), QStringLiteral("1234")));
        // Two hashes of one password differ, so stored values can only be checked with
        // verifyPassword, never by comparing strings.
        QVERIFY(hashPassword(QStringLiteral("1234")) != stored);
    }
};

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
