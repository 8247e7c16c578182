/*
 * Registers the box agenda, lost-and-found and change log calls together, and holds the date text
 * and the short form of logging for them.
 */
#include <chrono>
#include <cstdio>

#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/change_log.hpp"

namespace dzr::server {

void registerBoxAndFoundMethods(CallService& calls) {
  registerBoxAgendaMethods(calls);
  registerLostFoundMethods(calls);
  registerChangeLogMethods(calls);
}

// Midnight counts as a day without a time: 14 May 2024 00:00 gives "14-05-2024", while 09:05 gives
// "14-05-2024 09:05". Seconds are dropped first, so 00:00:40 also prints as a bare date.
std::string dutchDateText(DateTime value) {
  const auto day = std::chrono::floor<std::chrono::days>(value);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::minutes>(value - day)};
  char text[32];
  if (time.hours().count() == 0 && time.minutes().count() == 0) {
    std::snprintf(text, sizeof text, "%02u-%02u-%d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  } else {
    std::snprintf(text, sizeof text, "%02u-%02u-%d %02d:%02d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
  }
  return text;
}

// For changes to an entry as a whole: field, before and after stay unset, and the summary alone
// tells what happened.
void logChange(CallContext& ctx, std::int64_t locationId, const char* entityType,
               std::int64_t entityId, std::string summary) {
  logChange(ctx, Change{.locationId = locationId,
                        .entityType = entityType,
                        .entityId = entityId,
                        .summary = std::move(summary)});
}

}  // namespace dzr::server
