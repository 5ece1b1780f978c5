/*
 * Hashes passwords into the form "$pbkdf2-sha256$<iterations>$<salt>$<hash>" and checks typed
 * passwords against that form or against an older clear value. HashPassword draws a 16-byte salt
 * from the system generator and derives a 32-byte PBKDF2-HMAC-SHA256 key with OpenSSL.
 * PasswordMatches splits a stored hash with parse, derives again from the entered text with the
 * stored salt and iteration count, and compares the two keys. StoredPassword hashes a clear value
 * before it is written and keeps a hash as it is.
 */
#include "common/PasswordHash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

namespace korvale {

namespace {

constexpr QLatin1StringView Prefix{"$pbkdf2-sha256$"};
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A hash from a damaged or hostile file must not keep the station busy for minutes.
constexpr qint64 MaxIterations = 10'000'000;

constexpr auto Base64Options = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// The key is derived from the password's UTF-8 bytes; when OpenSSL reports failure the result is
// empty, which the size check in PasswordMatches turns into no match.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(HashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), HashBytes, reinterpret_cast<unsigned char*>(key.data()));
    return ok == 1 ? key : QByteArray();
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& stored, ParsedHash& parsed)
{
    // The caller must have checked IsPasswordHash, since the prefix is cut off unread; what
    // remains must split into exactly three parts: count, salt and hash.
    const QStringList parts = stored.sliced(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool isNumber = false;
    const qint64 iterations = parts[0].toLongLong(&isNumber);
    // The limit also keeps the count within int, so the conversion when it is stored cannot
    // overflow.
    if (!isNumber || iterations < 1 || iterations > MaxIterations)
        return false;
    constexpr auto decoding = Base64Options | QByteArray::AbortOnBase64DecodingErrors;
    const QByteArray::FromBase64Result salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), decoding);
    const QByteArray::FromBase64Result hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), decoding);
    // AbortOnBase64DecodingErrors refuses any character outside the base64 alphabet; the salt may
    // have any nonzero length, but the hash must be exactly 32 bytes.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    parsed.iterations = int(iterations);
    parsed.salt = salt.decoded;
    parsed.hash = hash.decoded;
    return true;
}

}  // namespace

QString HashPassword(const QString& password, int iterations)
{
    if (password.isEmpty())
        return {};
    // 16 / 4 gives four 32-bit words, which together fill the 16 salt bytes.
    std::array<quint32, SaltBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), SaltBytes);
    const QByteArray hash = derive(password, salt, iterations);
    return Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64(Base64Options))
           + QLatin1Char('$') + QString::fromLatin1(hash.toBase64(Base64Options));
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(Prefix);
}

bool PasswordMatches(const QString& stored, const QString& entered)
{
    // A stored value without the prefix is compared as clear text, so an empty stored value
    // accepts only an empty entry.
    if (!IsPasswordHash(stored))
        return stored == entered;
    ParsedHash parsed;
    if (!parse(stored, parsed))
        return false;
    const QByteArray hash = derive(entered, parsed.salt, parsed.iterations);
    // The size check comes first so that an empty result from a failed derive is never read;
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return hash.size() == HashBytes && CRYPTO_memcmp(hash.constData(), parsed.hash.constData(), HashBytes) == 0;
}

QString StoredPassword(const QString& stored)
{
    return IsPasswordHash(stored) ? stored : HashPassword(stored);
}

}  // namespace korvale
