/*
 * Trims typed text and turns blank input into no value. The blank check and the rename both build
 * on enteredText(), so they agree on what blank means.
 */
#include "common/entered_text.hpp"

namespace dzr::app {

std::optional<std::string> enteredText(const QString& typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed.toStdString();
}

bool isBlank(const QString& typed) {
  return !enteredText(typed);
}

// Blank input gives an empty string here, not nullopt.
std::string trimmedText(const QString& typed) {
  return typed.trimmed().toStdString();
}

std::optional<std::string> renamedTo(const QString& typed, const std::string& current) {
  auto name = enteredText(typed);
  // Compared after trimming and with case: for the current name "Zaal 1", "Zaal 1 " sends nothing
  // but "zaal 1" is sent.
  if (!name || *name == current) return std::nullopt;
  return name;
}

}  // namespace dzr::app
