/*
 * Holds what is entered in the role, assignment and invitation dialogs until it is saved. Setters
 * ignore input they cannot use and emit changed() after storing, so that the bound properties,
 * canSave among them, are read again. No call to the server is made here: the tab's model reads a
 * draft's results when saving. A RoleDraft keeps the role's first permissions apart from the
 * edited ones, and an AssignDraft remembers a period that is not offered at the moment but leaves
 * it out of its results.
 */
#include "settings/role_drafts.hpp"

#include <algorithm>

#include <QVariantMap>

#include "common/local_date.hpp"
#include "settings/roles_rules.hpp"

namespace dzr::settings {

namespace {

/// How far the period's days reach from today, either side.
constexpr int kPeriodReachDays = 365;

// An impossible day such as "2026-02-30" gives nothing, so the setters that use this keep the day
// they had.
std::optional<QDate> isoDate(const QString& text) {
  const QDate date = QDate::fromString(text, Qt::ISODate);
  return date.isValid() ? std::optional(date) : std::nullopt;
}

}  // namespace

// ---- RoleDraft ---------------------------------------------------------------------------------

RoleDraft::RoleDraft(bool crossLocationOffered, QObject* parent)
    : QObject(parent),
      title_(QStringLiteral("Nieuwe rol")),
      crossLocationOffered_(crossLocationOffered) {}

// The scope goes straight into scopeIndex_, because crossLocationOffered_ stays false here and
// setScopeIndex() would refuse 1. A draft with a roleId_ is saved by its permissions alone; its
// name and scope are not sent.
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

void RoleDraft::setScopeIndex(int index) {
  // The limit follows scopes(): index 1 is accepted only when the second scope is offered.
  if (index == scopeIndex_ || index < 0 || index >= scopes().size()) return;
  scopeIndex_ = index;
  Q_EMIT changed();
}

QStringList RoleDraft::scopes() const {
  QStringList out{QStringLiteral("Deze locatie")};
  if (crossLocationOffered_) out << QStringLiteral("Locatie-overstijgend");
  return out;
}

QVariantList RoleDraft::chips() const {
  QVariantList out;
  // A permission in on_ that is not among permissionKeys() gets no chip, yet stays in on_ and is
  // still passed along in permissions().
  for (const std::string& key : permissionKeys()) {
    out.append(
        QVariantMap{{QStringLiteral("key"), QString::fromStdString(key)},
                    {QStringLiteral("label"), permissionLabel(key)},
                    {QStringLiteral("on"), std::find(on_.begin(), on_.end(), key) != on_.end()}});
  }
  return out;
}

bool RoleDraft::canSave() const {
  return roleId_ || !name_.trimmed().isEmpty();
}

void RoleDraft::toggle(const QString& key) {
  const std::string k = key.toStdString();
  // on_ is the present state. switchedOn_ gathers the keys switched on here and is not shortened
  // when one goes off again, so it must be read together with on_.
  const auto at = std::find(on_.begin(), on_.end(), k);
  if (at != on_.end()) {
    on_.erase(at);
  } else {
    on_.push_back(k);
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

// ---- AssignDraft -------------------------------------------------------------------------------

AssignDraft::AssignDraft(QString title, std::int64_t forId, std::vector<Choice> choices,
                         bool temporaryBeforeChoice, QDate today, QObject* parent)
    : QObject(parent),
      title_(std::move(title)),
      forId_(forId),
      choices_(std::move(choices)),
      temporaryBeforeChoice_(temporaryBeforeChoice),
      today_(today) {}

QVariantList AssignDraft::choicesValue() const {
  QVariantList out;
  for (const Choice& choice : choices_) {
    out.append(QVariantMap{{QStringLiteral("title"), choice.title},
                           {QStringLiteral("subtitle"), choice.subtitle}});
  }
  return out;
}

void AssignDraft::setChosenIndex(int index) {
  // -1 is refused too: a choice can be changed but not taken back, so canSave() stays true after
  // the first one.
  if (index == chosen_ || index < 0 || index >= static_cast<int>(choices_.size())) return;
  chosen_ = index;
  Q_EMIT changed();
}

// When a role is being chosen, the answer can change with each choice: a role bound to a location
// offers the period, another one hides it.
bool AssignDraft::temporaryOffered() const {
  if (chosen_ < 0) return temporaryBeforeChoice_;
  return choices_[static_cast<std::size_t>(chosen_)].allowsTemporary;
}

void AssignDraft::setTemporary(bool on) {
  if (on == temporary_) return;
  temporary_ = on;
  Q_EMIT changed();
}

QString AssignDraft::fromText() const {
  return from_ ? QStringLiteral("Vanaf ") + app::fmtFullDate(app::dayAsUtc(*from_))
               : QStringLiteral("Geldig vanaf — kies datum");
}

QString AssignDraft::untilText() const {
  return until_ ? QStringLiteral("Tot ") + app::fmtFullDate(app::dayAsUtc(*until_))
                : QStringLiteral("Geldig tot — kies datum");
}

QString AssignDraft::pickerStart() const {
  return today_.toString(Qt::ISODate);
}
QString AssignDraft::pickerFirst() const {
  // The reach is counted in days, not calendar years: from 2028-03-01 it goes back to 2027-03-02,
  // as 29 February 2028 lies between.
  return today_.addDays(-kPeriodReachDays).toString(Qt::ISODate);
}
QString AssignDraft::pickerLast() const {
  return today_.addDays(kPeriodReachDays).toString(Qt::ISODate);
}

void AssignDraft::setFromDate(const QString& date) {
  if (const auto day = isoDate(date)) {
    from_ = day;
    Q_EMIT changed();
  }
}

void AssignDraft::setUntilDate(const QString& date) {
  if (const auto day = isoDate(date)) {
    until_ = day;
    Q_EMIT changed();
  }
}

std::optional<std::int64_t> AssignDraft::chosenId() const {
  if (chosen_ < 0) return std::nullopt;
  return choices_[static_cast<std::size_t>(chosen_)].id;
}

std::optional<DateTime> AssignDraft::validFrom() const {
  // The period is left out here rather than cleared, so it returns when a choice that allows it is
  // picked again. Each end stands alone: with only a first day set, validUntil() is absent.
  if (!temporaryOffered() || !temporary_ || !from_) return std::nullopt;
  return app::dayAsUtc(*from_);
}

std::optional<DateTime> AssignDraft::validUntil() const {
  if (!temporaryOffered() || !temporary_ || !until_) return std::nullopt;
  return app::dayAsUtc(*until_);
}

// ---- InviteDraft -------------------------------------------------------------------------------

void InviteDraft::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  Q_EMIT changed();
}

void InviteDraft::setEmail(const QString& email) {
  if (email == email_) return;
  email_ = email;
  Q_EMIT changed();
}

bool InviteDraft::canSave() const {
  // Spaces alone count as empty, since the trimmed texts are what gets sent.
  return !name_.trimmed().isEmpty() && !email_.trimmed().isEmpty();
}

}  // namespace dzr::settings
