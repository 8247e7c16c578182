/*
 * Turns the loaded records into what the users tab shows: one card per user and the wording of the
 * delete question. Both functions work from their arguments alone and keep no state, so a caller
 * whose lists change has to build the cards again.
 */
#include "settings/users/users_rules.hpp"

#include <algorithm>
#include <string>

#include "settings/common/assignment_rules.hpp"

namespace dzr::settings {

namespace {

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

std::vector<UserCard> userCards(const std::vector<AppUser>& users, const std::vector<Role>& roles,
                                const std::vector<UserRoleAssignment>& assignments,
                                const std::vector<Location>& locations,
                                std::optional<std::int64_t> self) {
  std::vector<UserCard> cards;
  for (const AppUser& user : users) {
    // Without an id there is nothing a later role or delete action could refer to, so such a user
    // gets no card.
    if (!user.id) continue;
    // With no self given, an id that is set differs from the empty optional, so the card stays
    // deletable.
    UserCard card{.userId = *user.id,
                  .name = text(user.name),
                  .subtitle = text(user.email),
                  .deletable = user.id != self};
    if (!user.zitadelSubjectId) card.subtitle += QStringLiteral(" · nog niet ingelogd");
    for (const UserRoleAssignment& assignment : assignments) {
      // The chip carries the assignment's id, which taking the role away needs; an assignment
      // without one is left out.
      if (assignment.userId != *user.id || !assignment.id) continue;
      const auto role = std::find_if(roles.begin(), roles.end(),
                                     [&](const Role& r) { return r.id == assignment.roleId; });
      if (role == roles.end()) continue;
      card.chips.push_back(
          {.assignmentId = *assignment.id, .label = assignmentLabel(assignment, *role, locations)});
    }
    cards.push_back(std::move(card));
  }
  return cards;
}

QString deleteUserQuestion(const AppUser& user) {
  return text(user.name) + QStringLiteral(" (") + text(user.email) +
         QStringLiteral(
             ") verwijderen? Alle roltoewijzingen en persoonlijke snelle links van deze "
             "gebruiker gaan ook weg — daarmee is dazuRurare-toegang voor deze persoon al "
             "volledig ingetrokken.");
}

}  // namespace dzr::settings
