#include "settings/roles/invite_draft.hpp"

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
  return !name_.trimmed().isEmpty() && !email_.trimmed().isEmpty();
}

}  // namespace dzr::settings
