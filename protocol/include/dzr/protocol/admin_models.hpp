#pragma once
// Users, roles, assignments, quick links, organisations and import results.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/codec.hpp"

namespace dzr {

DZR_ENUM(RoleScope, location, crossLocation)

struct AppUser {
  // Left out of the JSON while empty, and read back as empty when missing or null.
  std::optional<std::int64_t> id;
  std::optional<std::string> zitadelSubjectId;  // absent until the user first signs in
  std::string name;
  std::string email;
  std::optional<bool> requireSetupChecklistOverride;
};
DZR_MODEL(AppUser, id, zitadelSubjectId, name, email, requireSetupChecklistOverride)

struct Role {
  std::optional<std::int64_t> id;
  std::string name;
  // The default serves only structs built in code; JSON without a scope is refused.
  RoleScope scope = RoleScope::location;
  std::optional<std::int64_t> locationId;  // only for scope location
  std::vector<std::string> permissions;
  bool isSystemRole = false;
  bool isHidden = false;
  std::optional<bool> requireSetupChecklistOverride;
};
DZR_MODEL(Role, id, name, scope, locationId, permissions, isSystemRole, isHidden,
          requireSetupChecklistOverride)

/// A role given to a user; validFrom and validUntil are calendar days, both inclusive.
struct UserRoleAssignment {
  std::optional<std::int64_t> id;
  std::int64_t userId = 0;
  std::int64_t roleId = 0;
  std::optional<std::int64_t> locationId;
  std::optional<DateTime> validFrom;
  // With both days inclusive, equal dates in validFrom and validUntil cover one day.
  std::optional<DateTime> validUntil;
};
DZR_MODEL(UserRoleAssignment, id, userId, roleId, locationId, validFrom, validUntil)

struct QuickLink {
  std::optional<std::int64_t> id;
  std::string label;
  std::string url;
  std::optional<std::int64_t> userId;  // set for a personal link
  std::int64_t sortOrder = 0;
  std::optional<std::string> groupLabel;
};
DZR_MODEL(QuickLink, id, label, url, userId, sortOrder, groupLabel)

struct QuickLinkRole {
  std::optional<std::int64_t> id;
  std::int64_t quickLinkId = 0;
  std::int64_t roleId = 0;
};
DZR_MODEL(QuickLinkRole, id, quickLinkId, roleId)

struct Organization {
  std::optional<std::int64_t> id;
  std::string debtorNumber;
  std::string name;
  std::optional<std::string> standingMaterialsNote;
};
DZR_MODEL(Organization, id, debtorNumber, name, standingMaterialsNote)

struct ImportResult {
  std::int64_t created = 0;
  std::int64_t updated = 0;
  std::int64_t cancelled = 0;
  std::vector<std::string> errors;
  std::int64_t importRunId = 0;
};
DZR_MODEL(ImportResult, created, updated, cancelled, errors, importRunId)

/// One import of a list at a location, with the counts its answer gave.
struct ImportRun {
  std::int64_t id = 0;
  std::string kind;  // "draaiboek", "keukenlijst", "hulpmiddelenlijst"
  DateTime importedAt;
  std::optional<std::int64_t> userId;
  std::string userName;
  std::int64_t created = 0;
  std::int64_t updated = 0;
  std::int64_t cancelled = 0;
};
DZR_MODEL(ImportRun, id, kind, importedAt, userId, userName, created, updated, cancelled)

}  // namespace dzr
