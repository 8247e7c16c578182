#pragma once
// Who signed in last on this installation, for opening the shell when the server cannot be
// reached at start: their record, their rights and the provider's id of the person, sealed with
// their key. The file holds one line of header, {"user": <id>}, so that the key to open it can
// be asked for, then the sealed box (its label binds the id). It goes with the user's other
// files at sign-out, and a sign-in of another user replaces it.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::offline {

struct LastUser {
  AppUser user;
  std::optional<MyAccess> access;
  /// The ID token's "sub": a stored token of another person opens nothing.
  QString subject;
};

/// Keeps the user (who has an id) sealed with key; false when nothing was written.
bool storeLastUser(const QString& path, const QByteArray& key, const LastUser& last);
/// The id the file names, to open that user's key; nothing without a file.
std::optional<std::int64_t> lastUserId(const QString& path);
/// The record, when it opens with the user's key.
std::optional<LastUser> loadLastUser(const QString& path, const QByteArray& key,
                                     std::int64_t userId);
/// Deletes the file when it names userId.
void removeLastUserIfOwnedBy(const QString& path, std::int64_t userId);

}  // namespace dzr::offline
