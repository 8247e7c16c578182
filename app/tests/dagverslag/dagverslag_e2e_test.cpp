// The Dagverslag page in a window against the real server: a report with a section made for the
// demo location is filled in through the page (a text item typed, a point added, the section
// marked done) and closed; from then on the server refuses every change to it, from this page
// and from another desk, until the page reopens it. The other desk reads what was typed. Any QML
// warning fails the test.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "live_system.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"

namespace dzr::dagverslag {
namespace {

using app::test::waitUntil;
using auth::test::await;

using DagverslagEndToEnd = app::test::PageEndToEnd;

TEST_F(DagverslagEndToEnd, AClosedReportRefusesEveryChangeUntilItIsReopened) {
  // Besides the demo's sections, the report has one with a text item and a tick box.
  const auto section = await(desk->reportSectionDefinition.create(locationId, "Overdracht"));
  ASSERT_TRUE(section.value) << section.failure;
  const auto keys = await(desk->reportSectionItemDefinition.create(
      *section.value->id, "Sleutels", ReportSectionItemKind::textField));
  ASSERT_TRUE(keys.value) << keys.failure;
  ASSERT_TRUE(await(desk->reportSectionItemDefinition.create(*section.value->id, "Kassa geteld",
                                                             ReportSectionItemKind::checkbox))
                  .value);

  auto* model = openPage<DagverslagPageModel>("DagverslagPage", 900);
  ASSERT_TRUE(model);
  ASSERT_TRUE(waitUntil([&] { return model->overview() && !model->noSections(); }, 15000))
      << model->errorText().toStdString();
  const auto& sections = model->overview()->sections;
  const auto own = std::find_if(sections.begin(), sections.end(),
                                [](const auto& v) { return v.definitionTitle == "Overdracht"; });
  ASSERT_NE(own, sections.end());
  const DailyReportSectionView view = *own;
  ASSERT_EQ(view.items.size(), 2u);
  const std::int64_t sectionId = *view.section.id;
  const std::int64_t textItemId = *view.items[0].item.id;
  const std::int64_t tickItemId = *view.items[1].item.id;
  const std::int64_t reportId = *model->overview()->report.id;

  // Filled in through the page: typed faster than the server answers, a point, the section done.
  for (const QString text : {"3", "3 ", "3 u", "3 ui", "3 uit"})
    model->typeItemText(textItemId, text);
  model->addPoint(sectionId, "Lamp in de Serre kapot");
  ASSERT_TRUE(waitUntil([&] { return globals->textSaves().idle(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return model->overview()->sections.back().points.size() == 1; }));
  for (const auto& each : model->overview()->sections) model->toggleSection(*each.section.id);
  ASSERT_TRUE(waitUntil([&] { return model->canCloseReport(); }, 10000));
  model->closeReport();
  ASSERT_TRUE(waitUntil([&] { return model->closed(); }, 10000));
  EXPECT_TRUE(model->canReopenReport());

  // The other desk reads the closed report with the whole text.
  const auto stored = await(desk->dailyReport.forLocationAndDay(locationId, app::todayAsUtc()));
  ASSERT_TRUE(stored.value) << stored.failure;
  EXPECT_TRUE(stored.value->report.closed);
  EXPECT_EQ(stored.value->sections.back().items[0].item.text, "3 uit");
  const std::int64_t pointId = *stored.value->sections.back().points.front().id;

  // Closed: every change is refused with the server's reason.
  const auto refused = [&](auto future) {
    const auto outcome = await(std::move(future));
    EXPECT_FALSE(outcome.value);
    EXPECT_NE(outcome.failure.find("afgesloten"), std::string::npos) << outcome.failure;
  };
  refused(desk->dailyReport.setItemText(textItemId, "4 uit"));
  refused(desk->dailyReport.setItemChecked(tickItemId, true));
  refused(desk->dailyReport.setSectionStatus(sectionId, ReportSectionStatus::open));
  refused(desk->dailyReport.addPoint(sectionId, "Nog iets"));
  refused(desk->dailyReport.setPointDone(pointId, true));
  refused(desk->dailyReport.setPointImportant(pointId, true));
  refused(desk->dailyReport.setPointText(pointId, "Anders"));
  refused(desk->dailyReport.setPointAssignee(pointId, std::nullopt));
  refused(desk->dailyReport.deletePoint(pointId));
  refused(desk->dailyReport.close(reportId));

  // Reopened through the page: changes are taken again, and the page hears of them live.
  model->reopenReport();
  ASSERT_TRUE(waitUntil([&] { return !model->closed(); }, 10000));
  const auto ticked = await(desk->dailyReport.setItemChecked(tickItemId, true));
  ASSERT_TRUE(ticked.value) << ticked.failure;
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto* row = model->rows().find(tickItemId * 8 + 1);
        return row && row->on;
      },
      10000));
  // The page's own field kept what was typed through every reload.
  EXPECT_EQ(model->itemText(textItemId), "3 uit");
}

}  // namespace
}  // namespace dzr::dagverslag
