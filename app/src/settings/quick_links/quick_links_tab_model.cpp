/*
 * Shows the quick links of one role at the page's current location. A change of location loads the
 * roles and the first role's links together, while choosing another role fetches only links.
 * loadedFor_ and selectedRoleId_ say what the tab now wants, and answers are checked against them
 * because they can arrive after a newer choice. Saving a draft goes through the roles first and
 * the group second.
 */
#include "settings/quick_links/quick_links_tab_model.hpp"

#include <algorithm>

#include <QVariantMap>

#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/quick_links/quick_links_rules.hpp"

namespace dzr::settings {

QuickLinksTabModel::QuickLinksTabModel(QObject* parent)
    : QuickLinkListModel(QStringLiteral("de snelle links"), parent) {}

void QuickLinksTabModel::setPage(LocatiePageModel* page) {
  if (page_ == page) return;
  // Without this the former page's location changes would still reach the tab.
  if (page_) page_->disconnect(this);
  page_ = page;
  if (page_) {
    connect(page_, &LocatiePageModel::currentLocationChanged, this,
            &QuickLinksTabModel::onLocationChanged);
  }
  Q_EMIT pageChanged();
  // The new page may already have a current location, for which no signal would come.
  onLocationChanged();
}

void QuickLinksTabModel::onLocationChanged() {
  const auto locationId = page_ ? page_->currentLocationId() : std::nullopt;
  // loadedFor_ is set when a load starts, not when it ends, so a repeated signal for the same
  // location starts no second load.
  if (locationId == loadedFor_) return;
  loadedFor_ = locationId;
  reload();
}

void QuickLinksTabModel::reload() {
  if (!loadedFor_) return;
  // Copied, because loadedFor_ may change before the answers are in.
  const std::int64_t locationId = *loadedFor_;
  // The roles, then the first role's links; both are stored together.
  auto load = client()
                  .role.forLocation(locationId)
                  .then([this, locationId](std::vector<Role> roles) {
                    // Empty when there are no roles or the first one has no id; the links are then
                    // an empty list, given as a ready future so both cases continue alike.
                    const auto first = roles.empty() ? std::nullopt : roles.front().id;
                    auto links = first ? client().quickLink.forRole(*first)
                                       : QtFuture::makeReadyFuture(std::vector<QuickLink>{});
                    return links.then([this, locationId, first, roles = std::move(roles)](
                                          std::vector<QuickLink> links) mutable -> Commit {
                      // Nothing in the tab changes until this commit runs, so a failure in either
                      // call leaves the old roles and links together.
                      return [this, locationId, first, roles = std::move(roles),
                              links = std::move(links)]() mutable {
                        // With location 4 chosen and then 7, the commit for 4 finds 7 here and
                        // stores nothing.
                        if (loadedFor_ != locationId)
                          return;  // another location was chosen meanwhile
                        roles_ = std::move(roles);
                        rolesLoaded_ = true;
                        // Each full load goes back to the first role, whichever was chosen before.
                        selectedRoleId_ = first;
                        Q_EMIT rolesChanged();
                        links_.replaceInOrder(std::move(links));
                      };
                    });
                  })
                  .unwrap();
  runLoad(load, false);
}

void QuickLinksTabModel::reloadLinks() {
  // No role means no links, so the list is emptied without a call.
  if (!selectedRoleId_) {
    links_.replaceInOrder({});
    return;
  }
  const std::int64_t roleId = *selectedRoleId_;
  client::whenDone(
      client().quickLink.forRole(roleId), this,
      [this, roleId](std::vector<QuickLink> links) {
        // An answer for a role that is no longer chosen is dropped, or it would put that role's
        // links under the new one.
        if (selectedRoleId_ == roleId) links_.replaceInOrder(std::move(links));
      },
      [](std::exception_ptr) {});
}

QVariantList QuickLinksTabModel::rolesValue() const {
  QVariantList out;
  for (const Role& role : roles_) {
    out.append(QVariantMap{{QStringLiteral("id"), qint64(role.id.value_or(0))},
                           {QStringLiteral("name"), QString::fromStdString(role.name)}});
  }
  return out;
}

// No chosen role gives an invalid QVariant, which QML sees as undefined rather than as an id of 0.
QVariant QuickLinksTabModel::selectedRoleIdValue() const {
  return selectedRoleId_ ? QVariant(qint64(*selectedRoleId_)) : QVariant();
}

void QuickLinksTabModel::chooseRole(qint64 roleId) {
  const bool known = std::any_of(roles_.begin(), roles_.end(),
                                 [&](const Role& role) { return role.id == roleId; });
  // Only a role from the loaded list can be chosen. Choosing the current one again emits nothing
  // but still fetches its links.
  if (!known) return;
  if (selectedRoleId_ != roleId) {
    selectedRoleId_ = roleId;
    Q_EMIT rolesChanged();
  }
  reloadLinks();
}

std::vector<QuickLinkDraft::RoleChoice> QuickLinksTabModel::roleChoices() const {
  std::vector<QuickLinkDraft::RoleChoice> out;
  for (const Role& role : roles_) {
    // A role without an id can't be named in a call, so it isn't offered.
    if (role.id) out.push_back({*role.id, QString::fromStdString(role.name)});
  }
  return out;
}

QuickLinkDraft* QuickLinksTabModel::newLink() {
  // A new link starts with the chosen role ticked, so there must be one.
  if (!selectedRoleId_) return nullptr;
  return app::handedToQml(
      new QuickLinkDraft(roleChoices(), {*selectedRoleId_}, existingGroups(links_.records())));
}

void QuickLinksTabModel::editLink(qint64 linkId) {
  if (!links_.find(linkId)) return;
  client::whenDone(
      client().quickLink.roleIdsFor(linkId), this,
      [this, linkId](std::vector<std::int64_t> roleIds) {
        // Looked up again by id, since the link may have been deleted or the list replaced during
        // the call. A pointer kept from the first check could dangle.
        const QuickLink* link = links_.find(linkId);
        if (!link) return;
        Q_EMIT editReady(app::handedToQml(new QuickLinkDraft(
            *link, roleChoices(), std::move(roleIds), existingGroups(links_.records()))));
      },
      app::announceActionFailure);
}

void QuickLinksTabModel::saveLink(QuickLinkDraft* draft) {
  if (!draft) return;
  auto result = draft->result();
  // This list sends role ids with each save, so a draft made without roles is turned away.
  if (!result || !result->roleIds) return;
  if (const auto& link = draft->link()) {
    const std::int64_t linkId = link->id.value_or(0);
    const bool groupChanged =
        result->group !=
        groupToSend(QString::fromStdString(link->groupLabel.value_or(std::string())));
    auto setRoles = client().quickLink.setRoles(linkId, *result->roleIds);
    // The group is sent only after the roles were accepted: a failed setRoles skips the
    // continuation and reaches the failure handler. unwrap flattens the nested future, so both
    // cases give whenDone the same type.
    auto both = groupChanged ? setRoles
                                   .then([linkId, group = result->group] {
                                     return client().quickLink.setGroup(linkId, group);
                                   })
                                   .unwrap()
                             : setRoles;
    // A refused group leaves the roles set and the list as it is.
    client::whenDone(
        both, this, [this] { reloadLinks(); }, app::announceActionFailure);
    return;
  }
  // Copied because the callback needs the ids as well, after the draft's result is gone.
  const std::vector<std::int64_t> roleIds = *result->roleIds;
  client::whenDone(
      client().quickLink.create(roleIds, result->label, result->url, result->group), this,
      [this, roleIds](QuickLink created) {
        // Listed only when it is shown to the chosen role.
        if (selectedRoleId_ &&
            std::find(roleIds.begin(), roleIds.end(), *selectedRoleId_) != roleIds.end()) {
          links_.append(std::move(created));
        }
      },
      app::announceActionFailure);
}

}  // namespace dzr::settings
