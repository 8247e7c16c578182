#pragma once
// Text fields that save as the user types (a daily report's text items). Each keystroke sends the
// field's whole text, but at most one save per field is under way: while one is, the latest
// text waits (replacing an older waiting one) and goes out when the save under way is answered.
// So the server receives a field's texts in the order they were typed, and a stale prefix can
// never be stored last, however slowly or out of order the answers of several fields come.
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
  /// Starts one save of `text` and calls done() once it is answered or has failed, on this
  /// object's thread. It must not reach into a page that may be gone by then.
  using Save = std::function<void(const QString& text, std::function<void()> done)>;

  using QObject::QObject;

  /// The field's latest text, with the call that saves it.
  void type(const QString& field, const QString& text, Save save);
  /// A save of the field is under way or waiting.
  bool busy(const QString& field) const { return fields_.count(field) > 0; }
  bool idle() const { return fields_.empty(); }
  /// Runs the event loop until every save is answered (waiting ones included) or the time is
  /// up; false when it was up first.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

 Q_SIGNALS:
  void becameIdle();

 private:
  struct Field {
    Save save;
    std::optional<QString> waiting;
  };
  void send(const QString& field, const QString& text);
  void answered(const QString& field);

  std::map<QString, Field> fields_;
};

}  // namespace dzr::app
