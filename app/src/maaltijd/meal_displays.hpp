#pragma once
// The meal displays that several screens show (the quarter bars, the doorzitters card) as QML
// values: the protocol values go in, the rules work them out, and the QML only draws the maps.

#include <cstdint>
#include <optional>
#include <vector>

#include <QVariantList>
#include <QVariantMap>

#include "dzr/protocol/models.hpp"

namespace dzr::maaltijd {

/// What QuarterBarsCard draws: { shown, doneTotal, ofText, bars: [{ timeText, done, expected,
/// total, height, doneHeight, expectedHeight, doneCountInside, expectedCountInside }] }.
QVariantMap quarterBarsValue(const std::optional<LunchQuarterOverview>& overview);

/// What DagBand draws for day index d of n days: [{ day, state: "past" | "today" | "toCome",
/// lineBeforePast }].
QVariantList dayBandValue(std::int64_t dayIndex, std::int64_t totalDays);

/// What DoorzittersCard draws, one map per booking: { monitorText, subtitle, badgeText,
/// marks: [{ day, state: "past" | "today" | "toCome", lineBeforePast }] }.
QVariantList doorzittersValue(const std::vector<MultiDayBooking>& bookings);

}  // namespace dzr::maaltijd
