#include <chrono>
#include <set>

#include "app/src/calls/methods.hpp"
#include "app/src/schema.hpp"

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

bool inForceOn(const UserRoleAssignment& assignment, DateTime day) {
  return (!assignment.validFrom || *assignment.validFrom <= day) &&
         (!assignment.validUntil || *assignment.validUntil >= day);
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

// Assignments the caller may see: those of the superadmin role only for the superadmin;
// without rights everywhere, only those at the caller's locations and of cross-location roles.
std::vector<UserRoleAssignment> assignmentsWhere(CallContext& ctx, const std::string& condition,
                                                 const db::Params& params = {}) {
  const bool everywhere = ctx.seesEverywhere();
  const std::set<std::int64_t> locations = ctx.locationsWithRule();
  std::vector<UserRoleAssignment> out;
  for (const db::Row& row :
       ctx.tx.query(std::string("SELECT ") + kAssignmentColumns +
                        ", COALESCE(a.location_id, r.location_id), r.system_key"
                        " FROM user_role_assignment a JOIN role r ON r.id = a.role_id" +
                        condition + " ORDER BY a.id",
                    params)) {
    if (row.optionalText(7) == std::string(kSuperadminRoleKey) && !ctx.access().superadmin) {
      continue;
    }
    const auto locationId = row.optionalInt64(6);
    if (!everywhere && locationId && !locations.contains(*locationId)) continue;
    out.push_back(assignmentFromRow(row));
  }
  return out;
}

// Who the caller may see in full. Without rights everywhere: themselves, users with no role yet
// (invited or just signed in, for any administrator to take on), and users holding a role at
// one of the caller's locations or a cross-location role. Of anyone else only the name shows.
class UserVisibility {
 public:
  explicit UserVisibility(CallContext& ctx)
      : everywhere_(ctx.seesEverywhere()), self_(ctx.userId()) {
    if (everywhere_) return;
    const std::set<std::int64_t> locations = ctx.locationsWithRule();
    for (const db::Row& row : ctx.tx.query(
             "SELECT a.user_id, COALESCE(a.location_id, r.location_id), r.scope,"
             " r.system_key FROM user_role_assignment a JOIN role r ON r.id = a.role_id")) {
      const std::int64_t userId = row.int64(0);
      withRole_.insert(userId);
      const bool superadmin = row.optionalText(3) == std::string(kSuperadminRoleKey);
      const auto locationId = row.optionalInt64(1);
      if ((row.text(2) == "crossLocation" && !superadmin) ||
          (locationId && locations.contains(*locationId))) {
        near_.insert(userId);
      }
    }
  }

  bool full(std::int64_t userId) const {
    return everywhere_ || userId == self_ || !withRole_.contains(userId) || near_.contains(userId);
  }
  /// Whether the user holds a role where the caller holds the method's rights.
  bool holdsRoleNear(std::int64_t userId) const { return everywhere_ || near_.contains(userId); }

  // Whether someone signed in stays visible (an empty subject), so that nobody reads "not
  // signed in yet" into a withheld one.
  AppUser shown(AppUser user) const {
    if (!full(*user.id)) {
      user.email.clear();
      if (user.zitadelSubjectId) user.zitadelSubjectId = std::string();
    }
    return user;
  }

 private:
  bool everywhere_;
  std::int64_t self_;
  std::set<std::int64_t> withRole_;
  std::set<std::int64_t> near_;
};

std::optional<AppUser> findUser(db::Transaction& tx, std::int64_t userId) {
  auto row = tx.queryOptional(std::string("SELECT ") + kUserColumns + " FROM app_user WHERE id = ?",
                              {userId});
  if (!row) return std::nullopt;
  return userFromRow(*row);
}

bool holdsSuperadmin(db::Transaction& tx, std::int64_t userId) {
  return tx
      .queryOptional(
          "SELECT a.id FROM user_role_assignment a JOIN role r ON r.id = a.role_id"
          " WHERE a.user_id = ? AND r.system_key = ?",
          {userId, std::string(kSuperadminRoleKey)})
      .has_value();
}

void assignmentChanged(CallContext& ctx, std::optional<std::int64_t> locationId,
                       std::int64_t userId) {
  if (locationId) {
    ctx.changed(*locationId);
  } else {
    ctx.changedEverywhere();
  }
  ctx.accessChanged(userId);
}

}  // namespace

