#pragma once
// The lines of a role given to a user, as the roles and users tabs show them: its user, its
// period, its role and where it applies.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// "Anna de Vries (anna@example.com)", with " · nog niet ingelogd" before the first sign-in;
/// "Onbekende gebruiker" for an id not among `users`.
QString userLine(const std::vector<AppUser>& users, std::int64_t userId);
/// The period behind the user: "", " · tijdelijk (01-03-2026 t/m 31-03-2026)", " · vanaf …",
/// " · tot …".
QString validityLabel(const UserRoleAssignment& assignment);

/// A location by name: "onbekende locatie" without an id, "locatie #<id>" for one not among
/// `locations` (an archived one).
QString locationLabel(const std::vector<Location>& locations, std::optional<std::int64_t> id);
/// "Receptie · Zeist", "Beheer · alle locaties (tijdelijk)": the role, where it applies (the
/// assignment's location, else the role's own), and whether it is temporary.
QString assignmentLabel(const UserRoleAssignment& assignment, const Role& role,
                        const std::vector<Location>& locations);

}  // namespace dzr::settings
