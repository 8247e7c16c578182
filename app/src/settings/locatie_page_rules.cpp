/*
 * Pure functions that take the page's list and current location and return the next state. The
 * page model stores the result and uses sameRecord() to decide whether the current location must
 * be announced. The list is sorted again after each insertion, so its first entry is the first by
 * name.
 */
#include "settings/locatie_page_rules.hpp"

#include <algorithm>

namespace dzr::settings {

bool comesBeforeByName(std::string_view a, std::string_view b) {
  // std::string_view compares by char_traits<char>, which orders as unsigned char: the code
  // value of each UTF-8 byte, so the order of code points.
  return a < b;
}

void sortByName(std::vector<Location>& locations) {
  std::stable_sort(locations.begin(), locations.end(), [](const Location& a, const Location& b) {
    return comesBeforeByName(a.name, b.name);
  });
}

bool sameRecord(const std::optional<Location>& a, const std::optional<Location>& b) {
  // With at least one side empty, they are alike only if both are. Past this line both can be
  // dereferenced.
  if (!a || !b) return !a && !b;
  return a->id == b->id && a->name == b->name && a->active == b->active &&
         a->offersDinner == b->offersDinner &&
         a->requireSetupChecklist == b->requireSetupChecklist &&
         a->openOnSaturday == b->openOnSaturday;
}

PageLocations afterCreated(PageLocations page, const Location& created) {
  page.locations.push_back(created);
  sortByName(page.locations);
  if (!page.current) page.current = created;
  return page;
}

PageLocations afterUpdated(PageLocations page, const Location& updated) {
  // Removing comes before the choice of a new current location below; otherwise front() could be
  // the location just archived.
  std::erase_if(page.locations, [&](const Location& l) { return l.id == updated.id; });
  if (updated.active) {
    page.locations.push_back(updated);
    sortByName(page.locations);
  }
  // With Amersfoort, Utrecht and Zeist and Utrecht current, archiving Utrecht makes Amersfoort
  // current. Archiving Zeist instead leaves Utrecht current.
  if (page.current && page.current->id == updated.id) {
    if (updated.active)
      page.current = updated;
    else if (page.locations.empty())
      page.current.reset();
    else
      page.current = page.locations.front();
  } else if (!page.current && updated.active) {
    // Covers a location made active again while the page had none.
    page.current = updated;
  }
  return page;
}

}  // namespace dzr::settings
