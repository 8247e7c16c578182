/*
 * Keeps one flat list of links and derives the grouped view from it on each read. Changes to the
 * list's rows are passed on as groupsChanged, so QML reads the groups and the count again. Moves
 * are put in the list before the server answers, deletions after it. The subclasses supply the
 * loading and saving.
 */
#include "settings/quick_links/quick_link_list_model.hpp"

#include <QVariantMap>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/quick_links/quick_links_rules.hpp"

namespace dzr::settings {

QuickLinkListModel::QuickLinkListModel(QString subject, QObject* parent)
    : PageViewModel(std::move(subject), parent),
      links_({
          {"linkId",
           [](const QuickLink& l) { return QVariant::fromValue<qint64>(l.id.value_or(0)); }},
          {"label", [](const QuickLink& l) { return QString::fromStdString(l.label); }},
          {"url", [](const QuickLink& l) { return QString::fromStdString(l.url); }},
      }) {
  // The groups are worked out from the links whenever they change.
  connect(&links_, &QAbstractItemModel::modelReset, this, &QuickLinkListModel::groupsChanged);
  // Resets alone are not enough: an appended, removed or altered row can also add, empty or rename
  // a group.
  connect(&links_, &QAbstractItemModel::dataChanged, this, &QuickLinkListModel::groupsChanged);
  connect(&links_, &QAbstractItemModel::rowsInserted, this, &QuickLinkListModel::groupsChanged);
  connect(&links_, &QAbstractItemModel::rowsRemoved, this, &QuickLinkListModel::groupsChanged);
}

client::Client& QuickLinkListModel::client() {
  return app::AppGlobals::current().client();
}

// A link without an id is given as 0, and the group without a label as an empty string, which
// moveLink turns back into no label.
QVariantList QuickLinkListModel::groups() const {
  QVariantList out;
  for (const LinkGroup& group : groupedLinks(links_.records())) {
    QVariantList links;
    for (const QuickLink& link : group.links) {
      links.append(QVariantMap{{QStringLiteral("linkId"), qint64(link.id.value_or(0))},
                               {QStringLiteral("label"), QString::fromStdString(link.label)},
                               {QStringLiteral("url"), QString::fromStdString(link.url)}});
    }
    out.append(QVariantMap{
        {QStringLiteral("label"), QString::fromStdString(group.label.value_or(std::string()))},
        {QStringLiteral("heading"), groupHeading(group.label)},
        {QStringLiteral("links"), links}});
  }
  return out;
}

void QuickLinkListModel::moveLink(const QString& group, int from, int to) {
  const std::optional<std::string> label =
      group.isEmpty() ? std::nullopt : std::optional(group.toStdString());
  // The positions count within the group, not in the whole list. An invalid drop, or one at the
  // old place, ends here with nothing changed or sent.
  auto moved = reorderGroup(links_.records(), label, from, to);
  if (!moved) return;
  // This comes before the call so that the drop shows immediately; orderedIds is a separate member
  // and is still intact for the call below.
  links_.replaceInOrder(std::move(moved->links));
  client::whenDone(
      client().quickLink.reorder(std::move(moved->orderedIds)), this, [] {},
      [this](std::exception_ptr error) {
        app::announceActionFailure(error);
        // The server keeps its own order: show that one again.
        reloadLinks();
      });
}

// The row is removed only when the call succeeds, and by id, since its position may have changed
// meanwhile. A failure is announced and leaves it listed.
void QuickLinkListModel::deleteLink(qint64 linkId) {
  client::whenDone(
      client().quickLink.delete_(linkId), this, [this, linkId] { links_.removeById(linkId); },
      app::announceActionFailure);
}

}  // namespace dzr::settings
