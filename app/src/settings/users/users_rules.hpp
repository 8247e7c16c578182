#pragma once
// The rules of the users tab: a user card with the chips of the roles the user holds, and the
// delete dialog's question.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// A chip on a user card: one role the user holds somewhere.
struct AssignmentChip {
  std::int64_t assignmentId = 0;
  QString label;
  bool operator==(const AssignmentChip&) const = default;
};

/// A user card of the users tab.
struct UserCard {
  std::int64_t userId = 0;
  QString name;
  /// The address, with " · nog niet ingelogd" before the first sign-in.
  QString subtitle;
  std::vector<AssignmentChip> chips;
  /// Not the signed-in user, whom the server never lets delete themselves.
  bool deletable = true;
  bool operator==(const UserCard&) const = default;
};

/// One card per user in the users' order; the chips in the assignments' order, without those
/// of a role that is not loaded. self: the signed-in user's id.
std::vector<UserCard> userCards(const std::vector<AppUser>& users, const std::vector<Role>& roles,
                                const std::vector<UserRoleAssignment>& assignments,
                                const std::vector<Location>& locations,
                                std::optional<std::int64_t> self = std::nullopt);

/// "Anna de Vries (anna@example.com) verwijderen? …": the delete dialog's question.
QString deleteUserQuestion(const AppUser& user);

}  // namespace dzr::settings
