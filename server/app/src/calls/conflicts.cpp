#include "dzr/server/calls/conflicts.hpp"

#include <chrono>
#include <cstdio>

#include "dzr/server/store/change_log.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// "om 10:41", or "op 13-12-2026 om 10:41" for a change of another day: a state set yesterday
// is not one set at 10:41 today.
std::string momentText(DateTime at, DateTime today) {
  const auto day = std::chrono::floor<std::chrono::days>(at);
  const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::minutes>(at - day)};
  char text[40];
  if (day == today) {
    std::snprintf(text, sizeof text, "om %02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()));
  } else {
    const std::chrono::year_month_day date{day};
    std::snprintf(text, sizeof text, "op %02u-%02u-%d om %02d:%02d",
                  static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                  static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()));
  }
  return text;
}

}  // namespace

void refuseChangedMeanwhile(CallContext& ctx, const StatePlace& place,
                            const CurrentState& current) {
  ChangeConflict conflict{.current = current.wire};
  // Only an entry that set the value it holds now names a person: the value may also stem
  // from an import of before the log, or from a cancellation that no entry of this field
  // records.
  const auto last =
      store::ChangeLog(ctx.tx).lastOfField(place.locationId, std::string(place.entityType),
                                           place.entityId, std::string(place.field), place.itemId);
  if (last && last->after == current.logged) {
    conflict.change = ChangeMark{.userName = last->userName, .at = last->createdAt};
  }
  std::string message = "Intussen gewijzigd";
  if (conflict.change) {
    message +=
        " door " + conflict.change->userName + " " + momentText(conflict.change->at, venueToday());
  }
  message += ": " + current.label;
  throw ChangedMeanwhile(message, std::move(conflict));
}

}  // namespace dzr::server
