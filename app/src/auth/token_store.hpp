#pragma once
// The ID token in the system's secure storage (QtKeychain: the Secret Service on Linux, the
// Credential Manager on Windows) under "zitadel_id_token", and nowhere else on disk.
//
// The storage answers asynchronously, while the RPC client asks for the bearer value
// synchronously before every call. So the one store of the process keeps a copy of what the
// storage holds: filled by read(), replaced once a write() has succeeded, dropped at once by
// remove(). Without secure storage nothing is stored: write() fails, nothing falls back to a
// plain file.
//
// The Credential Manager takes at most 2,560 bytes a secret. There a longer token is kept in
// parts ("zitadel_id_token.part0", …) and the entry itself holds "parts:" and their number.

#include <optional>

#include <QFuture>
#include <QObject>
#include <QString>

namespace dzr::auth {

inline constexpr const char* kIdTokenKey = "zitadel_id_token";

class TokenStore : public QObject {
  Q_OBJECT

 public:
  /// The store of the process.
  static TokenStore& instance();

  /// Reads the entry; completes with nothing when there is none. Fails with a SignInError
  /// ("STORAGE") when the storage cannot be used.
  QFuture<std::optional<QString>> read();
  /// Stores the token; fails with a SignInError ("STORAGE") when it could not be stored.
  QFuture<void> write(const QString& token);
  /// Deletes the entry (a missing entry is fine). The copy is dropped before the storage has
  /// answered, so the very next call already goes without the token.
  QFuture<void> remove();

  /// What the storage holds as far as this process knows.
  const std::optional<QString>& current() const { return current_; }

  /// The longest token kept in one entry; 0 for no limit. Set by the platform; tests set it to
  /// check the parts anywhere.
  void setMaxEntryLength(qsizetype length) { maxEntryLength_ = length; }

 private:
  TokenStore();
  /// The entry before a write or a removal, to find the parts of an earlier token.
  QFuture<std::optional<QString>> entryBefore() const;

  qsizetype maxEntryLength_;
  std::optional<QString> current_;
  /// Counts remove()s, so that a write that finishes after a later remove() is not taken up.
  int removals_ = 0;
};

}  // namespace dzr::auth
