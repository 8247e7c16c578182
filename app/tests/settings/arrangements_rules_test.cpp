// The arrangements rules: the category keys in their chips' order, the rules' order, and the
// new-rule draft.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/arrangements/arrangement_rule_draft.hpp"
#include "settings/arrangements/arrangements_rules.hpp"

namespace dzr::settings {
namespace {

// Checks the category choices and the sorting on plain values, then the draft that collects a
// category and a text for a new rule. The draft gives a result only once its trimmed text is not
// blank.
TEST(ArrangementsRules, CategoriesHaveTheirChipOrderAndKeysAndRulesSortByCodeValue) {
  std::vector<std::string> labels;
  for (const auto& choice : categoryChoices()) {
    labels.push_back(choice.label);
    // Key and category must convert back and forth without loss for each chip.
    EXPECT_EQ(categoryFromKey(categoryKey(choice.category)), choice.category);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Koeken op zaal", "Lunch", "Diner", "Borrel"}));
  // A chip's label is not its key, so the capitalised "Lunch" is not recognised.
  EXPECT_EQ(categoryFromKey(QStringLiteral("Lunch")), std::nullopt);

  std::vector<ArrangementRule> rules{
      {.id = 1, .articleText = "lunch buffet", .category = ArrangementCategory::lunch},
      {.id = 2, .articleText = "Zoete koek", .category = ArrangementCategory::koeken},
      {.id = 3, .articleText = "Borrel", .category = ArrangementCategory::borrel},
      {.id = 4, .articleText = "Borrel", .category = ArrangementCategory::diner},
  };
  // Capitals sort before small letters, which puts "lunch buffet" after "Zoete koek". The two
  // equal texts come out as 3, 4, the order they went in.
  sortByArticleText(rules);
  std::vector<std::int64_t> ids;
  for (const auto& r : rules) ids.push_back(*r.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 4, 2, 1}));
}

TEST(ArrangementRuleDraft, StartsAsKoekenAndNeedsAText) {
  ArrangementRuleDraft draft;
  EXPECT_EQ(draft.category(), "koeken");
  draft.setArticleText(QStringLiteral("   "));
  EXPECT_FALSE(draft.canSave());
  EXPECT_FALSE(draft.result());
  draft.setCategory(QStringLiteral("diner"));
  // An unknown key is ignored: the category stays "diner", as the result below shows.
  draft.setCategory(QStringLiteral("onbekend"));
  draft.setArticleText(QStringLiteral(" Diner buffet "));
  ASSERT_TRUE(draft.result());
  EXPECT_EQ(draft.result()->articleText, "Diner buffet");
  EXPECT_EQ(draft.result()->category, ArrangementCategory::diner);
}

}  // namespace
}  // namespace dzr::settings
