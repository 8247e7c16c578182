#pragma once
// Dates and times as the venue and the server use them.
//
// A calendar day travels as midnight UTC of that day, whatever the user's zone. A time of day
// travels as a UTC date-time whose fields hold the venue's wall-clock time. So nothing here
// converts between zones: values are built from, and formatted by, their fields as they stand.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "dzr/protocol/values.hpp"

namespace dzr::app {

/// Midnight UTC of the local calendar date of now (year, month and day of now's own fields).
DateTime todayAsUtc(const QDateTime& now = QDateTime::currentDateTime());
/// Midnight UTC of the calendar day of value's own fields.
DateTime localDayAsUtc(DateTime value);
/// The wall-clock reading of now (to the second, no fractions) labelled as UTC.
DateTime nowAsUtc(const QDateTime& now = QDateTime::currentDateTime());

/// The calendar date of the value's own fields, as the date picker takes it.
QDate calendarDate(DateTime value);
/// A day picked in the date picker as it travels: midnight UTC of that calendar date.
DateTime dayAsUtc(QDate date);

/// "09:05": hour and minute, zero-padded.
QString fmtTime(DateTime value);
/// "14-03": day and month, zero-padded.
QString fmtDate(DateTime value);
/// "14-03-2025": day and month zero-padded, then the year in plain decimal.
QString fmtFullDate(DateTime value);

/// The day bar's text: "Vandaag — 16-12-2026" on today, else "15-12-2026". Both are midnight UTC
/// of a calendar day.
QString dayBarText(DateTime day, DateTime today);
/// The calendar day `days` before or after `day` (midnight UTC, so no clock change is in the way).
DateTime stepDay(DateTime day, int days);

}  // namespace dzr::app
