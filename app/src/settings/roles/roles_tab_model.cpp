/*
 * Holds the roles, assignments and users loaded for one location and derives from them the role
 * cards that QML shows. Data comes in through load, whose last commit rebuilds the cards. Actions
 * go out through act, which first lets a callback change the lists and then rebuilds. Dialogs work
 * in two steps: one method hands out a draft, and a save method later takes it back and turns it
 * into a call. loadedFor_ ties these together, since it supplies the location for new records and
 * decides whether an answer still belongs here.
 */
#include "settings/roles/roles_tab_model.hpp"

#include <QVariantList>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/common/records_by_id.hpp"

namespace dzr::settings {

namespace {

using app::handedToQml;

// Nested rows reach QML as plain maps, so these key strings must match what the QML rows read. The
// casts to qint64 pick a type QVariant can be built from on every platform, as std::int64_t may be
// a plain long.
QVariantList linesValue(const std::vector<AssignmentLine>& lines) {
  QVariantList out;
  for (const AssignmentLine& line : lines) {
    out.append(QVariantMap{{QStringLiteral("assignmentId"), qint64(line.assignmentId)},
                           {QStringLiteral("userId"), qint64(line.userId)},
                           {QStringLiteral("text"), line.text}});
  }
  return out;
}

}  // namespace

// Each pair couples a role name for QML with the getter that fills it. The last function gives a
// card's identity, its role id.
RolesTabModel::RolesTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de rollen"), parent),
      globals_(app::AppGlobals::current()),
      cards_(
          {
              {"roleId", [](const RoleCard& c) { return QVariant::fromValue<qint64>(c.roleId); }},
              {"title", [](const RoleCard& c) { return c.title; }},
              {"editable", [](const RoleCard& c) { return c.editable; }},
              {"permissionLabels", [](const RoleCard& c) { return c.permissionLabels; }},
              {"checklistIndex", [](const RoleCard& c) { return c.checklistIndex; }},
              {"assignments", [](const RoleCard& c) { return linesValue(c.lines); }},
          },
          [](const RoleCard& c) { return std::optional<std::int64_t>(c.roleId); }) {
  // canManage depends on the access as well as on the location, so a change of access must make
  // QML read it again.
  connect(&globals_, &app::AppGlobals::currentAccessChanged, this, &RolesTabModel::offersChanged);
}

client::Client& RolesTabModel::client() const {
  return globals_.client();
}

// Setting the page already held does nothing, not even a reload. Setting null stops following the
// old page but leaves the loaded lists and loadedFor_ as they are.
void RolesTabModel::setPage(LocatiePageModel* page) {
  if (page == page_) return;
  if (page_) disconnect(page_, nullptr, this, nullptr);
  page_ = page;
  Q_EMIT pageChanged();
  if (page_) {
    connect(page_, &LocatiePageModel::currentLocationChanged, this,
            &RolesTabModel::currentLocationChanged);
    // The signal reports later changes only, so the location already chosen is loaded here. If
    // there is none yet, load returns at once and the connection above picks up the first one.
    load(page_->currentLocationId());
  }
  Q_EMIT offersChanged();
}

// The location is tested on its own because managesAt also accepts an absent one, and a right that
// holds everywhere does not depend on it.
bool RolesTabModel::canManage() const {
  return loadedFor_ && managesAt(globals_.currentAccess(), loadedFor_);
}

void RolesTabModel::reload() {
  if (page_) load(page_->currentLocationId());
}

// Runs only from the page's signal, so page_ is set here. A signal that repeats the loaded
// location sends no calls, whereas reload always does.
void RolesTabModel::currentLocationChanged() {
  const auto id = page_->currentLocationId();
  if (id != loadedFor_) load(id);
}

void RolesTabModel::load(std::optional<std::int64_t> locationId) {
  if (!locationId) return;
  // Set before the answers arrive, so that act already drops answers for the location being left.
  loadedFor_ = locationId;
  // Tells loads apart even for the same location. If location 3 is loaded as serial 1 and 5 is
  // then chosen as serial 2, the late answers for 3 compare 1 with 2 and are dropped.
  const int serial = ++loadSerial_;
  Q_EMIT offersChanged();
  auto& c = client();
  // Side by side, and stored together: a location chosen meanwhile wins.
  runLoad(commitAll({
              commitWith(c.role.forLocation(*locationId),
                         [this, serial](std::vector<Role> roles) {
                           if (serial == loadSerial_) roles_ = std::move(roles);
                         }),
              commitWith(c.userRoleAssignment.forLocation(*locationId),
                         [this, serial](std::vector<UserRoleAssignment> assignments) {
                           if (serial == loadSerial_) assignments_ = std::move(assignments);
                         }),
              commitWith(c.appUser.list(),
                         [this, serial](std::vector<AppUser> users) {
                           if (serial != loadSerial_) return;
                           users_ = std::move(users);
                           // Only the last of the three commits rebuilds, so the cards are made
                           // once, from three new lists. Keep it last when adding another.
                           rebuild();
                         }),
          }),
          false);
}

void RolesTabModel::rebuild() {
  cards_.replaceKeepingRows(roleCards(roles_, assignments_, users_));
}

// Compares locations rather than load serials, so an answer still counts after a reload of the
// same location. A failure is announced even when the tab has moved on.
template <class T, class OnAnswer>
void RolesTabModel::act(QFuture<T> call, OnAnswer onAnswer) {
  const auto sentFor = loadedFor_;
  const auto failed = [](const std::exception_ptr& error) {
    app::Notifier::instance().actionFailed(error);
  };
  // A call without a result needs a callback without a parameter. The choice must be made at
  // compile time, because a parameter of type void does not compile.
  if constexpr (std::is_void_v<T>) {
    client::whenDone(
        call, this,
        [this, sentFor, onAnswer = std::move(onAnswer)]() {
          if (sentFor != loadedFor_) return;
          onAnswer();
          rebuild();
        },
        failed);
  } else {
    client::whenDone(
        call, this,
        [this, sentFor, onAnswer = std::move(onAnswer)](T answer) {
          if (sentFor != loadedFor_) return;
          onAnswer(std::move(answer));
          rebuild();
        },
        failed);
  }
}

RoleDraft* RolesTabModel::newRole() {
  if (!canManage()) return nullptr;
  return handedToQml(new RoleDraft(managesEverywhere(globals_.currentAccess())));
}

RoleDraft* RolesTabModel::editPermissions(qint64 roleId) {
  const Role* role = findById(roles_, roleId);
  if (!role || role->isSystemRole) return nullptr;
  return handedToQml(new RoleDraft(*role));
}

AssignDraft* RolesTabModel::assignUser(qint64 roleId) {
  const Role* role = findById(roles_, roleId);
  if (!role || !loadedFor_) return nullptr;
  if (users_.empty()) {
    app::Notifier::instance().show(
        QStringLiteral("Nog geen gebruikers — maak er een aan met \"Nieuwe gebruiker "
                       "aanmaken\", of wacht tot iemand voor het eerst inlogt."));
    return nullptr;
  }
  // Only a role bound to a location can be given for a period, so every choice gets the same flag.
  const bool temporary = role->scope == RoleScope::location;
  std::vector<AssignDraft::Choice> choices;
  for (const AppUser& user : users_) {
    // An assignment is sent with the user's id, so a user without one cannot be offered.
    if (!user.id) continue;
    choices.push_back(
        {.id = *user.id,
         .title = QString::fromStdString(user.name + " (" + user.email + ")"),
         .subtitle = user.zitadelSubjectId ? QString() : QStringLiteral("Nog niet ingelogd"),
         .allowsTemporary = temporary});
  }
  return handedToQml(new AssignDraft(QStringLiteral("Gebruiker toewijzen"), roleId,
                                     std::move(choices), temporary,
                                     app::calendarDate(app::todayAsUtc())));
}

InviteDraft* RolesTabModel::inviteUser() {
  if (!canManage()) return nullptr;
  return handedToQml(new InviteDraft());
}

QVariantMap RolesTabModel::userChecklist(qint64 userId) const {
  const AppUser* user = findById(users_, userId);
  if (!user) return {};
  return {{QStringLiteral("title"),
           QStringLiteral("Zet-checklist — ") + QString::fromStdString(user->name)},
          {QStringLiteral("index"), triStateIndex(user->requireSetupChecklistOverride)}};
}

// A draft with a role id changes only that role's permissions; its name and scope are not sent.
// Without an id a new role is created.
void RolesTabModel::saveRole(RoleDraft* draft) {
  if (!draft || !draft->canSave()) return;
  auto& role = client().role;
  if (const auto roleId = draft->roleId()) {
    act(role.setPermissions(*roleId, draft->permissions()),
        [this](Role answer) { replaceById(roles_, std::move(answer)); });
    return;
  }
  if (!loadedFor_) return;
  const RoleScope scope = draft->scope();
  // With location 3 loaded, a location role is created for 3 and a cross-location role without any
  // location.
  const auto locationId = scope == RoleScope::location ? loadedFor_ : std::nullopt;
  act(role.create(draft->trimmedName(), scope, locationId, draft->permissions()),
      [this](Role answer) { replaceOrAppend(roles_, std::move(answer)); });
}

void RolesTabModel::saveAssignment(AssignDraft* draft) {
  if (!draft || !draft->canSave()) return;
  // Looked up again because the lists may have been replaced while the dialog was open. The role's
  // scope decides whether a location is sent.
  const Role* role = findById(roles_, draft->forId());
  if (!role) return;
  const auto locationId = role->scope == RoleScope::location ? loadedFor_ : std::nullopt;
  act(client().userRoleAssignment.assign(*draft->chosenId(), draft->forId(), locationId,
                                         draft->validFrom(), draft->validUntil()),
      [this](UserRoleAssignment answer) { replaceOrAppend(assignments_, std::move(answer)); });
}

void RolesTabModel::saveInvite(InviteDraft* draft) {
  if (!draft || !draft->canSave()) return;
  act(client().appUser.invite(draft->trimmedName(), draft->trimmedEmail(), loadedFor_),
      [this](AppUser answer) {
        // The name is read before the answer is moved into the list below.
        app::Notifier::instance().show(
            QString::fromStdString(answer.name) +
            QStringLiteral(" aangemaakt — ken hieronder direct een rol toe."));
        replaceOrAppend(users_, std::move(answer));
      });
}

// Index 1 sends true and 2 sends false, while 0 or an index out of range clears the setting.
void RolesTabModel::setRoleChecklist(qint64 roleId, int index) {
  const Role* role = findById(roles_, roleId);
  if (!role || role->isSystemRole) return;
  act(client().role.setRequireSetupChecklistOverride(roleId, triStateValue(index)),
      [this](Role answer) { replaceById(roles_, std::move(answer)); });
}

void RolesTabModel::setUserChecklist(qint64 userId, int index) {
  if (!findById(users_, userId)) return;
  act(client().appUser.setRequireSetupChecklistOverride(userId, triStateValue(index)),
      [this](AppUser answer) { replaceById(users_, std::move(answer)); });
}

void RolesTabModel::deleteRole(qint64 roleId) {
  const Role* role = findById(roles_, roleId);
  if (!role || role->isSystemRole) return;
  // The call returns nothing, so the id is captured to remove the role and its assignments from
  // the local lists.
  act(client().role.delete_(roleId), [this, roleId] {
    removeById(roles_, roleId);
    // Its assignments went with it at the server.
    std::erase_if(assignments_, [&](const UserRoleAssignment& a) { return a.roleId == roleId; });
  });
}

void RolesTabModel::revoke(qint64 assignmentId) {
  // An assignment already removed from the list sends no second call.
  if (!findById(assignments_, assignmentId)) return;
  act(client().userRoleAssignment.revoke(assignmentId),
      [this, assignmentId] { removeById(assignments_, assignmentId); });
}

}  // namespace dzr::settings
