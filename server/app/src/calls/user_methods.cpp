#include <chrono>

#include "app/src/calls/methods.hpp"

namespace dzr::server {

namespace {

constexpr const char* kAssignmentColumns =
    "a.id, a.user_id, a.role_id, a.location_id, a.valid_from, a.valid_until";

std::optional<DateTime> optionalDateTime(const db::Row& row, std::size_t column) {
  if (auto micros = row.optionalInt64(column)) return DateTime{std::chrono::microseconds{*micros}};
  return std::nullopt;
}

std::optional<std::int64_t> micros(const std::optional<DateTime>& value) {
  if (!value) return std::nullopt;
  return value->time_since_epoch().count();
}

// A calendar day travels as midnight UTC; whatever time came with it is dropped.
std::optional<DateTime> calendarDay(const std::optional<DateTime>& value) {
  if (!value) return std::nullopt;
  return std::chrono::floor<std::chrono::days>(*value);
}

UserRoleAssignment assignmentFromRow(const db::Row& row) {
  return UserRoleAssignment{
      .id = row.int64(0),
      .userId = row.int64(1),
      .roleId = row.int64(2),
      .locationId = row.optionalInt64(3),
      .validFrom = optionalDateTime(row, 4),
      .validUntil = optionalDateTime(row, 5),
  };
}

std::vector<UserRoleAssignment> assignmentsWhere(db::Transaction& tx, const std::string& condition,
                                                 const db::Params& params = {}) {
  std::vector<UserRoleAssignment> out;
  for (const db::Row& row :
       tx.query(std::string("SELECT ") + kAssignmentColumns +
                    " FROM user_role_assignment a JOIN role r ON r.id = a.role_id" + condition +
                    " ORDER BY a.id",
                params)) {
    out.push_back(assignmentFromRow(row));
  }
  return out;
}

AppUser loadUser(db::Transaction& tx, std::int64_t userId) {
  auto row = tx.queryOptional(std::string("SELECT ") + kUserColumns + " FROM app_user WHERE id = ?",
                              {userId});
  if (!row) throw AppError("Gebruiker niet gevonden.");
  return userFromRow(*row);
}

bool holdsSuperadmin(db::Transaction& tx, std::int64_t userId) {
  return tx
      .queryOptional(
          "SELECT a.id FROM user_role_assignment a JOIN role r ON r.id = a.role_id"
          " WHERE a.user_id = ? AND r.system_key = 'superadmin'",
          {userId})
      .has_value();
}

}  // namespace

void registerUserMethods(CallService& calls, IdentityAccountRemover removeAccount) {
  {
    using namespace api::userRoleAssignment;

    calls.read<all>([](CallContext& ctx, const all&) { return assignmentsWhere(ctx.tx, ""); });

    // Assignments at the location, and those of cross-location roles.
    calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
      loadLocation(ctx.tx, args.locationId);
      ctx.authorizeAt(args.locationId);
      return assignmentsWhere(
          ctx.tx, " WHERE COALESCE(a.location_id, r.location_id) = ? OR r.scope = 'crossLocation'",
          {args.locationId});
    });

    calls.write<assign>([](CallContext& ctx, const assign& args) {
      const Role role = loadRole(ctx.tx, args.roleId);
      authorizeForRole(ctx, role);
      loadUser(ctx.tx, args.userId);
      std::optional<std::int64_t> locationId;
      if (role.scope == RoleScope::location) {
        locationId = args.locationId ? args.locationId : role.locationId;
        if (locationId != role.locationId) {
          throw AppError("Deze rol hoort bij een andere locatie.");
        }
      } else if (args.locationId) {
        throw AppError("Een locatie-overstijgende rol geldt op alle locaties.");
      }
      const auto from = calendarDay(args.validFrom);
      const auto until = calendarDay(args.validUntil);
      if (from && until && *from > *until) {
        throw AppError("De begindatum ligt na de einddatum.");
      }
      const std::int64_t id = ctx.tx.insert(
          "INSERT INTO user_role_assignment (user_id, role_id, location_id, valid_from,"
          " valid_until) VALUES (?, ?, ?, ?, ?) RETURNING id",
          {args.userId, args.roleId, locationId, micros(from), micros(until)});
      if (locationId) {
        ctx.changed(*locationId);
      } else {
        ctx.changedEverywhere();
      }
      return assignmentsWhere(ctx.tx, " WHERE a.id = ?", {id}).front();
    });

