#pragma once

#include <QByteArray>
#include <QString>

// A salted PBKDF2-HMAC-SHA256 hash of a password; the password itself is never kept.
class PasswordHash
{
public:
    // The work factor now recommended for PBKDF2-HMAC-SHA256.
    static constexpr int DefaultIterations = 600000;

    static PasswordHash create(const QString &password, int iterations = DefaultIterations);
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