void registerUserMethods(CallService& calls, IdentityAccountRemover removeAccount) {
  {
    using namespace api::userRoleAssignment;

    calls.read<all>([](CallContext& ctx, const all&) { return assignmentsWhere(ctx, ""); });

    // Assignments at the location, and those of cross-location roles.
    calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
      authorizedLocation(ctx, args.locationId);
      return assignmentsWhere(
          ctx, " WHERE COALESCE(a.location_id, r.location_id) = ? OR r.scope = 'crossLocation'",
          {args.locationId});
    });

    calls.write<assign>([](CallContext& ctx, const assign& args) {
      const Role role = authorizedRole(ctx, args.roleId);
      if (!findUser(ctx.tx, args.userId)) throw AppError("Gebruiker niet gevonden.");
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
      assignmentChanged(ctx, locationId, args.userId);
      return assignmentFromRow(ctx.tx.queryOne(std::string("SELECT ") + kAssignmentColumns +
                                                   " FROM user_role_assignment a WHERE a.id = ?",
                                               {id}));
    });

    calls.write<revoke>([](CallContext& ctx, const revoke& args) {
      const auto row = ctx.tx.queryOptional(std::string("SELECT ") + kAssignmentColumns +
                                                " FROM user_role_assignment a WHERE a.id = ?",
                                            {args.assignmentId});
      if (!row) ctx.notFound("Roltoewijzing niet gevonden.");
      const UserRoleAssignment assignment = assignmentFromRow(*row);
      const Role role = authorizedRole(ctx, assignment.roleId);
      // Only assignments in force count: an expired or future one keeps nobody in charge.
      const DateTime today = venueToday();
      if (isSuperadminRole(ctx.tx, *role.id) && inForceOn(assignment, today) &&
          effectiveSuperadmins(ctx.tx, today, args.assignmentId) == 0) {
        throw AppError("De laatste superadmin kan niet worden ingetrokken.");
      }
      ctx.tx.execute("DELETE FROM user_role_assignment WHERE id = ?", {args.assignmentId});
      assignmentChanged(ctx, assignment.locationId ? assignment.locationId : role.locationId,
                        assignment.userId);
    });
  }

  {
    using namespace api::appUser;

    calls.read<list>([](CallContext& ctx, const list&) {
      const UserVisibility visibility(ctx);
      std::vector<AppUser> out;
      for (const db::Row& row : ctx.tx.query(std::string("SELECT ") + kUserColumns +
                                             " FROM app_user ORDER BY lower(name), id")) {
        out.push_back(visibility.shown(userFromRow(row)));
      }
      return out;
    });

    // Registers a person before their first sign-in, so that roles can be given at once.
    // Inviting an address again returns the open invitation, or the user who signed in with
    // that address verified; never someone who merely claimed it.
    calls.write<invite>([](CallContext& ctx, const invite& args) {
      if (args.locationId) {
        if (!ctx.access().has("instellingen", *args.locationId)) throw Forbidden();
        if (!ctx.tx.queryOptional("SELECT id FROM location WHERE id = ?", {*args.locationId})) {
          ctx.notFound("Locatie niet gevonden.");
        }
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
                  " FROM app_user WHERE lower(email) = lower(?)"
                  " AND (zitadel_subject_id IS NULL OR email_verified = 1) ORDER BY id LIMIT 1",
              {email})) {
        return UserVisibility(ctx).shown(userFromRow(*known));
      }
      const std::int64_t id = ctx.tx.insert(
          "INSERT INTO app_user (name, email) VALUES (?, ?) RETURNING id", {name, email});
      return *findUser(ctx.tx, id);
    });

    // Needs the settings right at a location where the user holds a role, or everywhere.
    calls.write<setRequireSetupChecklistOverride>(
        [](CallContext& ctx, const setRequireSetupChecklistOverride& args) {
          const UserVisibility visibility(ctx);
          if (!visibility.holdsRoleNear(args.userId)) throw Forbidden();
          if (!findUser(ctx.tx, args.userId)) ctx.notFound("Gebruiker niet gevonden.");
          ctx.tx.execute("UPDATE app_user SET require_setup_checklist_override = ? WHERE id = ?",
                         {args.override, args.userId});
          return visibility.shown(*findUser(ctx.tx, args.userId));
        });

    // Removes the user with their assignments and, when asked, their account at the identity
    // provider. The provider is called between two transactions, never inside one: first the
    // checks, then the provider (when it fails nothing is deleted), then the row. Should the
    // last step fail, the same call again finishes the job (a missing account counts as
    // deleted).
    calls.staged<delete_>([removeAccount](CallStages& stages, const delete_& args) {
      const auto subject = stages.read([&](CallContext& ctx) {
        const auto user = findUser(ctx.tx, args.userId);
        if (!user) ctx.notFound("Gebruiker niet gevonden.");
        if (args.userId == ctx.userId()) throw AppError("Je kunt jezelf niet verwijderen.");
        if (holdsSuperadmin(ctx.tx, args.userId) && !ctx.access().superadmin) throw Forbidden();
        if (args.alsoDeleteZitadelAccount && !removeAccount) {
          throw AppError(
              "Deze server kan geen Zitadel-accounts verwijderen; er is niets verwijderd.");
        }
        return user->zitadelSubjectId;
      });
      if (args.alsoDeleteZitadelAccount && subject) removeAccount(*subject);
      stages.write([&](CallContext& ctx) {
        if (holdsSuperadmin(ctx.tx, args.userId) && !ctx.access().superadmin) throw Forbidden();
        ctx.tx.execute("DELETE FROM user_role_assignment WHERE user_id = ?", {args.userId});
        ctx.tx.execute("DELETE FROM app_user WHERE id = ?", {args.userId});
        ctx.changedEverywhere();
        ctx.accessChanged(args.userId);
      });
    });
  }
}

}  // namespace dzr::server
