#pragma once
// A dialog's date field (a box's day, a found item's day): the date picker's window, a year
// either way of today, where the picker opens, and the picked day as it travels.

#include <optional>

#include <QDate>
#include <QString>

#include "dzr/protocol/values.hpp"

namespace dzr::app {

/// The days the dialogs' date pickers allow: 365 days before to 365 days after today.
inline constexpr int kDateWindowDays = 365;

struct DateChoice {
  QDate first;
  QDate last;
  /// Where the picker opens: the day itself, today without one, the nearer edge for a day
  /// outside the window.
  QDate start;

  /// A day from the picker, "2026-12-16", as midnight UTC; none outside the window or for
  /// anything but such a date.
  std::optional<DateTime> picked(const QString& iso) const;
};

/// The choice for a field holding `date` (or none yet) when the clock reads `now`.
DateChoice dateChoice(const std::optional<DateTime>& date, DateTime now);

}  // namespace dzr::app