    calls.write<revoke>([](CallContext& ctx, const revoke& args) {
      const auto found = assignmentsWhere(ctx.tx, " WHERE a.id = ?", {args.assignmentId});
      if (found.empty()) throw AppError("Roltoewijzing niet gevonden.");
      const UserRoleAssignment& assignment = found.front();
      const Role role = loadRole(ctx.tx, assignment.roleId);
      authorizeForRole(ctx, role);
      if (isSuperadminRole(ctx.tx, role.id.value())) {
        const auto holders = ctx.tx.queryOne(
            "SELECT COUNT(*) FROM user_role_assignment WHERE role_id = ?", {*role.id});
        if (holders.int64(0) <= 1) {
          throw AppError("De laatste superadmin kan niet worden ingetrokken.");
        }
      }
      ctx.tx.execute("DELETE FROM user_role_assignment WHERE id = ?", {args.assignmentId});
      const auto locationId = assignment.locationId ? assignment.locationId : role.locationId;
      if (locationId) {
        ctx.changed(*locationId);
      } else {
        ctx.changedEverywhere();
      }
    });
  }

  {
    using namespace api::appUser;

    calls.read<list>([](CallContext& ctx, const list&) {
      std::vector<AppUser> out;
      for (const db::Row& row : ctx.tx.query(std::string("SELECT ") + kUserColumns +
                                             " FROM app_user ORDER BY lower(name), id")) {
        out.push_back(userFromRow(row));
      }
      return out;
    });

    // Registers a person before their first sign-in, so that roles can be given at once.
    // Inviting an e-mail address that is already known returns that user.
    calls.write<invite>([](CallContext& ctx, const invite& args) {
      if (args.locationId) {
        loadLocation(ctx.tx, *args.locationId);
        if (!ctx.access().has("instellingen", *args.locationId)) throw Forbidden();
      }
      const std::string name = trimmed(args.name);
      const std::string email = trimmed(args.email);
      if (name.empty()) throw AppError("Vul een naam in.");
      const auto at = email.find('@');
      if (at == std::string::npos || at == 0 || at + 1 == email.size() ||
          email.find_first_of(" \t") != std::string::npos) {
        throw AppError("Vul een geldig e-mailadres in.");
      }
      if (auto known = ctx.tx.queryOptional(
              std::string("SELECT ") + kUserColumns +
                  " FROM app_user WHERE lower(email) = lower(?) ORDER BY id LIMIT 1",
              {email})) {
        return userFromRow(*known);
      }
      const std::int64_t id = ctx.tx.insert(
          "INSERT INTO app_user (name, email) VALUES (?, ?) RETURNING id", {name, email});
      return loadUser(ctx.tx, id);
    });

    calls.write<setRequireSetupChecklistOverride>(
        [](CallContext& ctx, const setRequireSetupChecklistOverride& args) {
          loadUser(ctx.tx, args.userId);
          ctx.tx.execute("UPDATE app_user SET require_setup_checklist_override = ? WHERE id = ?",
                         {args.override, args.userId});
          return loadUser(ctx.tx, args.userId);
        });

    // Removes the user with their assignments (and, when asked, their account at the identity
    // provider, before anything is committed: if that fails nothing is deleted).
    calls.write<delete_>([removeAccount](CallContext& ctx, const delete_& args) {
      const AppUser user = loadUser(ctx.tx, args.userId);
      if (args.userId == ctx.userId()) throw AppError("Je kunt jezelf niet verwijderen.");
      if (holdsSuperadmin(ctx.tx, args.userId) && !ctx.access().superadmin) throw Forbidden();
      if (args.alsoDeleteZitadelAccount && !removeAccount) {
        throw AppError(
            "Deze server kan geen Zitadel-accounts verwijderen; er is niets verwijderd.");
      }
      ctx.tx.execute("DELETE FROM user_role_assignment WHERE user_id = ?", {args.userId});
      ctx.tx.execute("DELETE FROM app_user WHERE id = ?", {args.userId});
      if (args.alsoDeleteZitadelAccount && user.zitadelSubjectId) {
        removeAccount(*user.zitadelSubjectId);
      }
      ctx.changedEverywhere();
    });
  }
}

}  // namespace dzr::server
