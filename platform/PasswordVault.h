#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Keeps a saved password unreadable to anyone who copies the registry store: it is
// encrypted with AES-256-GCM under a random key of the user's, kept in an owner-only
// key file beside the store and made on first use. The encrypted value is
// self-contained (format version, nonce, ciphertext, tag) and is meant to be stored
// as a binary registry value.
class PasswordVault
{
public:
    // The encrypted password; empty when the key cannot be read or made, `error`
    // then says why.
    static QByteArray encrypt(const QString &password, QString *error = nullptr);
    // The password, or nothing when the value cannot be authenticated under this
    // user's key (another key, altered, empty, an older format).
    static std::optional<QString> decrypt(const QByteArray &value);

    // The key file: `registry.key` in the registry store's folder.
    static QString keyPath();
};
