/*
 * Defines the page table and works out from it what the rail, the bar and the sheet show.
 * navIndices() filters the table by access, and its result feeds the other functions, which deal
 * in two kinds of number: a page's index in the table and a destination's position among those
 * offered. Nothing is stored apart from the constant table.
 */
#include "shell/navigation.hpp"

#include <algorithm>

#include "auth/permissions.hpp"

namespace dzr::shell {

// A page's place in this list is its index, so kDashboardIndex, kInstellingenIndex and kPageCount
// must be kept in step with any insertion or reordering.
const std::vector<NavItem>& navItems() {
  static const std::vector<NavItem> items = {
      {QStringLiteral("Dashboard"), QStringLiteral("dashboard"), QStringLiteral("dashboard"), true,
       std::nullopt, false},
      {QStringLiteral("Receptie"), QStringLiteral("key"), QStringLiteral("key"), true,
       "receptie", false},
      {QStringLiteral("Zalen"), QStringLiteral("meeting_room"), QStringLiteral("meeting_room"), true,
       "zaalzet", false},
      {QStringLiteral("Maaltijd"), QStringLiteral("restaurant"), QStringLiteral("restaurant"), true,
       "lunchdiner", false},
      {QStringLiteral("Dozenagenda"), QStringLiteral("inventory_2"), QStringLiteral("inventory_2"),
       true, "dozenagenda", false},
      {QStringLiteral("Voorwerpen"), QStringLiteral("search"), QStringLiteral("search"), true,
       "voorwerpen", false},
      {QStringLiteral("Dagverslag"), QStringLiteral("summarize"), QStringLiteral("summarize"), true,
       "dagverslag", false},
      {QStringLiteral("Planning"), QStringLiteral("calendar_month"), QStringLiteral("calendar_month"),
       true, std::nullopt, true},
      {QStringLiteral("Boekingen"), QStringLiteral("event_note"), QStringLiteral("event_note"), true,
       std::nullopt, true},
      {QStringLiteral("Locatie"), QStringLiteral("location_city"), QStringLiteral("location_city"),
       true, "instellingen", false},
      {QStringLiteral("Instellingen"), QStringLiteral("settings"), QStringLiteral("settings"), false,
       std::nullopt, false},
  };
  return items;
}

bool usesRail(double width) { return width >= kRailMinWidth; }

std::vector<int> navIndices(const std::vector<NavItem>& items, const std::optional<MyAccess>& access) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const NavItem& item = items[i];
    if (!item.showInNav) continue;
    // anyPermission takes precedence over a permission key. An item with neither is offered
    // whatever the access, even when there is none, which keeps the dashboard available.
    const bool allowed = item.anyPermission
                             ? auth::hasAnyPermissionAnywhere(access)
                             : !item.permission || auth::hasPermissionAnywhere(access, *item.permission);
    if (allowed) out.push_back(i);
  }
  return out;
}

int pageAfterAccessChange(const std::vector<NavItem>& items, const std::vector<int>& navIndices,
                          int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return kDashboardIndex;
  // A page outside the navigation is never in navIndices, so without this check any change of
  // rights would send its user to the dashboard.
  if (!items[index].showInNav) return index;
  return std::find(navIndices.begin(), navIndices.end(), index) != navIndices.end()
             ? index
             : kDashboardIndex;
}

int railSelection(const std::vector<int>& navIndices, int index) {
  const auto found = std::find(navIndices.begin(), navIndices.end(), index);
  // The result is a position, not a page index: with {0, 2, 7} offered, page 7 gives 2 and page 10
  // gives -1.
  return found == navIndices.end() ? -1 : static_cast<int>(found - navIndices.begin());
}

// With {0, 1, 2, 3, 4, 5} offered and page 5 shown, the bar holds pages 0 to 3 and a fifth
// destination standing for page 5, selected at position 4. With page 2 shown, the fifth has index
// -1 and position 2 is selected.
BottomBar bottomBar(const std::vector<int>& navIndices, int index) {
  BottomBar bar;
  const int pages = std::min<int>(kBarPages, static_cast<int>(navIndices.size()));
  for (int i = 0; i < pages; ++i) bar.destinations.push_back({BarDestination::Kind::page, navIndices[i]});
  const auto first = navIndices.begin();
  // The search stops after the bar's pages, so a page that is offered but sits in the sheet counts
  // as not among them.
  const bool shownAmongPages = std::find(first, first + pages, index) != first + pages;
  if (static_cast<int>(navIndices.size()) > kBarPages) {
    bar.destinations.push_back({BarDestination::Kind::more, shownAmongPages ? -1 : index});
    if (!shownAmongPages) {
      bar.selected = kBarPages;
      return bar;
    }
  }
  // A page outside the bar (and no fifth destination to show it) selects the first destination.
  const int position = shownAmongPages
                           ? static_cast<int>(std::find(first, first + pages, index) - first)
                           : 0;
  // The inner max keeps the upper bound at 0 when no page is offered, since std::clamp requires a
  // range that is not reversed.
  bar.selected = std::clamp(position, 0, std::max(0, static_cast<int>(bar.destinations.size()) - 1));
  return bar;
}

std::vector<int> moreSheetIndices(const std::vector<int>& navIndices) {
  // With four pages or fewer the start below would lie at or past the end, so the sheet is empty.
  if (static_cast<int>(navIndices.size()) <= kBarPages) return {};
  return {navIndices.begin() + kBarPages, navIndices.end()};
}

}  // namespace dzr::shell
