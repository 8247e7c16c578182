// The rules of the report sections tab: the one-place moves of sections and items, and their up
// and down buttons.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "settings/report_sections/report_sections_rules.hpp"

namespace dzr::settings {
namespace {

// The location is the same for all sections, as the moves work on ids and places in the list
// alone.
ReportSectionDefinition section(std::int64_t id, std::string title, std::int64_t sortOrder = 0) {
  return {.id = id, .locationId = 1, .title = std::move(title), .sortOrder = sortOrder};
}

TEST(ReportSectionsRules, AMoveTakesOneEntryOnePlaceAndSendsEveryId) {
  const std::vector<ReportSectionDefinition> three{section(1, "Opening"), section(2, "Keuken"),
                                                   section(3, "Sluiting")};
  // step is -1 for up and 1 for down. ids holds the whole list after the move, or nullopt where
  // there is no neighbour to swap with or no entry at that index.
  const struct {
    const char* name;
    int index, step;
    std::optional<std::vector<std::int64_t>> ids;
  } cases[] = {
      {"the second up swaps the first two", 1, -1, std::vector<std::int64_t>{2, 1, 3}},
      {"the second down swaps the last two", 1, 1, std::vector<std::int64_t>{1, 3, 2}},
      {"the first down", 0, 1, std::vector<std::int64_t>{2, 1, 3}},
      {"the first up: nothing", 0, -1, std::nullopt},
      {"the last down: nothing", 2, 1, std::nullopt},
      {"an index outside the list: nothing", 3, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto moved = movedOnePlace(three, c.index, c.step);
    // Stops the test when only one side has a value, so that the expected ids can be dereferenced
    // below.
    ASSERT_EQ(moved.has_value(), c.ids.has_value());
    if (moved) {
      EXPECT_EQ(idsInOrder(*moved), *c.ids);
    }
  }

  // The answer replaces entries by id in the order shown; an entry it lacks stays.
  const auto merged =
      mergedById(std::vector{section(2, "Keuken"), section(1, "Opening"), section(3, "Sluiting")},
                 {section(1, "Opening", 1), section(2, "Keuken (nieuw)", 0)});
  ASSERT_EQ(merged.size(), 3u);
  // The answer lists 1 before 2, but the order on screen, 2, 1, 3, is the one that stays.
  EXPECT_EQ(idsInOrder(merged), (std::vector<std::int64_t>{2, 1, 3}));
  // Title and sort order come from the answer for ids 2 and 1. Id 3 is not in it and keeps its old
  // entry.
  EXPECT_EQ(merged[0].title, "Keuken (nieuw)");
  EXPECT_EQ(merged[1].sortOrder, 1);
  EXPECT_EQ(merged[2].title, "Sluiting");
}

TEST(ReportSectionsRules, UpAndDownAreOffAtTheEndsOfTheList) {
  // Each pair is up, then down, for one row. The first row has no up and the last no down, so a
  // single row has neither, and with three rows only the middle one has both.
  const struct {
    std::size_t count;
    std::vector<std::pair<bool, bool>> upDown;
  } cases[] = {
      {0, {}},
      {1, {{false, false}}},
      {2, {{false, true}, {true, false}}},
      {3, {{false, true}, {true, true}, {true, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<ReportSectionDefinition> sections;
    for (std::size_t i = 0; i < c.count; ++i)
      sections.push_back(section(static_cast<std::int64_t>(i + 1), "S"));
    const auto rows = sectionRows(sections);
    // Also guards the loop below, which reads rows by index up to count.
    ASSERT_EQ(rows.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(rows[i].canMoveUp, c.upDown[i].first) << i;
      EXPECT_EQ(rows[i].canMoveDown, c.upDown[i].second) << i;
      // The ids were given as index plus one, so this shows that the rows keep the order of the
      // sections.
      EXPECT_EQ(rows[i].id, static_cast<std::int64_t>(i + 1));
    }
  }
  // Items go through the same kind of rows as sections: the label becomes the title and the kind
  // becomes the subtitle.
  const auto items =
      itemRows({{.id = 4, .label = "Kassa geteld", .kind = ReportSectionItemKind::checkbox},
                {.id = 5, .label = "Bijzonderheden", .kind = ReportSectionItemKind::textField}});
  EXPECT_EQ(items[0].subtitle, "Checkbox");
  EXPECT_EQ(items[1].subtitle, "Invulveld");
  EXPECT_EQ(items[1].title, "Bijzonderheden");
  EXPECT_EQ(sectionItemsTitle("Keuken"), QStringLiteral("Vaste onderdelen — Keuken"));
}

}  // namespace
}  // namespace dzr::settings
