/*
 * Builds, shifts and formats dates by their own fields, without converting between time zones.
 * Wall-clock readings become UTC-labelled values through makeDateTime(), and the day of a value is
 * found by flooring it to midnight. The longer texts build on the shorter ones, from fmtDate() to
 * fmtFullDate() to dayBarText().
 */
#include "common/local_date.hpp"

#include <chrono>

namespace dzr::app {

namespace {

using namespace std::chrono;

year_month_day calendarDay(DateTime value) {
  return year_month_day(floor<days>(value));
}

QString twoDigits(unsigned value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

DateTime todayAsUtc(const QDateTime& now) {
  // At 00:30 on 16-12 in a zone one hour ahead of UTC this gives 16-12, where the UTC date is
  // still 15-12.
  QDate date = now.date();
  return makeDateTime(date.year(), date.month(), date.day());
}

DateTime localDayAsUtc(DateTime value) {
  return floor<days>(value);
}

DateTime nowAsUtc(const QDateTime& now) {
  QDate date = now.date();
  QTime time = now.time();
  return makeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                      time.second());
}

QString fmtTime(DateTime value) {
  // Subtracting the day's midnight leaves the time of day; flooring to minutes shows 09:05:59 as
  // 09:05.
  hh_mm_ss clock(floor<minutes>(value - floor<days>(value)));
  return twoDigits(clock.hours().count()) + u':' + twoDigits(clock.minutes().count());
}

QDate calendarDate(DateTime value) {
  const year_month_day day = calendarDay(value);
  return QDate(int(day.year()), int(unsigned(day.month())), int(unsigned(day.day())));
}

DateTime dayAsUtc(QDate date) {
  return makeDateTime(date.year(), unsigned(date.month()), unsigned(date.day()));
}

QString fmtDate(DateTime value) {
  year_month_day day = calendarDay(value);
  return twoDigits(unsigned(day.day())) + u'-' + twoDigits(unsigned(day.month()));
}

QString fmtFullDate(DateTime value) {
  return fmtDate(value) + u'-' + QString::number(int(calendarDay(value).year()));
}

QString dayBarText(DateTime day, DateTime today) {
  const QString date = fmtFullDate(day);
  return localDayAsUtc(day) == localDayAsUtc(today) ? QStringLiteral("Vandaag — ") + date : date;
}

DateTime stepDay(DateTime day, int days) {
  // Drops the time of day first: 31-12-2026 14:00 plus 1 day is midnight on 01-01-2027.
  return localDayAsUtc(day) + std::chrono::days{days};
}

}  // namespace dzr::app
