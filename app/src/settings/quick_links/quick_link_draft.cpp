/*
 * Holds what the link dialog has typed and ticked until the list's view-model asks for the result.
 * The setters change the fields and emit changed(), after which canSave and roles are worked out
 * afresh from them. Whether a role list was given decides the title, the need for a tick and
 * whether the result carries role ids.
 */
#include "settings/quick_links/quick_link_draft.hpp"

#include <algorithm>

#include <QVariantMap>

#include "common/entered_text.hpp"
#include "settings/quick_links/quick_links_rules.hpp"

namespace dzr::settings {

// The ticks at opening are kept apart from the current ones, because result() needs both to order
// the ids. The copy into atOpening_ comes before the move into ticked_, since members are
// initialised in their declared order.
QuickLinkDraft::QuickLinkDraft(std::optional<std::vector<RoleChoice>> roles,
                               std::vector<std::int64_t> chosen,
                               std::vector<std::string> existingGroups, QObject* parent)
    : QObject(parent), roles_(std::move(roles)), atOpening_(chosen), ticked_(std::move(chosen)) {
  for (const std::string& group : existingGroups)
    existingGroups_.append(QString::fromStdString(group));
}

QuickLinkDraft::QuickLinkDraft(const QuickLink& link, std::optional<std::vector<RoleChoice>> roles,
                               std::vector<std::int64_t> chosen,
                               std::vector<std::string> existingGroups, QObject* parent)
    : QuickLinkDraft(std::move(roles), std::move(chosen), std::move(existingGroups), parent) {
  link_ = link;
  label_ = QString::fromStdString(link.label);
  url_ = QString::fromStdString(link.url);
  group_ = QString::fromStdString(link.groupLabel.value_or(std::string()));
}

QString QuickLinkDraft::title() const {
  if (!editing()) return QStringLiteral("Nieuwe snelle link");
  return roles_ ? QStringLiteral("Rollen/groep bewerken") : QStringLiteral("Groep bewerken");
}

QString QuickLinkDraft::confirmText() const {
  return editing() ? QStringLiteral("Opslaan") : QStringLiteral("Toevoegen");
}

QVariantList QuickLinkDraft::roles() const {
  QVariantList rows;
  if (!roles_) return rows;
  for (const RoleChoice& role : *roles_) {
    const bool ticked = std::find(ticked_.begin(), ticked_.end(), role.id) != ticked_.end();
    rows.append(QVariantMap{{QStringLiteral("roleId"), qint64(role.id)},
                            {QStringLiteral("name"), role.name},
                            {QStringLiteral("ticked"), ticked}});
  }
  return rows;
}

// The texts are checked only when adding. A given role list demands at least one tick, even if
// that list is empty; without a list the ticks don't matter.
bool QuickLinkDraft::canSave() const {
  if (!editing() && (app::isBlank(label_) || app::isBlank(url_))) return false;
  return !roles_ || !ticked_.empty();
}

void QuickLinkDraft::setRoleTicked(qint64 roleId, bool ticked) {
  const auto at = std::find(ticked_.begin(), ticked_.end(), roleId);
  // Reporting the state a role already has changes nothing, so no id is ever ticked twice by this
  // method and erase gets a valid position.
  if (ticked == (at != ticked_.end())) return;
  if (ticked) {
    ticked_.push_back(roleId);
  } else {
    ticked_.erase(at);
  }
  Q_EMIT changed();
}

std::optional<QuickLinkDraft::Result> QuickLinkDraft::result() const {
  if (!canSave()) return std::nullopt;
  Result out{app::trimmedText(label_), app::trimmedText(url_), std::nullopt, groupToSend(group_)};
  // Opened with 3 and 5, then 3 unticked and ticked again: ticked_ is 5, 3 but the ids go out as
  // 3, 5.
  if (roles_) out.roleIds = chosenRoleIds(atOpening_, ticked_);
  return out;
}

void QuickLinkDraft::set(QString& field, const QString& text) {
  if (field == text) return;
  field = text;
  Q_EMIT changed();
}

}  // namespace dzr::settings
