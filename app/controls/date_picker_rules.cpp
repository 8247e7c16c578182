/*
 * Works out the picker's dates and texts without any state besides constant name lists. A date
 * comes in as text, is clamped to the window, laid out in a grid of weeks and turned back into
 * text. Invalid dates come out as empty text rather than as errors.
 */
#include "date_picker_rules.hpp"

#include <QStringList>

namespace dzr::controls {

namespace {

const QStringList& monthNames() {
  static const QStringList names{"januari",   "februari", "maart",    "april",
                                 "mei",       "juni",     "juli",     "augustus",
                                 "september", "oktober",  "november", "december"};
  return names;
}

const QStringList& dayNames() {
  static const QStringList names{"maandag", "dinsdag",  "woensdag", "donderdag",
                                 "vrijdag", "zaterdag", "zondag"};
  return names;
}

QDate firstOfMonth(int year, int month) {
  return QDate(year, month, 1);
}

}  // namespace

DateWindow windowAround(QDate today, int daysBefore, int daysAfter) {
  return {today.addDays(-daysBefore), today.addDays(daysAfter)};
}

// Today stands in before the edges are checked, so it is clamped as well.
QDate clampToWindow(QDate date, const DateWindow& window, QDate today) {
  const QDate day = date.isValid() ? date : today;
  if (day < window.first) return window.first;
  if (day > window.last) return window.last;
  return day;
}

std::vector<GridDay> monthGrid(int year, int month, const DateWindow& window) {
  const QDate first = firstOfMonth(year, month);
  // dayOfWeek counts Monday as 1: December 2026 starts on a Tuesday, so 1 blank, 31 days and 3
  // closing blanks make 35 cells.
  std::vector<GridDay> cells(static_cast<std::size_t>(first.dayOfWeek() - 1));
  for (int day = 1; day <= first.daysInMonth(); ++day) {
    const QDate date(year, month, day);
    cells.push_back({date, window.contains(date)});
  }
  while (cells.size() % 7 != 0) cells.emplace_back();
  return cells;
}

// A window starting on 16 December gives false for that December and true for the January after
// it.
bool hasMonthBefore(int year, int month, const DateWindow& window) {
  return window.first < firstOfMonth(year, month);
}

bool hasMonthAfter(int year, int month, const DateWindow& window) {
  return window.last >= firstOfMonth(year, month).addMonths(1);
}

QString monthTitle(int year, int month) {
  // Months count from 1 and the list from 0; value gives an empty name outside the list.
  return monthNames().value(month - 1) + u' ' + QString::number(year);
}

const QStringList& weekdayHeads() {
  static const QStringList heads{"ma", "di", "wo", "do", "vr", "za", "zo"};
  return heads;
}

QString longDayText(QDate date) {
  if (!date.isValid()) return {};
  return dayNames().value(date.dayOfWeek() - 1) + u' ' + QString::number(date.day()) + u' ' +
         monthTitle(date.year(), date.month());
}

QString isoText(QDate date) {
  return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QDate fromIsoText(const QString& text) {
  // The exact length turns away text that carries a time after the day.
  if (text.size() != 10) return {};
  return QDate::fromString(text, Qt::ISODate);
}

}  // namespace dzr::controls
