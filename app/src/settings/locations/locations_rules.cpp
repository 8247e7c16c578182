/*
 * Turns location records and typed text into what the cards show and what may be sent. Absent
 * settings get their default here, so the cards and the checks before a request see the same
 * values. Typed minutes are parsed by one function, which the error text relies on too.
 */
#include "settings/locations/locations_rules.hpp"

#include <algorithm>

#include "dzr/protocol/room_due_rules.hpp"

namespace dzr::settings {

bool offersDinner(const Location& location) {
  // Only an absent value becomes on; a stored false stays off.
  return location.offersDinner.value_or(true);
}

bool openOnSaturday(const Location& location) {
  return location.openOnSaturday.value_or(true);
}

bool requiresSetupChecklist(const Location& location) {
  return location.requireSetupChecklist.value_or(false);
}

bool requiresInspection(const Location& location) {
  return location.requireInspection.value_or(false);
}

std::int64_t setupLeadMinutes(const Location& location) {
  // The defaults for absent times come from setupTimesOf(), shared with setupMinutes().
  return setupTimesOf(location).setupLeadMinutes;
}

std::int64_t setupMinutes(const Location& location) {
  return setupTimesOf(location).setupMinutes;
}

std::optional<std::int64_t> typedSetupMinutes(const QString& typed) {
  const QString text = typed.trimmed();
  // Digits only: no sign, no decimals, no "1e2".
  if (text.isEmpty() || text.size() > 3) return std::nullopt;
  // Compares with ASCII digits because QChar::isDigit() also accepts the digits of other scripts.
  if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  const std::int64_t minutes = text.toLongLong();
  // The digit check already rules out negative numbers, so only the top needs a test: 240 passes,
  // 241 doesn't.
  if (minutes > kMaxSetupMinutes) return std::nullopt;
  return minutes;
}

std::optional<QString> setupTimesProblem(const QString& lead, const QString& minutes) {
  // No problem means both texts parse, so a caller may then dereference both results.
  if (typedSetupMinutes(lead) && typedSetupMinutes(minutes)) return std::nullopt;
  return QStringLiteral("Vul een aantal minuten van 0 tot en met 240 in.");
}

std::vector<Location> cardOrder(const std::vector<Location>& locations) {
  std::vector<Location> out = locations;
  // The stable form keeps the order within each group: Amersfoort, Breda (archived), Zeist becomes
  // Amersfoort, Zeist, Breda.
  std::stable_partition(out.begin(), out.end(), [](const Location& l) { return l.active; });
  return out;
}

}  // namespace dzr::settings
