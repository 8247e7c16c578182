#pragma once
// The shell's pages and the rules of its navigation: which pages the user is offered, and how
// the rail (wide windows) and the bottom bar with its "Meer" sheet (narrow ones) show them.
// Everything here is a plain function of the table, the user's access and the shown page.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::shell {

struct NavItem {
  QString label;
  QString icon;          // Material icon name, outlined when not selected
  QString selectedIcon;  // the same subject, filled, shown with the pop
  bool showInNav = true;
  /// The permission key the page needs; none for pages everyone may use.
  std::optional<std::string> permission;
  /// The page needs some permission, whichever.
  bool anyPermission = false;
};

/// The eleven pages in their fixed order; the index is the page's number for switching.
const std::vector<NavItem>& navItems();
inline constexpr int kDashboardIndex = 0;
inline constexpr int kInstellingenIndex = 10;
inline constexpr int kPageCount = 11;

/// From this width on the rail is shown; narrower windows get the bottom bar.
inline constexpr double kRailMinWidth = 900;
bool usesRail(double width);

/// The indices of the pages the user is offered, in table order.
std::vector<int> navIndices(const std::vector<NavItem>& items, const std::optional<MyAccess>& access);

/// The page shown once the user's rights changed: the shown one while it is offered (or is not
/// a destination at all, as "Instellingen"), else the dashboard.
int pageAfterAccessChange(const std::vector<NavItem>& items, const std::vector<int>& navIndices,
                          int index);

/// The rail's selected destination: the position of the shown page among navIndices, -1 when it
/// is not offered there (e.g. "Instellingen").
int railSelection(const std::vector<int>& navIndices, int index);

/// The bottom bar has room for four pages; the rest go into the "Meer" sheet.
inline constexpr int kBarPages = 4;

struct BarDestination {
  enum class Kind { page, more };
  Kind kind = Kind::page;
  /// For a page: its index. For the fifth destination: the page it stands for, or -1 when it
  /// reads "Meer".
  int index = -1;
};

struct BottomBar {
  std::vector<BarDestination> destinations;
  int selected = 0;
};

/// Up to four pages, then (when more are offered) a fifth destination that opens the sheet and
/// shows the page when the shown page is not among the first four (also "Instellingen").
BottomBar bottomBar(const std::vector<int>& navIndices, int index);

/// The rows of the "Meer" sheet: every offered page after the first four, in order.
std::vector<int> moreSheetIndices(const std::vector<int>& navIndices);

}  // namespace dzr::shell
