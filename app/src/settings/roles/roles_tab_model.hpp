#pragma once
// The "Rollen & rechten" tab: the roles of the page's current location (its own and the
// cross-location ones) with the assignments there, and all users to name them. It loads when
// it is shown and again when the page's current location becomes another one.
//
// Every action sends one call and puts the answer into its list by id (a new role or
// assignment at the end); nothing changes before the answer, and a failure is announced as
// "Actie mislukt: …" with the lists as they were. An answer that arrives after the tab moved to
// another location is dropped: it belongs to the list that was left.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QVariantMap>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "settings/common/assign_draft.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/roles/invite_draft.hpp"
#include "settings/roles/role_draft.hpp"
#include "settings/roles/roles_rules.hpp"

namespace dzr::app {
class AppGlobals;
}

namespace dzr::settings {

class RolesTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page READ page WRITE setPage NOTIFY pageChanged)
  /// The role cards (see the role table in the constructor).
  Q_PROPERTY(dzr::app::RecordListModelBase* roles READ rolesValue CONSTANT)
  /// A location to work on, and the settings right there: "+" and "Nieuwe gebruiker aanmaken".
  Q_PROPERTY(bool canManage READ canManage NOTIFY offersChanged)

 public:
  explicit RolesTabModel(QObject* parent = nullptr);

  LocatiePageModel* page() const { return page_; }
  void setPage(LocatiePageModel* page);
  app::RecordListModelBase* rolesValue() { return &cards_; }
  const app::RecordListModel<RoleCard>& cards() const { return cards_; }
  bool canManage() const;

  const std::vector<Role>& roles() const { return roles_; }
  const std::vector<UserRoleAssignment>& assignments() const { return assignments_; }
  const std::vector<AppUser>& users() const { return users_; }
  /// The location the lists were loaded for.
  std::optional<std::int64_t> loadedFor() const { return loadedFor_; }

  Q_INVOKABLE void reload() override;

  /// Drafts for the dialogs (QML's garbage collector owns them); null when the action is not
  /// offered. assignUser says why when there is nobody to choose.
  Q_INVOKABLE dzr::settings::RoleDraft* newRole();
  Q_INVOKABLE dzr::settings::RoleDraft* editPermissions(qint64 roleId);
  Q_INVOKABLE dzr::settings::AssignDraft* assignUser(qint64 roleId);
  Q_INVOKABLE dzr::settings::InviteDraft* inviteUser();
  /// The personal exception dialog: { title, index }; empty for a user not loaded.
  Q_INVOKABLE QVariantMap userChecklist(qint64 userId) const;

  Q_INVOKABLE void saveRole(dzr::settings::RoleDraft* draft);
  Q_INVOKABLE void saveAssignment(dzr::settings::AssignDraft* draft);
  Q_INVOKABLE void saveInvite(dzr::settings::InviteDraft* draft);
  /// index: the chip chosen (0 absent, 1 true, 2 false).
  Q_INVOKABLE void setRoleChecklist(qint64 roleId, int index);
  Q_INVOKABLE void setUserChecklist(qint64 userId, int index);
  Q_INVOKABLE void deleteRole(qint64 roleId);
  Q_INVOKABLE void revoke(qint64 assignmentId);

 Q_SIGNALS:
  void pageChanged();
  void offersChanged();

 private:
  client::Client& client() const;
  void currentLocationChanged();
  void load(std::optional<std::int64_t> locationId);
  void rebuild();
  /// Runs onAnswer with the call's answer while the tab still shows the location it was sent
  /// for; announces a failure.
  template <class T, class OnAnswer>
  void act(QFuture<T> call, OnAnswer onAnswer);

  /// The globals the tab was made under: its client and the signed-in user's access.
  app::AppGlobals& globals_;
  QPointer<LocatiePageModel> page_;
  std::optional<std::int64_t> loadedFor_;
  int loadSerial_ = 0;
  std::vector<Role> roles_;
  std::vector<UserRoleAssignment> assignments_;
  std::vector<AppUser> users_;
  app::RecordListModel<RoleCard> cards_;
};

}  // namespace dzr::settings
