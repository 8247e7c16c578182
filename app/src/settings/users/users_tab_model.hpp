#pragma once
// The "Gebruikers" tab: every user with every role they hold, at every location. It loads the
// users, all roles and all assignments side by side when it is shown and is not tied to the
// page's current location; the page's locations only name where an assignment applies.
//
// Giving a role appends the answer, taking one away and deleting a user remove by id; nothing
// changes before the answer, and a failure is announced as "Actie mislukt: …".

#include <cstdint>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "settings/common/assign_draft.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/users/users_rules.hpp"

namespace dzr::app {
class AppGlobals;
}

namespace dzr::settings {

class UsersTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page READ page WRITE setPage NOTIFY pageChanged)
  /// The user cards (see the role table in the constructor).
  Q_PROPERTY(dzr::app::RecordListModelBase* users READ usersValue CONSTANT)

 public:
  explicit UsersTabModel(QObject* parent = nullptr);

  LocatiePageModel* page() const { return page_; }
  void setPage(LocatiePageModel* page);
  app::RecordListModelBase* usersValue() { return &cards_; }
  const app::RecordListModel<UserCard>& cards() const { return cards_; }
  const std::vector<AppUser>& users() const { return users_; }
  const std::vector<Role>& roles() const { return roles_; }
  const std::vector<UserRoleAssignment>& assignments() const { return assignments_; }

  Q_INVOKABLE void reload() override;

  /// "Rol toewijzen" for the user (QML's garbage collector owns it); null for a user not loaded.
  Q_INVOKABLE dzr::settings::AssignDraft* assignRole(qint64 userId);
  Q_INVOKABLE void saveAssignment(dzr::settings::AssignDraft* draft);
  Q_INVOKABLE void revoke(qint64 assignmentId);
  /// The delete dialog's question; empty for a user not loaded.
  Q_INVOKABLE QString deleteQuestion(qint64 userId) const;
  Q_INVOKABLE void deleteUser(qint64 userId, bool alsoDeleteZitadelAccount);

 Q_SIGNALS:
  void pageChanged();

 private:
  client::Client& client() const;
  void rebuild();

  /// The globals the tab was made under: its client and the signed-in user's access.
  app::AppGlobals& globals_;
  QPointer<LocatiePageModel> page_;
  std::vector<AppUser> users_;
  std::vector<Role> roles_;
  std::vector<UserRoleAssignment> assignments_;
  app::RecordListModel<UserCard> cards_;
};

}  // namespace dzr::settings
