/*
 * Decides how many rows a long list shows and what its button says.
 */
#include "common/fold.hpp"

namespace dzr::app {

Fold fold(int count, bool expanded, int foldedCount, const QString& plural) {
  // With foldedCount 3, four rows are all shown without a button; five fold to three.
  if (count <= foldedCount + 1) return {.shownRows = count};
  if (expanded)
    return {.shownRows = count, .folds = true, .toggleText = QStringLiteral("Minder tonen")};
  return {.shownRows = foldedCount,
          .folds = true,
          .toggleText = QStringLiteral("Alle %1 %2 tonen").arg(count).arg(plural)};
}

}  // namespace dzr::app
