#pragma once
// The wall clock as the day screens read it. Lines that depend on the time (a key not handed
// out 15 minutes after the start, a meal that is now due) are rebuilt from the loaded data at
// every new minute, without asking the server again.
//
// A page view-model owns one, reads now() when it builds its lines and rebuilds on
// minuteBegan(). Tests set the time with setNow() and move it on with advanceTo().

#include <QObject>
#include <QTimer>

#include "dzr/protocol/values.hpp"

namespace dzr::app {

class MinuteClock : public QObject {
  Q_OBJECT

 public:
  explicit MinuteClock(QObject* parent = nullptr);

  /// The wall-clock time labelled as UTC (nowAsUtc) as it was read when the current minute
  /// began, or the time a test set. Cheap: rows read it for every time-bound role.
  DateTime now() const { return now_; }

  /// Tests: the clock stands at `now` and stops ticking by itself.
  void setNow(DateTime now);
  /// Tests: the clock moves to `now` and announces the new minute.
  void advanceTo(DateTime now);

 Q_SIGNALS:
  /// A new wall-clock minute has begun.
  void minuteBegan();

 private:
  void armForNextMinute();

  QTimer timer_;
  DateTime now_;
};

}  // namespace dzr::app
