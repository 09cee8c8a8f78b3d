/*
 * Makes and checks PBKDF2-HMAC-SHA256 password hashes with OpenSSL. create() draws a 16-byte
 * random salt and derives a 32-byte hash, fromStored() rebuilds a hash from saved fields, and
 * matches() derives again with the stored salt and iterations and compares the results. A failed
 * random draw or derivation leaves the hash empty, which isValid() reports and matches() refuses.
 */
#include "hostsim/users/PasswordHash.h"

#include <QtGlobal>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace {
constexpr int SaltLength = 16;
constexpr int HashLength = 32;
} // namespace

int PasswordHash::workFactor()
{
    // Worked out once on the first call, so changes to the environment after that are not seen;
    // text that is not an integer counts as unset.
    static const int iterations = [] {
        bool given = false;
        const int asked = qEnvironmentVariableIntValue("HOSTSIM_PASSWORD_ITERATIONS", &given);
        return given ? std::max(asked, int(LeastIterations)) : int(DefaultIterations);
    }();
    return iterations;
}

PasswordHash PasswordHash::create(const QString &password, int iterations)
{
    PasswordHash result;
    result.m_salt.resize(SaltLength);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(result.m_salt.data()), SaltLength) != 1)
        return {};
    result.m_iterations = iterations;
    result.m_hash = derive(password, result.m_salt, iterations);
    return result;
}

PasswordHash PasswordHash::fromStored(const QByteArray &salt, const QByteArray &hash, int iterations)
{
    PasswordHash result;
    result.m_salt = salt;
    result.m_hash = hash;
    result.m_iterations = iterations;
    return result;
}

bool PasswordHash::matches(const QString &password) const
{
    if (!isValid() || m_iterations <= 0)
        return false;
    const QByteArray candidate = derive(password, m_salt, m_iterations);
    // The size check comes first, so an empty result from a failed derivation is refused before
    // CRYPTO_memcmp reads any bytes.
    return candidate.size() == m_hash.size()
           && CRYPTO_memcmp(candidate.constData(), m_hash.constData(), size_t(m_hash.size())) == 0;
}

QByteArray PasswordHash::derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(HashLength, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), HashLength,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}
