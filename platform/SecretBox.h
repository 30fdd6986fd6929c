#pragma once

#include <QByteArray>
#include <QString>

// Keeps a short secret (a saved login password) unreadable at rest:
// AES-256-GCM with a 32-byte key kept in a file readable only by its owner.
class TSecretBox
{
public:
    // keyFile is created with fresh random bytes when it does not exist.
    explicit TSecretBox(const QString& keyFile);

    // Base64 text of nonce + tag + cipher text; empty for an empty secret or when no key can be had.
    QString Seal(const QString& secret) const;
    // The secret, or empty when the text does not decrypt with this key.
    QString Open(const QString& sealed) const;

    // True once a damaged key file was replaced by a new key (the secrets
    // sealed with the old one cannot be opened any more).
    bool KeyReplaced() const { return m_replaced; }

private:
    QByteArray Key() const;
    QString m_keyFile;
    mutable bool m_replaced = false;
};
