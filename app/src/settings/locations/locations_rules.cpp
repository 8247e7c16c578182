#include "settings/locations/locations_rules.hpp"

#include <algorithm>

namespace dzr::settings {

bool offersDinner(const Location& location) {
  return location.offersDinner.value_or(true);
}

bool openOnSaturday(const Location& location) {
  return location.openOnSaturday.value_or(true);
}

bool requiresSetupChecklist(const Location& location) {
  return location.requireSetupChecklist.value_or(false);
}

std::vector<Location> cardOrder(const std::vector<Location>& locations) {
  std::vector<Location> out = locations;
  std::stable_partition(out.begin(), out.end(), [](const Location& l) { return l.active; });
  return out;
}

}  // namespace dzr::settings
