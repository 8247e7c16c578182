/*
 * Keeps the chosen day and the month on screen apart, so paging never changes the choice. Both
 * start and moveMonth bound their target by the window before showMonth stores it, while pick
 * checks a day and leaves the month alone. Each change is stored before its own signal goes out,
 * so a handler that reads it back gets the new value.
 */
#include "date_picker_month.hpp"

#include <QVariantMap>

namespace dzr::controls {

// today_ is declared before year_ and month_, so it is already set when they read it; that order
// must stay.
DatePickerMonth::DatePickerMonth(QObject* parent)
    : QObject(parent), year_(today_.year()), month_(today_.month()) {}

DateWindow DatePickerMonth::window() const {
  // An open side reaches as far as any date the venue will ever pick.
  return {first_.isValid() ? first_ : QDate(1900, 1, 1),
          last_.isValid() ? last_ : QDate(9999, 12, 31)};
}

// Text that is no date opens this side. daysChanged also covers canGoBack and canGoForward, which
// depend on the window.
void DatePickerMonth::setFirstDate(const QString& date) {
  const QDate first = fromIsoText(date);
  if (first == first_) return;
  first_ = first;
  Q_EMIT windowChanged();
  Q_EMIT daysChanged();
}

void DatePickerMonth::setLastDate(const QString& date) {
  const QDate last = fromIsoText(date);
  if (last == last_) return;
  last_ = last;
  Q_EMIT windowChanged();
  Q_EMIT daysChanged();
}

QVariantList DatePickerMonth::days() const {
  QVariantList out;
  for (const GridDay& cell : monthGrid(year_, month_, window())) {
    // Two invalid dates compare equal, so without the validity test every blank would look
    // selected while no day is chosen.
    out.append(
        QVariantMap{{QStringLiteral("day"), cell.date.isValid() ? cell.date.day() : 0},
                    {QStringLiteral("date"), isoText(cell.date)},
                    {QStringLiteral("name"), longDayText(cell.date)},
                    {QStringLiteral("allowed"), cell.allowed},
                    {QStringLiteral("selected"), cell.date.isValid() && cell.date == selected_},
                    {QStringLiteral("today"), cell.date.isValid() && cell.date == today_}});
  }
  return out;
}

void DatePickerMonth::start(const QString& date) {
  const QDate day = clampToWindow(fromIsoText(date), window(), today_);
  if (day != selected_) {
    selected_ = day;
    Q_EMIT selectedChanged();
  }
  showMonth(day.year(), day.month());
  Q_EMIT daysChanged();
}

void DatePickerMonth::moveMonth(int delta) {
  if ((delta < 0 && !canGoBack()) || (delta > 0 && !canGoForward())) return;
  // With a window ending on 10 February 2027, moving 6 months from December 2026 gives June 2027
  // and stops at February.
  const QDate to = QDate(year_, month_, 1).addMonths(delta);
  const DateWindow allowed = window();
  // A jump of several months stops at the window's last month.
  const QDate clamped = to < QDate(allowed.first.year(), allowed.first.month(), 1)
                            ? QDate(allowed.first.year(), allowed.first.month(), 1)
                        : to > allowed.last ? QDate(allowed.last.year(), allowed.last.month(), 1)
                                            : to;
  showMonth(clamped.year(), clamped.month());
  Q_EMIT daysChanged();
}

void DatePickerMonth::pick(const QString& date) {
  const QDate day = fromIsoText(date);
  if (!day.isValid() || !window().contains(day) || day == selected_) return;
  selected_ = day;
  Q_EMIT selectedChanged();
  Q_EMIT daysChanged();
}

// Leaves daysChanged to the callers, which emit it even when the month stays the same.
void DatePickerMonth::showMonth(int year, int month) {
  if (year == year_ && month == month_) return;
  year_ = year;
  month_ = month;
  Q_EMIT monthChanged();
}

}  // namespace dzr::controls
