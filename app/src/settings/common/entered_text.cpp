/*
 * Trims typed text and gives no value when there is nothing to send, so callers need just one
 * check.
 */
#include "settings/common/entered_text.hpp"

namespace dzr::settings {

std::optional<std::string> enteredText(const QString& typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed.toStdString();
}

std::optional<std::string> renamedTo(const QString& typed, const std::string& current) {
  auto name = enteredText(typed);
  // Compared after trimming: " Zeist " over "Zeist" is no rename.
  if (!name || *name == current) return std::nullopt;
  return name;
}

}  // namespace dzr::settings
