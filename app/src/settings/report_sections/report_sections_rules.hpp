#pragma once
// The rules of the report sections tab and its fixed items: the rows of the lists ordered by
// hand with their up and down buttons, and the one-place moves that reorder them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// "Checkbox" or "Invulveld".
QString itemKindLabel(ReportSectionItemKind kind);
/// The fixed items dialog's title: "Vaste onderdelen — " + the section's title.
QString sectionItemsTitle(const std::string& sectionTitle);

/// A row of a list ordered by hand (report sections, their items): its text and which of its
/// up and down buttons may be used.
struct OrderedRow {
  std::optional<std::int64_t> id;
  QString title;
  QString subtitle;
  bool canMoveUp = false;
  bool canMoveDown = false;

  bool operator==(const OrderedRow&) const = default;
};
/// The sections' rows: the first cannot go up, the last cannot go down.
std::vector<OrderedRow> sectionRows(const std::vector<ReportSectionDefinition>& sections);
/// The items' rows, each with its kind under the label.
std::vector<OrderedRow> itemRows(const std::vector<ReportSectionItemDefinition>& items);

/// The list with the entry at index moved one place by step (−1 up, +1 down); nothing when
/// index or its target lies outside the list.
template <class T>
std::optional<std::vector<T>> movedOnePlace(const std::vector<T>& list, int index, int step) {
  const int target = index + step;
  const int size = static_cast<int>(list.size());
  if (index < 0 || index >= size || target < 0 || target >= size) return std::nullopt;
  std::vector<T> out = list;
  T moving = std::move(out[static_cast<std::size_t>(index)]);
  out.erase(out.begin() + index);
  out.insert(out.begin() + target, std::move(moving));
  return out;
}

/// The ids in list order (entries without one are left out).
template <class T>
std::vector<std::int64_t> idsInOrder(const std::vector<T>& list) {
  std::vector<std::int64_t> ids;
  for (const T& entry : list) {
    if (entry.id) ids.push_back(*entry.id);
  }
  return ids;
}

/// The shown order kept, each entry replaced by the answered record with its id; an entry the
/// answer does not hold stays as it was.
template <class T>
std::vector<T> mergedById(std::vector<T> shown, const std::vector<T>& answered) {
  for (T& entry : shown) {
    for (const T& record : answered) {
      if (record.id && record.id == entry.id) {
        entry = record;
        break;
      }
    }
  }
  return shown;
}

}  // namespace dzr::settings
