#pragma once
// The rules of the arrangements tab: the arrangement categories with their labels and keys, and
// the rules' order.

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

struct CategoryChoice {
  ArrangementCategory category;
  const char* key;    // the QML value
  const char* label;  // the chip's text
};
/// In the order of the chips: "Koeken op zaal", "Lunch", "Diner", "Borrel".
const std::array<CategoryChoice, 4>& categoryChoices();
QString categoryKey(ArrangementCategory category);
std::optional<ArrangementCategory> categoryFromKey(const QString& key);

/// By article text in code-value order; rules with the same text keep their order.
void sortByArticleText(std::vector<ArrangementRule>& rules);

}  // namespace dzr::settings
