#pragma once

#include <QByteArray>
#include <QString>

// A salted PBKDF2-HMAC-SHA256 hash of a password; the password itself is never kept.
class PasswordHash
{
public:
    // The work factor now recommended for PBKDF2-HMAC-SHA256.
    static constexpr int DefaultIterations = 600000;
    // Never below this, whatever the environment asks.
    static constexpr int LeastIterations = 1000;

    // The iterations of hashes made now: DefaultIterations, or HOSTSIM_PASSWORD_ITERATIONS
    // where it is set (not below LeastIterations). The test suite sets it low: at the full
    // factor a sign-on's hash is most of a simulator test's time. Hashes made with fewer
    // iterations than this are remade at their next good sign-on.
    static int workFactor();

    static PasswordHash create(const QString &password, int iterations = workFactor());
    static PasswordHash fromStored(const QByteArray &salt, const QByteArray &hash, int iterations);

    // Compares in constant time.
    bool matches(const QString &password) const;

    const QByteArray &salt() const { return m_salt; }
    const QByteArray &hash() const { return m_hash; }
    int iterations() const { return m_iterations; }
    bool isValid() const { return !m_hash.isEmpty(); }

private:
    static QByteArray derive(const QString &password, const QByteArray &salt, int iterations);

    QByteArray m_salt;
    QByteArray m_hash;
    int m_iterations = 0;
};
