/*
 * Encrypts a short text with OpenSSL under a key held in a file, and decrypts it again. Seal and
 * Open both fetch the key through Key() on each call, so nothing but the path and the replaced
 * flag stays in the object. Seal packs a fresh random nonce, the tag and the cipher text into one
 * Base64 string, and Open cuts the string at the same fixed sizes. Each failure returns an empty
 * value, with no reason given.
 */
#include "platform/SecretBox.h"

#include <QFile>
#include <QFileDevice>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
using TCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
}

TSecretBox::TSecretBox(const QString& keyFile) : m_keyFile(keyFile) {}

// Returns the 32 key bytes, or an empty array when the file cannot be read, replaced or written.
// It creates the file when there is none, so a caller that only wants to decrypt must check for
// the file first.
QByteArray TSecretBox::Key() const
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(m_keyFile);
    if (f.exists()) {
        // A key others could read is theirs too: it goes back to its owner alone.
        if (f.permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) f.setPermissions(ownerOnly);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // Asking for one byte more than a key makes a file that is too long fail the size test as
        // well.
        const QByteArray k = f.read(KeySize + 1);
        f.close();
        if (k.size() == KeySize) return k;
        // A damaged key opens nothing: a new one takes its place, and what
        // was sealed with the old one is lost.
        if (!f.remove()) return {};
        m_replaced = true;
    }
    QByteArray k(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), KeySize) != 1) return {};
    // NewOnly refuses a file that has appeared since the check above, so a key just written by
    // another process is not overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) return {};
    if (f.write(k) != KeySize) {
        f.close();
        f.remove();
        return {};
    }
    return k;
}

QString TSecretBox::Seal(const QString& secret) const
{
    if (secret.isEmpty()) return {};
    const QByteArray key = Key();
    if (key.isEmpty()) return {};
    const QByteArray plain = secret.toUtf8();
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), NonceSize) != 1) return {};
    TCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + 16, '\0');
    int len = 0, total = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1) return {};
    if (EVP_EncryptUpdate(ctx.get(), u(cipher), &len, cu(plain), plain.size()) != 1) return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), u(cipher) + total, &len) != 1) return {};
    total += len;
    cipher.truncate(total);
    QByteArray tag(TagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1) return {};
    // A 10-byte secret gives 12 + 16 + 10 = 38 bytes, or 52 Base64 characters.
    return QString::fromLatin1((nonce + tag + cipher).toBase64());
}

QString TSecretBox::Open(const QString& sealed) const
{
    const QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());
    // Seal refuses an empty secret, so at least one cipher byte must follow nonce and tag: 29
    // bytes or more.
    if (raw.size() < NonceSize + TagSize + 1) return {};
    if (!QFile::exists(m_keyFile)) return {};
    const QByteArray key = Key();
    if (key.isEmpty()) return {};
    const QByteArray nonce = raw.left(NonceSize);
    QByteArray tag = raw.mid(NonceSize, TagSize);
    const QByteArray cipher = raw.mid(NonceSize + TagSize);
    TCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size() + 16, '\0');
    int len = 0, total = 0;
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1) return {};
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cu(cipher), cipher.size()) != 1)
        return {};
    total = len;
    // The tag must be set before the final call, which compares it and fails on a wrong key or
    // altered text.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1) return {};
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1) return {};
    total += len;
    plain.truncate(total);
    return QString::fromUtf8(plain);
}
