/*
 * Builds the Dutch text fragments for a role assignment from records the caller already has,
 * without any request or stored state. Ids are looked up by walking the given lists, and an id
 * that isn't found gives a fallback text instead of an error. Fragments that follow other text
 * bring their own leading " · ", so callers can join them directly.
 */
#include "settings/common/assignment_rules.hpp"

#include <string>

#include "common/local_date.hpp"

namespace dzr::settings {

namespace {

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

QString userLine(const std::vector<AppUser>& users, std::int64_t userId) {
  const auto user =
      std::find_if(users.begin(), users.end(), [&](const AppUser& u) { return u.id == userId; });
  if (user == users.end()) return QStringLiteral("Onbekende gebruiker");
  QString line = text(user->name) + QStringLiteral(" (") + text(user->email) + QStringLiteral(")");
  // A user without a subject id counts as one who hasn't signed in yet.
  if (!user->zitadelSubjectId) line += QStringLiteral(" · nog niet ingelogd");
  return line;
}

QString validityLabel(const UserRoleAssignment& assignment) {
  const auto& from = assignment.validFrom;
  const auto& until = assignment.validUntil;
  // Both ends must be tested before either one alone, or a closed period would show only its
  // start.
  if (from && until) {
    // The two-value arg() fills both places in one pass, so the first date's text is never
    // searched for %2.
    return QStringLiteral(" · tijdelijk (%1 t/m %2)")
        .arg(app::fmtFullDate(*from), app::fmtFullDate(*until));
  }
  if (from) return QStringLiteral(" · vanaf ") + app::fmtFullDate(*from);
  if (until) return QStringLiteral(" · tot ") + app::fmtFullDate(*until);
  return {};
}

QString locationLabel(const std::vector<Location>& locations, std::optional<std::int64_t> id) {
  if (!id) return QStringLiteral("onbekende locatie");
  for (const Location& location : locations) {
    // id holds a value from here on, so a location without an id can't match it.
    if (location.id == id) return text(location.name);
  }
  return QStringLiteral("locatie #") + QString::number(*id);
}

QString assignmentLabel(const UserRoleAssignment& assignment, const Role& role,
                        const std::vector<Location>& locations) {
  // The scope goes first: a cross-location role shows "alle locaties" even if a location id is
  // set. Otherwise the assignment's id wins, so 4 on the assignment and 2 on the role looks up 4.
  const QString where = role.scope == RoleScope::crossLocation
                            ? QStringLiteral("alle locaties")
                            : locationLabel(locations, assignment.locationId ? assignment.locationId
                                                                             : role.locationId);
  QString label = text(role.name) + QStringLiteral(" · ") + where;
  // One end is enough to call the assignment temporary.
  if (assignment.validFrom || assignment.validUntil) label += QStringLiteral(" (tijdelijk)");
  return label;
}

}  // namespace dzr::settings
