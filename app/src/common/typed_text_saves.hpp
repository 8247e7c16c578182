#pragma once
// Fields that save as the user types (a daily report's text items, an agreement's note). Each
// change sends the field's whole content, but at most one save per field is under way: while one
// is, the latest change waits (replacing an older waiting one) and goes out when the save under
// way is answered. So the server receives a field's contents in the order they were typed, and a
// stale prefix can never be stored last, however slowly or out of order the answers of several
// fields come.
//
// One instance lives for the whole process (AppGlobals::textSaves), not in a page: a save that
// still waits when its page closes is sent all the same, and the application waits for the
// saves under way before it ends (waitUntilIdle).

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include <QObject>
#include <QString>

namespace dzr::app {

class TypedTextSaves : public QObject {
  Q_OBJECT

 public:
  /// Sends one save (its content captured) and calls done() once it is answered or has failed,
  /// on this object's thread. It must not reach into a page that may be gone by then.
  using Send = std::function<void(std::function<void()> done)>;

  using QObject::QObject;

  /// The field's latest content: sent now, or when the field's save under way is answered.
  void save(const QString& field, Send send);
  /// Forgets the change that waits: the field has nothing to store right now.
  void dropWaiting(const QString& field);
  /// A newer change of the field waits: an answer now arriving is already out of date.
  bool waiting(const QString& field) const;
  /// A save of the field is under way.
  bool busy(const QString& field) const { return fields_.count(field) > 0; }
  bool idle() const { return fields_.empty(); }
  /// Runs the event loop until every save is answered (waiting ones included) or the time is
  /// up; false when it was up first.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

 Q_SIGNALS:
  void becameIdle();

 private:
  void send(const QString& field, const Send& send);
  void answered(const QString& field);

  /// The fields with a save under way, each with the change that waits behind it.
  std::map<QString, std::optional<Send>> fields_;
};

}  // namespace dzr::app
