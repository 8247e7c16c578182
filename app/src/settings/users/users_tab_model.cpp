/*
 * Keeps the users, roles and assignments as loaded and derives the cards QML shows from them.
 * Setting a page starts a load, and once the lists are in, rebuild() makes the cards anew; it does
 * so too when the page's locations change. Actions look their record up in these lists or cards
 * first, ask the client, and change the lists in the answer's callback, followed by rebuild(). A
 * change to a list therefore stays invisible until rebuild() runs.
 */
#include "settings/users/users_tab_model.hpp"

#include <QVariantList>
#include <QVariantMap>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/common/records_by_id.hpp"

namespace dzr::settings {

namespace {

using app::handedToQml;

// QML reads the chips as maps, so the keys here are the names its delegates must use.
QVariantList chipsValue(const std::vector<AssignmentChip>& chips) {
  QVariantList out;
  for (const AssignmentChip& chip : chips) {
    out.append(QVariantMap{{QStringLiteral("assignmentId"), qint64(chip.assignmentId)},
                           {QStringLiteral("label"), chip.label}});
  }
  return out;
}

}  // namespace

// The last argument gives the list each card's key, the user id; deleteQuestion() and deleteUser()
// find cards by it.
UsersTabModel::UsersTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de gebruikers"), parent),
      globals_(app::AppGlobals::current()),
      cards_(
          {
              {"userId", [](const UserCard& c) { return QVariant::fromValue<qint64>(c.userId); }},
              {"name", [](const UserCard& c) { return c.name; }},
              {"subtitle", [](const UserCard& c) { return c.subtitle; }},
              {"chips", [](const UserCard& c) { return chipsValue(c.chips); }},
              {"deletable", [](const UserCard& c) { return c.deletable; }},
          },
          [](const UserCard& c) { return std::optional<std::int64_t>(c.userId); }) {}

client::Client& UsersTabModel::client() const {
  return globals_.client();
}

void UsersTabModel::setPage(LocatiePageModel* page) {
  if (page == page_) return;
  // The old page's signals are cut before the pointer moves on; otherwise its location changes
  // would keep triggering rebuild() here.
  if (page_) disconnect(page_, nullptr, this, nullptr);
  page_ = page;
  Q_EMIT pageChanged();
  if (!page_) return;
  // The page's locations name the chips; a renamed or archived one reads anew.
  connect(page_, &LocatiePageModel::locationsChanged, this, &UsersTabModel::rebuild);
  reload();
}

void UsersTabModel::reload() {
  if (!page_) return;
  auto& c = client();
  // The cards depend on all three lists, so rebuild() stands in the last commit rather than in
  // each.
  runLoad(
      commitAll({
          commitWith(c.appUser.list(),
                     [this](std::vector<AppUser> users) { users_ = std::move(users); }),
          commitWith(c.role.all(), [this](std::vector<Role> roles) { roles_ = std::move(roles); }),
          commitWith(c.userRoleAssignment.all(),
                     [this](std::vector<UserRoleAssignment> assignments) {
                       assignments_ = std::move(assignments);
                       rebuild();
                     }),
      }),
      false);
}

void UsersTabModel::rebuild() {
  // Without a page the cards are still built, with no locations to name the chips. Without a
  // signed-in user the id passed is empty, which leaves the cards deletable.
  const auto& self = globals_.currentUser();
  cards_.replaceKeepingRows(userCards(users_, roles_, assignments_,
                                      page_ ? page_->locations() : std::vector<Location>{},
                                      self ? self->id : std::nullopt));
}

AssignDraft* UsersTabModel::assignRole(qint64 userId) {
  if (!findById(users_, userId)) return nullptr;
  std::vector<AssignDraft::Choice> choices;
  for (const Role& role : roles_) {
    if (!role.id) continue;
    // The role's scope decides both the subtitle and whether the assignment may be temporary: a
    // location role may have an end, a role for all locations may not.
    const bool located = role.scope == RoleScope::location;
    choices.push_back(
        {.id = *role.id,
         .title = QString::fromStdString(role.name),
         .subtitle = located ? QStringLiteral("Locatiegebonden") : QStringLiteral("Alle locaties"),
         .allowsTemporary = located});
  }
  return handedToQml(new AssignDraft(QStringLiteral("Rol toewijzen"), userId, std::move(choices),
                                     false, app::calendarDate(app::todayAsUtc())));
}

void UsersTabModel::saveAssignment(AssignDraft* draft) {
  // canSave() is asked before chosenId() is dereferenced; the order matters, since the choice is
  // optional.
  if (!draft || !draft->canSave()) return;
  const Role* role = findById(roles_, *draft->chosenId());
  if (!role) return;
  // The location comes from the role itself, not from the page shown; a role of another scope is
  // assigned without one.
  const auto locationId = role->scope == RoleScope::location ? role->locationId : std::nullopt;
  client::whenDone(
      client().userRoleAssignment.assign(draft->forId(), *role->id, locationId, draft->validFrom(),
                                         draft->validUntil()),
      this,
      [this](UserRoleAssignment answer) {
        // The answer is stored by replacing or appending, so an assignment already in the list
        // does not end up there twice.
        replaceOrAppend(assignments_, std::move(answer));
        rebuild();
      },
      app::announceActionFailure);
}

void UsersTabModel::revoke(qint64 assignmentId) {
  if (!findById(assignments_, assignmentId)) return;
  // The callback captures the id rather than a pointer into assignments_, because a reload may
  // replace that list before the answer arrives.
  client::whenDone(
      client().userRoleAssignment.revoke(assignmentId), this,
      [this, assignmentId] {
        removeById(assignments_, assignmentId);
        rebuild();
      },
      app::announceActionFailure);
}

QString UsersTabModel::deleteQuestion(qint64 userId) const {
  const AppUser* user = findById(users_, userId);
  const auto* card = cards_.find(userId);
  // The signed-in user's own card is not deletable, so it yields the empty string as well, just as
  // deleteUser() ignores it.
  return user && card && card->deletable ? deleteUserQuestion(*user) : QString();
}

void UsersTabModel::deleteUser(qint64 userId, bool alsoDeleteZitadelAccount) {
  const auto* card = cards_.find(userId);
  if (!card || !card->deletable) return;
  client::whenDone(
      client().appUser.delete_(userId, alsoDeleteZitadelAccount), this,
      [this, userId] {
        removeById(users_, userId);
        // The user's assignments leave the local list together with the user, so assignments()
        // holds none for a user who is gone.
        std::erase_if(assignments_,
                      [&](const UserRoleAssignment& a) { return a.userId == userId; });
        rebuild();
      },
      app::announceActionFailure);
}

}  // namespace dzr::settings
