#pragma once
// The actions made while the server could not be reached, in the order they were made, waiting
// for the connection. They are kept on disk, sealed with the user's key, so that they survive a
// restart of the app. The file belongs to one user: it opens only for that user; another user
// signing in finds it discarded and is told how many actions went with it.
//
// The file is one line of header, {"user": <id>, "count": <n>}, then the sealed box of the
// actions as JSON. The label binds the header, so neither its user nor its count can be
// changed without the box failing to open. A file that does not open is set aside (renamed
// with ".damaged" and the time) and the queue starts empty: nothing is read from it, and
// nothing is deleted that a person might still recover.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <boost/json.hpp>

namespace dzr::offline {

struct QueuedAction {
  std::int64_t userId = 0;
  std::int64_t locationId = 0;
  /// The server method, e.g. "booking.setKeyStatus".
  std::string method;
  /// The call's arguments in their wire form.
  boost::json::value arguments;
  /// The value the user saw when they tapped (sent as `expected`); null for none.
  boost::json::value expected;
  QDateTime queuedAt;
  /// What the row is and what the user set, as the "Niet verstuurd" sheet names them.
  std::string label;
  std::string valueText;
  /// The server's refusal (an AppException, with its conflict after a 409) while the user has
  /// not decided yet; null while the action waits to be sent. A refused action is kept, not
  /// sent, until the user sends it anyway or lets it go.
  boost::json::value refusal;

  bool operator==(const QueuedAction&) const = default;
};

class ActionQueue {
 public:
  /// What opening found.
  struct Opened {
    /// Actions of another user, discarded.
    std::size_t discarded = 0;
    /// The file did not open and was set aside under this name; empty otherwise.
    QString setAsideAs;
  };

  /// The queue of userId in the file at path, sealed with key; empty until open().
  ActionQueue(QString path, QByteArray key, std::int64_t userId);

  /// Reads the file: this user's actions are taken up, another user's are discarded.
  Opened open();

  const std::vector<QueuedAction>& actions() const { return actions_; }
  bool empty() const { return actions_.empty(); }

  /// Adds an action at the end (its user is the queue's) and writes the file; false when it
  /// could not be written (it is then not queued either).
  bool append(QueuedAction action);
  /// Drops the first action (it has been sent) and writes the file.
  bool dropFirst();
  /// Puts action in place of the one at index (marks a refusal, or clears it) and writes the
  /// file; false when it could not be written (nothing changes then).
  bool replace(std::size_t index, QueuedAction action);
  /// Drops the action at index and writes the file.
  bool removeAt(std::size_t index);

  /// Deletes the file when it belongs to userId (sign-out: the key that seals it goes).
  static void removeIfOwnedBy(const QString& path, std::int64_t userId);

 private:
  bool write(const std::vector<QueuedAction>& actions) const;

  QString path_;
  QByteArray key_;
  std::int64_t userId_;
  std::vector<QueuedAction> actions_;
};

}  // namespace dzr::offline
