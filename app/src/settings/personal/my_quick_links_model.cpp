/*
 * Fills the shared link list with the user's own links and turns confirmed drafts into calls.
 * Construction starts the first load, and newLink and editLink build drafts without roles.
 * saveLink then either appends the link the server made or changes a group and fetches the list
 * afresh.
 */
#include "settings/personal/my_quick_links_model.hpp"

#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/quick_links/quick_links_rules.hpp"

namespace dzr::settings {

MyQuickLinksModel::MyQuickLinksModel(QObject* parent)
    : QuickLinkListModel(QStringLiteral("je snelle links"), parent) {
  reload();
}

void MyQuickLinksModel::reload() {
  runLoad(
      commitWith(client().quickLink.mine(),
                 [this](std::vector<QuickLink> links) { links_.replaceInOrder(std::move(links)); }),
      false);
}

// A failed fetch is ignored on purpose: the rows already listed stay.
void MyQuickLinksModel::reloadLinks() {
  client::whenDone(
      client().quickLink.mine(), this,
      [this](std::vector<QuickLink> links) { links_.replaceInOrder(std::move(links)); },
      [](std::exception_ptr) {});
}

QuickLinkDraft* MyQuickLinksModel::newLink() {
  return app::handedToQml(new QuickLinkDraft(std::nullopt, {}, existingGroups(links_.records())));
}

QuickLinkDraft* MyQuickLinksModel::editLink(qint64 linkId) {
  const QuickLink* link = links_.find(linkId);
  if (!link) return nullptr;
  return app::handedToQml(
      new QuickLinkDraft(*link, std::nullopt, {}, existingGroups(links_.records())));
}

void MyQuickLinksModel::saveLink(QuickLinkDraft* draft) {
  if (!draft) return;
  auto result = draft->result();
  if (!result) return;
  if (const auto& link = draft->link()) {
    // The stored label goes through the same rule as the typed one, so an absent label and an
    // empty one compare equal and send nothing.
    const auto before =
        groupToSend(QString::fromStdString(link->groupLabel.value_or(std::string())));
    if (result->group == before) return;  // nothing changed: nothing is sent
    client::whenDone(
        client().quickLink.setGroup(link->id.value_or(0), result->group), this,
        [this] { reloadLinks(); }, app::announceActionFailure);
    return;
  }
  // No reload is needed here, because the answer is the complete new link.
  client::whenDone(
      client().quickLink.createPersonal(result->label, result->url, result->group), this,
      [this](QuickLink created) { links_.append(std::move(created)); }, app::announceActionFailure);
}

}  // namespace dzr::settings
