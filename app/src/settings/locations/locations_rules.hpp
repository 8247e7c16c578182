#pragma once
// The rules of the locations tab: what a location card's switches show, and the cards' order.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// The settings as shown, with the defaults of absent values.
bool offersDinner(const Location& location);            // absent: on
bool openOnSaturday(const Location& location);          // absent: on
bool requiresSetupChecklist(const Location& location);  // absent: off
bool requiresInspection(const Location& location);      // absent: off
/// The setup times as the fields show them (absent: 30 and 30 minutes).
std::int64_t setupLeadMinutes(const Location& location);
std::int64_t setupMinutes(const Location& location);

/// The setup times' bounds, in minutes.
inline constexpr std::int64_t kMaxSetupMinutes = 240;
/// A setup time as typed: a whole number of minutes from 0 to 240, spaces around it allowed;
/// none for anything else.
std::optional<std::int64_t> typedSetupMinutes(const QString& typed);
/// What stops the typed setup times, in Dutch; none when both are fine.
std::optional<QString> setupTimesProblem(const QString& lead, const QString& minutes);

/// The locations tab's cards: the active locations, then the archived ones, each in list order.
std::vector<Location> cardOrder(const std::vector<Location>& locations);

}  // namespace dzr::settings
