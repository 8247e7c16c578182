#pragma once
// What the app keeps on disk for use without a connection, sealed with AES-256-GCM: nobody can
// read it without the key (held in the system's secure storage), and nobody can change it, or
// pass one user's or location's file off as another's, without opening failing.
//
// A sealed box is "DZS1", a random 12-byte nonce, the ciphertext and the 16-byte tag. The
// label (for instance the user and location a cache belongs to) is authenticated, not stored.

#include <optional>

#include <QByteArray>

namespace dzr::offline {

inline constexpr qsizetype kKeyBytes = 32;

/// A fresh random key; empty when the system's random source fails.
QByteArray makeKey();

/// The plaintext sealed under the key (kKeyBytes long) and bound to the label; empty on
/// failure.
QByteArray seal(const QByteArray& key, const QByteArray& label, const QByteArray& plaintext);
/// The plaintext, or nothing when the box was sealed under another key or label, is damaged,
/// or is not a box at all.
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& label,
                               const QByteArray& box);

}  // namespace dzr::offline
