#include "common/minute_clock.hpp"

#include <QDateTime>

#include "common/local_date.hpp"

namespace dzr::app {

MinuteClock::MinuteClock(QObject* parent) : QObject(parent), now_(nowAsUtc()) {
  timer_.setSingleShot(true);
  // Coarse timers may fire up to 5 % early; a precise one lands just after the minute turns.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    now_ = nowAsUtc();
    armForNextMinute();
    Q_EMIT minuteBegan();
  });
  armForNextMinute();
}

void MinuteClock::setNow(DateTime now) {
  timer_.stop();
  now_ = now;
}

void MinuteClock::advanceTo(DateTime now) {
  setNow(now);
  Q_EMIT minuteBegan();
}

void MinuteClock::armForNextMinute() {
  const QDateTime now = QDateTime::currentDateTime();
  const qint64 intoMinute = now.time().second() * 1000 + now.time().msec();
  // A little past the turn, so that now() reads the new minute.
  timer_.start(static_cast<int>(60'000 - intoMinute + 20));
}

}  // namespace dzr::app
