#pragma once
// The text a name or title dialog (TextInputDialog, an item's label) sends, for the locations and
// report sections tabs.

#include <optional>
#include <string>

#include <QString>

namespace dzr::settings {

/// The text of a name or title dialog, trimmed; nothing when it is blank.
std::optional<std::string> enteredText(const QString& typed);
/// The name a rename sends: trimmed, not blank and not the current name; else nothing.
std::optional<std::string> renamedTo(const QString& typed, const std::string& current);

}  // namespace dzr::settings
