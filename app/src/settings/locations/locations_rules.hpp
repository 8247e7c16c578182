#pragma once
// The rules of the locations tab: what a location card's switches show, and the cards' order.

#include <vector>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// The settings as shown, with the defaults of absent values.
bool offersDinner(const Location& location);            // absent: on
bool openOnSaturday(const Location& location);          // absent: on
bool requiresSetupChecklist(const Location& location);  // absent: off

/// The locations tab's cards: the active locations, then the archived ones, each in list order.
std::vector<Location> cardOrder(const std::vector<Location>& locations);

}  // namespace dzr::settings
