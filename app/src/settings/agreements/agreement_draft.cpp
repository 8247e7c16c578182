/*
 * Carries the new-agreement dialog through two stages: a search over the organisations given at
 * construction, then a note for the chosen or a new one. Both choose methods leave the search
 * stage, and no method returns to it. canSave decides when the draft is complete, and result hands
 * nothing out before that.
 */
#include "settings/agreements/agreement_draft.hpp"

#include <algorithm>

#include <QVariantMap>

#include "common/entered_text.hpp"
#include "settings/agreements/agreements_rules.hpp"

namespace dzr::settings {

AgreementDraft::AgreementDraft(std::vector<Organization> organizations, QObject* parent)
    : QObject(parent), organizations_(std::move(organizations)) {}

QVariantList AgreementDraft::results() const {
  QVariantList rows;
  for (const Organization& o : searchOrganizations(organizations_, search_)) {
    // An organisation without an id travels as 0, but its empty id does not equal 0 in
    // chooseOrganization, so that entry cannot be chosen.
    rows.append(
        QVariantMap{{QStringLiteral("organizationId"), qint64(o.id.value_or(0))},
                    {QStringLiteral("name"), QString::fromStdString(o.name)},
                    {QStringLiteral("debtorNumber"), QString::fromStdString(o.debtorNumber)}});
  }
  return rows;
}

QString AgreementDraft::chosenTitle() const {
  return chosen_ ? organizationTitle(*chosen_) : QString();
}

bool AgreementDraft::canSave() const {
  if (searching_ || app::isBlank(note_)) return false;
  return chosen_ || (!app::isBlank(debtorNumber_) && !app::isBlank(name_));
}

void AgreementDraft::chooseOrganization(qint64 organizationId) {
  const auto found = std::find_if(organizations_.begin(), organizations_.end(),
                                  [&](const Organization& o) { return o.id == organizationId; });
  // A second tap, or an id that is not in the list, changes nothing.
  if (!searching_ || found == organizations_.end()) return;
  chosen_ = *found;
  searching_ = false;
  Q_EMIT changed();
}

void AgreementDraft::chooseNew() {
  if (!searching_) return;
  searching_ = false;
  Q_EMIT changed();
}

std::optional<AgreementDraft::Result> AgreementDraft::result() const {
  if (!canSave()) return std::nullopt;
  Result out;
  if (chosen_) {
    out.organization = *chosen_;
  } else {
    // The id stays unset, which tells saveAgreement to create the organisation first.
    out.organization.debtorNumber = app::trimmedText(debtorNumber_);
    out.organization.name = app::trimmedText(name_);
  }
  out.note = app::trimmedText(note_);
  return out;
}

void AgreementDraft::set(QString& field, const QString& text) {
  if (field == text) return;
  field = text;
  Q_EMIT changed();
}

}  // namespace dzr::settings
