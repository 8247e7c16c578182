/*
 * Ties each arrangement category to its key and label in one table, which both key lookups search,
 * and sorts rules by article text.
 */
#include "settings/arrangements/arrangements_rules.hpp"

#include <algorithm>

namespace dzr::settings {

const std::array<CategoryChoice, 4>& categoryChoices() {
  static const std::array<CategoryChoice, 4> choices{{
      {ArrangementCategory::koeken, "koeken", "Koeken op zaal"},
      {ArrangementCategory::lunch, "lunch", "Lunch"},
      {ArrangementCategory::diner, "diner", "Diner"},
      {ArrangementCategory::borrel, "borrel", "Borrel"},
  }};
  return choices;
}

QString categoryKey(ArrangementCategory category) {
  for (const CategoryChoice& choice : categoryChoices()) {
    if (choice.category == category) return QString::fromLatin1(choice.key);
  }
  // Reached only for a category that the table lacks, so a new enum value needs a row there too.
  return {};
}

std::optional<ArrangementCategory> categoryFromKey(const QString& key) {
  for (const CategoryChoice& choice : categoryChoices()) {
    // The match is exact and case-sensitive: "lunch" finds a category, "Lunch" does not.
    if (key == QLatin1String(choice.key)) return choice.category;
  }
  return std::nullopt;
}

void sortByArticleText(std::vector<ArrangementRule>& rules) {
  // Rules with equal text keep the order they came in.
  std::stable_sort(rules.begin(), rules.end(),
                   [](const ArrangementRule& a, const ArrangementRule& b) {
                     return a.articleText < b.articleText;
                   });
}

}  // namespace dzr::settings
