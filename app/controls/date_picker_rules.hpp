#pragma once
// The rules of the date picker: the window of days it allows, where it opens, and the month it
// shows as a grid of weeks (Monday first) with Dutch names. Dates cross into QML as ISO text
// ("2026-12-16"), so no time zone ever shifts a day.

#include <vector>

#include <QDate>
#include <QString>

namespace dzr::controls {

/// The days a picker allows, both ends included.
struct DateWindow {
  QDate first;
  QDate last;
  bool contains(QDate date) const { return date >= first && date <= last; }
};

/// From daysBefore days before today to daysAfter days after it.
DateWindow windowAround(QDate today, int daysBefore, int daysAfter);

/// The day itself when the window allows it, else the nearer edge: a picker opened on a day
/// outside its window starts at that edge. An invalid day counts as today.
QDate clampToWindow(QDate date, const DateWindow& window, QDate today);

/// One cell of the month grid: a day of the month, or a blank that fills the first and last week.
struct GridDay {
  QDate date;  // invalid for a blank
  bool allowed = false;
};

/// The month as whole weeks, Monday to Sunday (a multiple of 7 cells).
std::vector<GridDay> monthGrid(int year, int month, const DateWindow& window);

/// Whether the window reaches into the month before or after the shown one.
bool hasMonthBefore(int year, int month, const DateWindow& window);
bool hasMonthAfter(int year, int month, const DateWindow& window);

/// "december 2026".
QString monthTitle(int year, int month);
/// "ma", "di", …, "zo": the grid's column heads.
const QStringList& weekdayHeads();
/// "woensdag 16 december 2026": a day as read out and as the picker's headline.
QString longDayText(QDate date);

/// "2026-12-16"; empty for an invalid date.
QString isoText(QDate date);
/// The day of "2026-12-16"; invalid for anything else.
QDate fromIsoText(const QString& text);

}  // namespace dzr::controls
