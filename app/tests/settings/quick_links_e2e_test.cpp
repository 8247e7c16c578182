// Quick links against the real server with the demo day: a role of the location held by Anna
// gets links on the "Snelle links" tab and Anna adds her own on Instellingen, each list put in
// another order; the dashboard's quick links (quickLink.forCurrentUser) follow, role links first
// in their new order, then her own in theirs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dashboard/dashboard_page_model.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/personal/my_quick_links_model.hpp"
#include "settings/quick_links/quick_links_tab_model.hpp"

namespace dzr::settings {
namespace {

using app::test::waitUntil;
using auth::test::await;

std::vector<std::string> labels(const std::vector<QuickLink>& links) {
  std::vector<std::string> out;
  for (const auto& link : links) out.push_back(link.label);
  return out;
}

/// Adds a link through the list's dialog draft, as the dialog's confirm button does.
void add(QuickLinkListModel& list, QuickLinkDraft* draft, const char* label, const char* group) {
  std::unique_ptr<QuickLinkDraft> owned(draft);
  ASSERT_TRUE(owned);
  const int before = list.links().count();
  owned->setLabel(QString::fromUtf8(label));
  owned->setUrl(QStringLiteral("https://example.com/") +
                QString::fromUtf8(label).replace(QLatin1Char(' '), QLatin1Char('-')));
  owned->setGroup(QString::fromUtf8(group));
  list.saveLink(owned.get());
  ASSERT_TRUE(waitUntil([&] { return list.links().count() == before + 1; }, 10000)) << label;
}

using QuickLinksEndToEnd = app::test::PageEndToEnd;

TEST_F(QuickLinksEndToEnd, RoleAndOwnLinksAddedAndReorderedReachTheDashboardInTheirOrder) {
  // A role at the location, held by Anna.
  const auto role =
      await(desk->role.create("Receptie vroeg", RoleScope::location, locationId, {"receptie"}));
  ASSERT_TRUE(role.value) << role.failure;
  const auto users = await(desk->appUser.list());
  ASSERT_TRUE(users.value) << users.failure;
  const auto anna = std::find_if(users.value->begin(), users.value->end(),
                                 [](const AppUser& u) { return u.email.find("anna") == 0; });
  ASSERT_NE(anna, users.value->end());
  const auto assigned = await(desk->userRoleAssignment.assign(
      *anna->id, *role.value->id, std::nullopt, std::nullopt, std::nullopt));
  ASSERT_TRUE(assigned.value) << assigned.failure;

  signIn();

  // The tab: the role chosen, two links in one group, the second moved in front.
  LocatiePageModel page;
  ASSERT_TRUE(waitUntil([&] { return page.currentLocationId().has_value(); }, 10000));
  page.chooseLocation(locationId);
  QuickLinksTabModel tab;
  tab.setPage(&page);
  ASSERT_TRUE(waitUntil([&] { return tab.face() == app::PageViewModel::Face::Content; }, 10000));
  ASSERT_TRUE(waitUntil([&] {
    return std::any_of(tab.roles().begin(), tab.roles().end(),
                       [&](const Role& r) { return r.id == role.value->id; });
  }));
  tab.chooseRole(*role.value->id);
  ASSERT_TRUE(waitUntil([&] { return tab.selectedRoleId() == role.value->id; }));
  add(tab, tab.newLink(), "Rooster", "Team");
  add(tab, tab.newLink(), "Wiki", "Team");
  tab.moveLink(QStringLiteral("Team"), 1, 0);

  // Instellingen: two own links without a group, the second moved in front.
  MyQuickLinksModel mine;
  ASSERT_TRUE(waitUntil([&] { return mine.face() == app::PageViewModel::Face::Content; }, 10000));
  add(mine, mine.newLink(), "Mijn mail", "");
  add(mine, mine.newLink(), "Agenda", "");
  mine.moveLink(QString(), 1, 0);

  // The order each list shows is the one the server keeps.
  const std::vector<std::string> expected{"Wiki", "Rooster", "Agenda", "Mijn mail"};
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto shown = await(desk->quickLink.forCurrentUser(locationId));
        return shown.value && labels(*shown.value) == expected;
      },
      10000));
  const auto again = await(globals->client().quickLink.forRole(*role.value->id));
  ASSERT_TRUE(again.value);
  EXPECT_EQ(labels(*again.value), (std::vector<std::string>{"Wiki", "Rooster"}));

  // The dashboard's tiles follow.
  globals->setSelectedLocationId(locationId);
  dashboard::DashboardPageModel dashboard;
  dashboard.start();
  ASSERT_TRUE(waitUntil([&] { return labels(dashboard.quickLinks()) == expected; }, 15000))
      << dashboard.errorText().toStdString();
}

}  // namespace
}  // namespace dzr::settings
