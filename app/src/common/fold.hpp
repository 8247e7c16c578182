#pragma once
// A card that lists a day's rows (the doorzitters, the open tasks) folds when it is long: it
// shows its first few rows and a button for the rest, so the page's own list still starts on the
// first screen.

#include <QString>

namespace dzr::app {

struct Fold {
  int shownRows = 0;
  /// The button under the rows shows.
  bool folds = false;
  /// "Alle 6 doorzitters tonen", or "Minder tonen" once unfolded.
  QString toggleText;
  bool operator==(const Fold&) const = default;
};

/// `count` rows, of which `foldedCount` show while folded; `plural` names them in the button
/// ("doorzitters"). A button that would bring only one more row is not worth its room.
Fold fold(int count, bool expanded, int foldedCount, const QString& plural);

}  // namespace dzr::app
