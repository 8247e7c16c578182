#include "app/src/identity.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "app/src/schema.hpp"

namespace dzr::server {

namespace {

std::int64_t micros(DateTime value) {
  return value.time_since_epoch().count();
}

std::string displayName(const SignedIn& who) {
  if (who.name && !who.name->empty()) return *who.name;
  if (who.email && !who.email->empty()) return *who.email;
  return who.subject;
}

}  // namespace

DateTime venueToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return makeDateTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday));
}

AppUser userFromRow(const db::Row& row) {
  return AppUser{
      .id = row.int64(0),
      .zitadelSubjectId = row.optionalText(1),
      .name = row.text(2),
      .email = row.text(3),
      .requireSetupChecklistOverride = row.optionalBoolean(4),
  };
}

std::optional<std::int64_t> findUserBySubject(db::Transaction& tx, const std::string& subject) {
  auto row = tx.queryOptional("SELECT id FROM app_user WHERE zitadel_subject_id = ?", {subject});
  if (!row) return std::nullopt;
  return row->int64(0);
}

AppUser registerSignIn(db::Transaction& tx, const SignedIn& who) {
  const std::string name = displayName(who);
  const std::string verifiedEmail = who.emailVerified ? who.email.value_or("") : "";
  const std::string select = std::string("SELECT ") + kUserColumns + " FROM app_user WHERE id = ?";

  if (auto id = findUserBySubject(tx, who.subject)) {
    if (verifiedEmail.empty()) {
      tx.execute("UPDATE app_user SET name = ? WHERE id = ?", {name, *id});
    } else {
      tx.execute("UPDATE app_user SET name = ?, email = ?, email_verified = 1 WHERE id = ?",
                 {name, verifiedEmail, *id});
    }
    return userFromRow(tx.queryOne(select, {*id}));
  }
  if (!verifiedEmail.empty()) {
    auto invited = tx.queryOptional(
        "SELECT id FROM app_user WHERE zitadel_subject_id IS NULL AND lower(email) = lower(?)"
        " ORDER BY id LIMIT 1",
        {verifiedEmail});
    if (invited) {
      const std::int64_t id = invited->int64(0);
      tx.execute(
          "UPDATE app_user SET zitadel_subject_id = ?, name = ?, email = ?, email_verified = 1"
          " WHERE id = ?",
          {who.subject, name, verifiedEmail, id});
      return userFromRow(tx.queryOne(select, {id}));
    }
  }
  const std::int64_t id = tx.insert(
      "INSERT INTO app_user (zitadel_subject_id, name, email, email_verified) VALUES (?, ?, ?, ?)"
      " RETURNING id",
      {who.subject, name, verifiedEmail, !verifiedEmail.empty()});
  return userFromRow(tx.queryOne(select, {id}));
}

Access loadAccess(db::Transaction& tx, std::int64_t userId, DateTime day) {
  Access access{.userId = userId};
  const auto rows = tx.query(
      "SELECT r.scope, COALESCE(a.location_id, r.location_id), r.system_key, p.permission"
      " FROM user_role_assignment a"
      " JOIN role r ON r.id = a.role_id"
      " LEFT JOIN role_permission p ON p.role_id = r.id"
      " WHERE a.user_id = ?"
      " AND (a.valid_from IS NULL OR a.valid_from <= ?)"
      " AND (a.valid_until IS NULL OR a.valid_until >= ?)",
      {userId, micros(day), micros(day)});
  for (const db::Row& row : rows) {
    if (row.optionalText(2) == std::string(kSuperadminRoleKey)) access.superadmin = true;
    const auto permission = row.optionalText(3);
    if (row.text(0) == "crossLocation") {
      if (permission) access.crossLocation.insert(*permission);
    } else if (const auto location = row.optionalInt64(1)) {
      auto& keys = access.atLocation[*location];  // an empty set still marks the location
      if (permission) keys.insert(*permission);
    }
  }
  return access;
}

MyAccess toMyAccess(const Access& access) {
  MyAccess out{.superadmin = access.superadmin};
  out.crossLocationPermissions.assign(access.crossLocation.begin(), access.crossLocation.end());
  for (const auto& [locationId, keys] : access.atLocation) {
    out.locationPermissions.push_back(
        LocationPermissionSet{locationId, std::vector<std::string>(keys.begin(), keys.end())});
  }
  return out;
}

bool hasVerifiedEmail(const SignedIn& who, std::string_view email) {
  if (!who.emailVerified || !who.email || who.email->size() != email.size()) return false;
  return std::equal(email.begin(), email.end(), who.email->begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::int64_t effectiveSuperadmins(db::Transaction& tx, DateTime day, std::int64_t except) {
  return tx
      .queryOne(
          "SELECT COUNT(DISTINCT a.user_id) FROM user_role_assignment a"
          " JOIN role r ON r.id = a.role_id"
          " WHERE r.system_key = ? AND a.id <> ?"
          " AND (a.valid_from IS NULL OR a.valid_from <= ?)"
          " AND (a.valid_until IS NULL OR a.valid_until >= ?)",
          {std::string(kSuperadminRoleKey), except, micros(day), micros(day)})
      .int64(0);
}

bool bootstrapSuperadmin(db::Transaction& tx, std::int64_t userId) {
  const std::int64_t roleId =
      tx.queryOne("SELECT id FROM role WHERE system_key = ?", {std::string(kSuperadminRoleKey)})
          .int64(0);
  const auto holders =
      tx.queryOne("SELECT COUNT(*) FROM user_role_assignment WHERE role_id = ?", {roleId});
  if (holders.int64(0) > 0) return false;
  tx.insert("INSERT INTO user_role_assignment (user_id, role_id) VALUES (?, ?) RETURNING id",
            {userId, roleId});
  return true;
}

}  // namespace dzr::server
