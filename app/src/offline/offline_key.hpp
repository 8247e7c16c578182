#pragma once
// The key that seals what the app keeps on disk for a user (the pages' last loads, the actions
// waiting for the connection): made once per user, kept in the system's secure storage
// (QtKeychain) under "offline_cache_key.<user id>", and removed with the user's files at
// sign-out. Without secure storage there is no key, and nothing is kept on disk at all.
//
// Like the token, the storage answers asynchronously while pages store and load synchronously:
// the one store of the process keeps a copy of the signed-in user's key once open() is done.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

namespace dzr::offline {

/// The user's folder under the application's data folder: their pages' last loads.
QString userFolder(std::int64_t userId);
/// The file of the actions waiting for the connection (one per installation: it names its user).
QString queuePath();
/// The file of who signed in last (offline/last_user.hpp).
QString lastUserPath();

class OfflineKeys : public QObject {
  Q_OBJECT

 public:
  static OfflineKeys& instance();

  /// Reads the user's key, making and storing it the first time; completes with whether there
  /// is one. Another user's key held before is dropped at once.
  QFuture<bool> open(std::int64_t userId);
  /// The key of this user when it is open; empty otherwise.
  QByteArray keyFor(std::int64_t userId) const;
  /// The user whose key is open.
  std::optional<std::int64_t> user() const { return user_; }
  /// Sign-out: drops the copy at once, deletes the user's files and the key's entry.
  QFuture<void> forget(std::int64_t userId);

 private:
  OfflineKeys() = default;

  std::optional<std::int64_t> user_;
  QByteArray key_;
  /// Counts open()s and forget()s, so that a read that finishes late is not taken up.
  int generation_ = 0;
};

}  // namespace dzr::offline
