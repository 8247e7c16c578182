#pragma once
// Text a user typed into a field, as it is sent: blank text is nothing, anything else is sent
// trimmed. One rule for every dialog and field that sends typed text.

#include <optional>
#include <string>

#include <QString>

namespace dzr::app {

/// The typed text, trimmed; nothing when it is blank (empty or only white space).
std::optional<std::string> enteredText(const QString& typed);
/// Whether the typed text counts as nothing.
bool isBlank(const QString& typed);
/// The typed text trimmed, for a field a dialog only sends once it is not blank.
std::string trimmedText(const QString& typed);
/// The name a rename sends: trimmed, not blank and not the current name; else nothing.
std::optional<std::string> renamedTo(const QString& typed, const std::string& current);

}  // namespace dzr::app
