/*
 * Stores the users and ties each to the subject under which they sign in. An invited user has a
 * name and an address but no subject yet; linking fills in the subject, after which the user can
 * be found by it. Addresses are compared regardless of case and carry a mark for being verified,
 * which decides whether a user who already has a subject may be found by address.
 */
#include "dzr/server/store/users.hpp"

namespace dzr::server::store {

namespace {

// The order matters to fromRow, which picks the columns by number.
constexpr const char* kSelect =
    "SELECT id, zitadel_subject_id, name, email, require_setup_checklist_override FROM app_user";

AppUser fromRow(const db::Row& row) {
  return AppUser{
      .id = row.int64(0),
      .zitadelSubjectId = row.optionalText(1),
      .name = row.text(2),
      .email = row.text(3),
      .requireSetupChecklistOverride = row.optionalBoolean(4),
  };
}

}  // namespace

std::optional<AppUser> Users::find(std::int64_t id) {
  auto row = tx_.queryOptional(std::string(kSelect) + " WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

std::optional<std::int64_t> Users::idOfSubject(const std::string& subject) {
  auto row = tx_.queryOptional("SELECT id FROM app_user WHERE zitadel_subject_id = ?", {subject});
  if (!row) return std::nullopt;
  return row->int64(0);
}

// Fetches just the two columns, for callers that don't need the whole user. An unknown subject
// gives an empty result.
std::optional<std::pair<std::int64_t, std::string>> Users::idAndNameOfSubject(
    const std::string& subject) {
  auto row =
      tx_.queryOptional("SELECT id, name FROM app_user WHERE zitadel_subject_id = ?", {subject});
  if (!row) return std::nullopt;
  return std::pair{row->int64(0), row->text(1)};
}

std::vector<AppUser> Users::all() {
  std::vector<AppUser> out;
  for (const db::Row& row : tx_.query(std::string(kSelect) + " ORDER BY lower(name), id")) {
    out.push_back(fromRow(row));
  }
  return out;
}

// Finds only users without a subject, so an invitation stops matching once it is linked. If an
// address was invited twice, the lowest id is taken.
std::optional<std::int64_t> Users::openInvitation(const std::string& email) {
  auto row = tx_.queryOptional(
      "SELECT id FROM app_user WHERE zitadel_subject_id IS NULL AND lower(email) = lower(?)"
      " ORDER BY id LIMIT 1",
      {email});
  if (!row) return std::nullopt;
  return row->int64(0);
}

// Wider than openInvitation: a user who already has a subject matches too, provided the stored
// address is verified. An unverified address on a linked user never matches.
std::optional<AppUser> Users::invitedOrVerified(const std::string& email) {
  auto row = tx_.queryOptional(
      std::string(kSelect) +
          " WHERE lower(email) = lower(?) AND (zitadel_subject_id IS NULL OR email_verified = 1)"
          " ORDER BY id LIMIT 1",
      {email});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

// Leaves the subject empty, which is what makes the user an open invitation.
std::int64_t Users::invite(const std::string& name, const std::string& email) {
  return tx_.insert("INSERT INTO app_user (name, email) VALUES (?, ?) RETURNING id", {name, email});
}

// An empty verifiedEmail means there is no verified address: the user is stored with an empty one,
// marked as not verified.
std::int64_t Users::create(const std::string& subject, const std::string& name,
                           const std::string& verifiedEmail) {
  return tx_.insert(
      "INSERT INTO app_user (zitadel_subject_id, name, email, email_verified) VALUES (?, ?, ?, ?)"
      " RETURNING id",
      {subject, name, verifiedEmail, !verifiedEmail.empty()});
}

// Marks the address as verified whatever it holds, so unlike create() and refresh() this expects a
// real, verified address. It replaces the name and address given with the invitation.
void Users::link(std::int64_t id, const std::string& subject, const std::string& name,
                 const std::string& verifiedEmail) {
  tx_.execute(
      "UPDATE app_user SET zitadel_subject_id = ?, name = ?, email = ?, email_verified = 1"
      " WHERE id = ?",
      {subject, name, verifiedEmail, id});
}

// Without a verified address only the name is updated, so an address stored earlier and its mark
// stay as they were.
void Users::refresh(std::int64_t id, const std::string& name, const std::string& verifiedEmail) {
  if (verifiedEmail.empty()) {
    tx_.execute("UPDATE app_user SET name = ? WHERE id = ?", {name, id});
  } else {
    tx_.execute("UPDATE app_user SET name = ?, email = ?, email_verified = 1 WHERE id = ?",
                {name, verifiedEmail, id});
  }
}

// Empty means the user has no setting of their own, which is not the same as false. The user has
// to exist, as queryOne expects a row.
std::optional<bool> Users::checklistOverride(std::int64_t id) {
  return tx_.queryOne("SELECT require_setup_checklist_override FROM app_user WHERE id = ?", {id})
      .optionalBoolean(0);
}

void Users::setChecklistOverride(std::int64_t id, std::optional<bool> override) {
  tx_.execute("UPDATE app_user SET require_setup_checklist_override = ? WHERE id = ?",
              {override, id});
}

// The role assignments refer to the user, so they go first.
void Users::remove(std::int64_t id) {
  tx_.execute("DELETE FROM user_role_assignment WHERE user_id = ?", {id});
  tx_.execute("DELETE FROM app_user WHERE id = ?", {id});
}

}  // namespace dzr::server::store
