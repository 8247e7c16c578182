/*
 * Holds the state of a role form, either empty for a new role or filled from an existing one.
 * roleId_ tells the two apart. toggle() updates on_, which the chips read, and records each
 * switching on in switchedOn_; permissions() combines both with original_ into the list to send.
 */
#include "settings/roles/role_draft.hpp"

#include <algorithm>

#include <QVariantMap>

#include "common/entered_text.hpp"
#include "settings/roles/roles_rules.hpp"

namespace dzr::settings {

RoleDraft::RoleDraft(bool crossLocationOffered, QObject* parent)
    : QObject(parent),
      title_(QStringLiteral("Nieuwe rol")),
      crossLocationOffered_(crossLocationOffered) {}

// original_ keeps the role's keys as they came, while on_ starts equal and follows the chips.
RoleDraft::RoleDraft(const Role& role, QObject* parent)
    : QObject(parent),
      roleId_(role.id),
      title_(QStringLiteral("Rechten — ") + QString::fromStdString(role.name)),
      name_(QString::fromStdString(role.name)),
      scopeIndex_(role.scope == RoleScope::crossLocation ? 1 : 0),
      original_(role.permissions),
      on_(role.permissions) {}

void RoleDraft::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  Q_EMIT changed();
}

// The limit comes from scopes(): when the second scope is not offered the list has one entry, so
// index 1 is refused.
void RoleDraft::setScopeIndex(int index) {
  if (index == scopeIndex_ || index < 0 || index >= scopes().size()) return;
  scopeIndex_ = index;
  Q_EMIT changed();
}

QStringList RoleDraft::scopes() const {
  QStringList out{QStringLiteral("Deze locatie")};
  if (crossLocationOffered_) out << QStringLiteral("Locatie-overstijgend");
  return out;
}

// A key in on_ that permissionKeys() does not know gets no chip, yet it stays in on_ and is still
// sent.
QVariantList RoleDraft::chips() const {
  QVariantList out;
  for (const std::string& key : permissionKeys()) {
    out.append(
        QVariantMap{{QStringLiteral("key"), QString::fromStdString(key)},
                    {QStringLiteral("label"), permissionLabel(key)},
                    {QStringLiteral("on"), std::find(on_.begin(), on_.end(), key) != on_.end()}});
  }
  return out;
}

bool RoleDraft::canSave() const {
  return roleId_ || !app::isBlank(name_);
}

void RoleDraft::toggle(const QString& key) {
  const std::string k = key.toStdString();
  const auto at = std::find(on_.begin(), on_.end(), k);
  if (at != on_.end()) {
    on_.erase(at);
  } else {
    on_.push_back(k);
    // Switching off does not remove the entry here. On, off, on leaves the key twice in
    // switchedOn_ and once in on_, and permissions() returns it once.
    switchedOn_.push_back(k);
  }
  Q_EMIT changed();
}

RoleScope RoleDraft::scope() const {
  return scopeIndex_ == 1 ? RoleScope::crossLocation : RoleScope::location;
}

std::vector<std::string> RoleDraft::permissions() const {
  return permissionsAfterEditing(original_, switchedOn_, on_);
}

}  // namespace dzr::settings
