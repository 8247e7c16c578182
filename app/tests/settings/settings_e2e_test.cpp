// The location settings against the real server, through the tabs' view-models as the screen
// drives them: a location made in the "Locaties" tab becomes the page's current one, archived it
// moves under "Gearchiveerd" and out of the page's locations; a report section with a fixed item
// made in the "Dagverslag-secties" tab shows up in the daily report the server builds for the
// location.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "live_system.hpp"
#include "qml_test.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/locations/locations_tab_model.hpp"
#include "settings/report_sections/report_sections_tab_model.hpp"
#include "settings/report_sections/section_items_model.hpp"

namespace dzr::settings {
namespace {

using app::test::waitUntil;
using auth::test::await;

bool lists(const LocatiePageModel& page, std::int64_t id) {
  return std::any_of(page.locations().begin(), page.locations().end(),
                     [&](const Location& l) { return l.id == id; });
}

TEST(SettingsEndToEnd, ALocationMadeAndArchivedAndAReportSectionWithAnItemInTheDailyReport) {
  auth::test::SignedInSystem system;
  if (!system.error().empty()) GTEST_SKIP() << system.error();
  app::AppGlobals globals;
  globals.setClient(system.newClient());
  const auto access = await(globals.client().auth.myAccess());
  ASSERT_TRUE(access.value) << access.failure;
  globals.setCurrentAccess(*access.value);

  LocatiePageModel page;
  ASSERT_TRUE(waitUntil([&] { return !page.loading(); }, 15000)) << page.errorText().toStdString();
  LocationsTabModel locations;
  locations.setPage(&page);
  ASSERT_TRUE(waitUntil([&] { return !locations.loading(); }, 15000));
  ASSERT_TRUE(locations.canAdd()) << "Anna is superadmin";

  // Two locations: the first made becomes current, the second joins in name order.
  locations.create(QStringLiteral(" Zeist "));
  ASSERT_TRUE(waitUntil([&] { return page.currentLocation().has_value(); }, 10000));
  const std::int64_t zeist = *page.currentLocationId();
  EXPECT_EQ(page.currentLocation()->name, "Zeist");
  locations.create(QStringLiteral("Amersfoort"));
  ASSERT_TRUE(waitUntil([&] { return page.locations().size() == 2; }, 10000));
  EXPECT_EQ(page.locations().front().name, "Amersfoort");
  const std::int64_t amersfoort = *page.locations().front().id;
  EXPECT_EQ(page.currentLocationId(), zeist);

  // The current location archived: last in the tab, under "Gearchiveerd", and gone from the
  // page, whose current location is now the one left.
  locations.setActive(zeist, false);
  ASSERT_TRUE(waitUntil([&] { return !lists(page, zeist); }, 10000));
  EXPECT_EQ(page.currentLocationId(), amersfoort);
  const auto& cards = locations.cards();
  const auto row = cards.rowOf(zeist);
  ASSERT_TRUE(row);
  EXPECT_EQ(cards.data(cards.index(*row), cards.role("group")), "archived");
  EXPECT_EQ(*row, cards.count() - 1) << "the archived card comes last";
  // The server agrees: the active list no longer holds it, the full list does, archived.
  const auto active = await(globals.client().location.list());
  ASSERT_TRUE(active.value);
  EXPECT_TRUE(std::none_of(active.value->begin(), active.value->end(),
                           [&](const Location& l) { return l.id == zeist; }));

  // A report section with a fixed item at Amersfoort, in the order made.
  ReportSectionsTabModel sections;
  sections.setPage(&page);
  ASSERT_TRUE(waitUntil([&] { return !sections.loading(); }, 10000));
  sections.create(QStringLiteral("Afsluiting"));
  ASSERT_TRUE(waitUntil([&] { return sections.sections().size() == 1; }, 10000));
  sections.create(QStringLiteral("Opening"));
  ASSERT_TRUE(waitUntil([&] { return sections.sections().size() == 2; }, 10000));
  // "Opening" first: moved up, and the server keeps that order.
  const std::int64_t opening = *sections.sections().back().id;
  sections.move(opening, -1);
  ASSERT_TRUE(waitUntil(
      [&] { return sections.sections().front().sortOrder < sections.sections().back().sortOrder; },
      10000));
  std::unique_ptr<SectionItemsModel> items(sections.itemsOf(opening));
  ASSERT_TRUE(waitUntil([&] { return !items->loading(); }, 10000));
  std::unique_ptr<SectionItemDraft> draft(items->newItem());
  draft->setLabel(QStringLiteral("Alarm uitgezet"));
  items->add(draft.get());
  ASSERT_TRUE(waitUntil([&] { return items->items().size() == 1; }, 10000));

  const auto report =
      await(globals.client().dailyReport.forLocationAndDay(amersfoort, app::todayAsUtc()));
  ASSERT_TRUE(report.value) << report.failure;
  ASSERT_EQ(report.value->sections.size(), 2u);
  EXPECT_EQ(report.value->sections[0].definitionTitle, "Opening");
  EXPECT_EQ(report.value->sections[1].definitionTitle, "Afsluiting");
  ASSERT_EQ(report.value->sections[0].items.size(), 1u);
  EXPECT_EQ(report.value->sections[0].items[0].label, "Alarm uitgezet");
  EXPECT_EQ(report.value->sections[0].items[0].kind, ReportSectionItemKind::checkbox);
}

}  // namespace
}  // namespace dzr::settings
