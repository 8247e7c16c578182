#include "maaltijd/meal_displays.hpp"

#include "maaltijd/maaltijd_rules.hpp"

namespace dzr::maaltijd {
namespace {

QString stateName(DayState state) {
  switch (state) {
    case DayState::past:
      return QStringLiteral("past");
    case DayState::today:
      return QStringLiteral("today");
    case DayState::toCome:
      break;
  }
  return QStringLiteral("toCome");
}

QVariantMap barValue(const QuarterBar& bar) {
  return {{QStringLiteral("timeText"), bar.timeText},
          {QStringLiteral("done"), QVariant::fromValue<qint64>(bar.done)},
          {QStringLiteral("expected"), QVariant::fromValue<qint64>(bar.expected)},
          {QStringLiteral("total"), QVariant::fromValue<qint64>(bar.total)},
          {QStringLiteral("height"), bar.height},
          {QStringLiteral("doneHeight"), bar.doneHeight},
          {QStringLiteral("expectedHeight"), bar.expectedHeight},
          {QStringLiteral("doneCountInside"), bar.doneCountInside},
          {QStringLiteral("expectedCountInside"), bar.expectedCountInside}};
}

}  // namespace

QVariantList dayBandValue(std::int64_t dayIndex, std::int64_t totalDays) {
  QVariantList marks;
  for (const DayMark& mark : dayBand(dayIndex, totalDays)) {
    marks.append(QVariantMap{{QStringLiteral("day"), QVariant::fromValue<qint64>(mark.day)},
                             {QStringLiteral("state"), stateName(mark.state)},
                             {QStringLiteral("lineBeforePast"), mark.lineBeforePast}});
  }
  return marks;
}

QVariantMap quarterBarsValue(const std::optional<LunchQuarterOverview>& overview) {
  const bool shown = showsQuarterBars(overview);
  QVariantList bars;
  if (shown) {
    for (const QuarterBar& bar : quarterBars(*overview)) bars.append(barValue(bar));
  }
  return {{QStringLiteral("shown"), shown},
          {QStringLiteral("doneTotal"), shown ? int(overview->totalDone) : 0},
          {QStringLiteral("ofText"), shown ? quarterBarsOfText(*overview) : QString()},
          {QStringLiteral("bars"), bars}};
}

QVariantList doorzittersValue(const std::vector<MultiDayBooking>& bookings) {
  QVariantList rows;
  for (const MultiDayBooking& booking : bookings) {
    rows.append(
        QVariantMap{{QStringLiteral("monitorText"), QString::fromStdString(booking.monitorText)},
                    {QStringLiteral("subtitle"), doorzitterSubtitle(booking)},
                    {QStringLiteral("badgeText"), dayBadgeText(booking)},
                    {QStringLiteral("marks"), dayBandValue(booking.dayIndex, booking.totalDays)}});
  }
  return rows;
}

}  // namespace dzr::maaltijd
