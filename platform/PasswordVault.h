#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Keeps a saved password unreadable to anyone who copies the registry store: it is
// encrypted with AES-256-GCM under a random key of the user's, kept in an owner-only
// key file beside the store and made on first use. A key file that belongs to
// someone else or that others may read is not used. The encrypted value is
// self-contained (format version, nonce, ciphertext, tag) and is meant to be stored
// as a binary registry value; it is bound to its system's name, so that it cannot
// be copied to another system's key. Values of the first format, bound to no
// system, are still read; saving the password again writes it in the bound form.
class PasswordVault
{
public:
    // The encrypted password of `system`; empty when the key cannot be read or made,
    // `error` then says why.
    static QByteArray encrypt(const QString &password, const QString &system, QString *error = nullptr);
    // The password, or nothing when the value cannot be authenticated under this
    // user's key for `system` (another key or system, altered, empty, unknown format).
    static std::optional<QString> decrypt(const QByteArray &value, const QString &system);

    // The key file: `registry.key` in the registry store's folder.
    static QString keyPath();
};
