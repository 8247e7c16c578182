#pragma once
// The quick links tab ("Snelle links") of the location settings: the roles of the page's
// current location as chips, the first chosen at each load, and the links of the chosen role in
// groups. Adding makes a link for the roles ticked (listed here only when they include the chosen
// role); editing loads the link's roles first, sets roles and group, then loads the links again.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "settings/locatie_page_model.hpp"
#include "settings/quick_links/quick_link_list_model.hpp"

namespace dzr::settings {

class QuickLinksTabModel : public QuickLinkListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page READ page WRITE setPage NOTIFY pageChanged)
  /// The location's roles as [{ id, name }], in the server's order.
  Q_PROPERTY(QVariantList roles READ rolesValue NOTIFY rolesChanged)
  /// The chosen role's id; null without one.
  Q_PROPERTY(QVariant selectedRoleId READ selectedRoleIdValue NOTIFY rolesChanged)
  /// The roles are in and there are none: the tab says to make one first.
  Q_PROPERTY(bool noRoles READ noRoles NOTIFY rolesChanged)

 public:
  explicit QuickLinksTabModel(QObject* parent = nullptr);

  LocatiePageModel* page() const { return page_; }
  void setPage(LocatiePageModel* page);

  Q_INVOKABLE void reload() override;

  const std::vector<Role>& roles() const { return roles_; }
  std::optional<std::int64_t> selectedRoleId() const { return selectedRoleId_; }
  QVariantList rolesValue() const;
  QVariant selectedRoleIdValue() const;
  bool noRoles() const { return rolesLoaded_ && roles_.empty(); }

  Q_INVOKABLE void chooseRole(qint64 roleId);
  /// The dialog for a new link of the chosen role; null without one.
  Q_INVOKABLE dzr::settings::QuickLinkDraft* newLink();
  /// Loads the link's roles, then says editReady() with the dialog's draft; a failure opens
  /// nothing.
  Q_INVOKABLE void editLink(qint64 linkId);
  void saveLink(QuickLinkDraft* draft) override;

 Q_SIGNALS:
  void pageChanged();
  void rolesChanged();
  void editReady(dzr::settings::QuickLinkDraft* draft);

 protected:
  void reloadLinks() override;

 private:
  void onLocationChanged();
  std::vector<QuickLinkDraft::RoleChoice> roleChoices() const;

  QPointer<LocatiePageModel> page_;
  std::optional<std::int64_t> loadedFor_;
  std::vector<Role> roles_;
  bool rolesLoaded_ = false;
  std::optional<std::int64_t> selectedRoleId_;
};

}  // namespace dzr::settings
