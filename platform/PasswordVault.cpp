/*
 * Turns a password into a self-contained sealed value and back. encrypt loads the key file beside
 * the registry store, creating it on first use, and seals the UTF-8 password with AES-256-GCM into
 * one array: a version byte, a 12-byte random nonce, the ciphertext, then a 16-byte tag. decrypt
 * checks the size and version byte, reads the key without ever creating it, and opens the value
 * only if the tag authenticates. The associated data ties each value to its format and, for the
 * current format, to the system name. Key bytes and plaintext copies are cleansed when they go out
 * of scope.
 */
#include "platform/PasswordVault.h"

#include "platform/PrivateFiles.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace {

// The first byte of every value; format 1 is still opened but never written, and its associated
// data carries no system name.
constexpr char UnboundVersion = 1; // read only: bound to no system
constexpr char Version = 2;
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// 1 + 12 + 16 = 29 bytes around the ciphertext: a 5-byte UTF-8 password gives a 34-byte value.
constexpr int Overhead = 1 + NonceSize + TagSize;

// Wiped when it goes, so that the key does not linger in freed memory.
struct Key
{
    std::array<unsigned char, KeySize> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Frees the cipher context on every way out, including each failed step of the chained checks
// below.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Holds a reference, so it must be declared after the array it wipes; it is then destroyed, and
// cleanses the bytes, before the array itself goes.
struct Wiped
{
    QByteArray &bytes;
    ~Wiped() { OPENSSL_cleanse(bytes.data(), size_t(bytes.size())); }
};

auto *bytesOf(QByteArray &array)
{
    return reinterpret_cast<unsigned char *>(array.data());
}

const auto *bytesOf(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

// Returns false so callers can write `return fail(...)`; a null `error` is simply not set.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The key is the user's alone: a file someone else owns, or others may read, could
// be known to them.
bool isPrivate(const QFile &file)
{
    // Checked on the open handle, so the file tested is the one actually read; `& 077` zero means
    // no group or other permission bits at all.
    struct stat status {};
    return ::fstat(file.handle(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
           && (status.st_mode & 077) == 0;
}

bool readKey(const QString &path, Key &key, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("The password key %1 cannot be read: %2.")
                               .arg(path, file.errorString()));
    if (!isPrivate(file))
        return fail(error, QStringLiteral("The password key %1 is not used: it must belong to you and be "
                                          "readable by no one else.")
                               .arg(path));
    // The file must hold exactly 32 bytes: a shorter file fails the read, a longer one fails
    // `atEnd`.
    if (file.read(reinterpret_cast<char *>(key.bytes.data()), KeySize) != KeySize
        || !file.atEnd()) {
        return fail(error, QStringLiteral("The password key %1 is damaged; remove it and "
                                          "save the passwords again.")
                               .arg(path));
    }
    return true;
}

// A key is made only to encrypt: a value cannot be decrypted under a new key anyway.
bool loadKey(Key &key, bool create, QString *error)
{
    const QString path = PasswordVault::keyPath();
    // decrypt passes `create` false, so it only ever reads; a missing key file then fails the
    // read.
    if (!create || QFileInfo::exists(path))
        return readKey(path, key, error);
    if (!PrivateFiles::makeFolderFor(path, error))
        return false;
    if (RAND_bytes(key.bytes.data(), KeySize) != 1)
        return fail(error, QStringLiteral("No random key could be made for the passwords."));
    QByteArray contents(reinterpret_cast<const char *>(key.bytes.data()), KeySize);
    const Wiped wipe{contents};
    switch (PrivateFiles::createFile(path, contents, error)) {
    case PrivateFiles::Creation::Created:
        return true;
    // Read the other program's key rather than the freshly made one, so both encrypt under the
    // same key.
    case PrivateFiles::Creation::Existed: // another program made it first
        return readKey(path, key, error);
    case PrivateFiles::Creation::Failed:
        break;
    }
    return false;
}

// Authenticated with the ciphertext: the format, and the system for the bound format.
QByteArray associatedData(char version, const QString &system)
{
    // For format 2 and system "prod1" the data is the byte 2 followed by "PROD1", so the system
    // name's case does not matter.
    QByteArray data(1, version);
    if (version != UnboundVersion)
        data += system.toUpper().toUtf8();
    return data;
}

} // namespace

QString PasswordVault::keyPath()
{
    // Placed in the same folder as the store, so makeFolderFor prepares both.
    return QFileInfo(Registry::storePath()).absolutePath() + QStringLiteral("/registry.key");
}

QByteArray PasswordVault::encrypt(const QString &password, const QString &system, QString *error)
{
    Key key;
    if (!loadKey(key, true, error))
        return {};
    QByteArray plain = password.toUtf8();
    const Wiped wipe{plain};
    QByteArray value(Overhead + plain.size(), '\0');
    value[0] = Version;
    unsigned char *nonce = bytesOf(value) + 1;
    unsigned char *cipher = nonce + NonceSize;
    // The tag follows the ciphertext: for an n-byte password it starts at 1 + 12 + n.
    unsigned char *tag = cipher + plain.size();
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The version byte is authenticated too, so a value cannot pose as another format.
    const QByteArray associated = associatedData(Version, system);
    // GCM produces as many ciphertext bytes as plaintext bytes; the update with a null output
    // feeds the associated data only.
    const bool sealed = context && RAND_bytes(nonce, NonceSize) == 1
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, bytesOf(associated), int(associated.size())) == 1
        && EVP_EncryptUpdate(context.get(), cipher, &length, bytesOf(plain), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), cipher + length, &length) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag) == 1;
    if (!sealed) {
        fail(error, QStringLiteral("The password could not be encrypted."));
        return {};
    }
    return value;
}

std::optional<QString> PasswordVault::decrypt(const QByteArray &value, const QString &system)
{
    Key key;
    // Shorter than 29 bytes cannot hold the header and tag; these checks run before the key file
    // is touched.
    if (value.size() < Overhead || (value[0] != Version && value[0] != UnboundVersion)
        || !loadKey(key, false, nullptr))
        return std::nullopt;
    // The stored version byte picks the associated data, so a format 1 value is authenticated
    // without the system name.
    const QByteArray associated = associatedData(value[0], system);
    const int cipherSize = int(value.size()) - Overhead;
    const unsigned char *nonce = bytesOf(value) + 1;
    const unsigned char *cipher = nonce + NonceSize;
    // The tag is the last 16 bytes; it is held in its own array because setting the tag takes a
    // writable pointer.
    QByteArray tag = value.right(TagSize);
    QByteArray plain(cipherSize, '\0');
    const Wiped wipe{plain};
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    const bool opened = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, bytesOf(associated), int(associated.size())) == 1
        && EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, cipher, cipherSize) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &length) == 1;
    if (!opened)
        return std::nullopt;
    return QString::fromUtf8(plain);
}
