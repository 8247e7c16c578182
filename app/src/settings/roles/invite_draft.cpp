/*
 * Keeps the name and address typed for an invitation, signalling only real changes; a blank in
 * either one blocks saving.
 */
#include "settings/roles/invite_draft.hpp"

#include "common/entered_text.hpp"

namespace dzr::settings {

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
  return !app::isBlank(name_) && !app::isBlank(email_);
}

}  // namespace dzr::settings
