#include "dzr/server/calls/change_log.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/visibility.hpp"
#include "dzr/server/store/assignments.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/users.hpp"

namespace dzr::server {

void registerUserMethods(CallService& calls, IdentityAccountRemover removeAccount) {
  using namespace api::appUser;

  calls.read<list>([](CallContext& ctx, const list&) {
    const UserVisibility visibility(ctx);
    std::vector<AppUser> out;
    for (AppUser& user : store::Users(ctx.tx).all()) out.push_back(visibility.shown(user));
    return out;
  });

  // Registers a person before their first sign-in, so that roles can be given at once.
  // Inviting an address again returns the open invitation, or the user who signed in with
  // that address verified; never someone who merely claimed it.
  calls.write<invite>([](CallContext& ctx, const invite& args) {
    if (args.locationId) {
      if (!ctx.access().has("instellingen", *args.locationId)) throw Forbidden();
      if (!store::Locations(ctx.tx).find(*args.locationId)) {
        ctx.notFound(refusal::kLocationNotFound);
      }
    }
    const std::string name = requiredText("Naam", TextKind::name, args.name, refusal::kEmptyName);
    const std::string email = trimmed(args.email);
    checkText("E-mailadres", TextKind::name, email);
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() ||
        email.find_first_of(" \t") != std::string::npos) {
      throw AppError("Vul een geldig e-mailadres in.");
    }
    store::Users users(ctx.tx);
    if (auto known = users.invitedOrVerified(email)) {
      return UserVisibility(ctx).shown(std::move(*known));
    }
    const std::int64_t id = users.invite(name, email);
    logChange(ctx, Change{.locationId = args.locationId,
                          .entityType = kUserEntity,
                          .entityId = id,
                          .summary = "Uitgenodigd: " + name});
    return *users.find(id);
  });

  // Needs the settings right at a location where the user holds a role, or everywhere.
  calls.write<setRequireSetupChecklistOverride>([](CallContext& ctx,
                                                   const setRequireSetupChecklistOverride& args) {
    const UserVisibility visibility(ctx);
    if (!visibility.holdsRoleNear(args.userId)) throw Forbidden();
    store::Users users(ctx.tx);
    const auto before = users.find(args.userId);
    if (!before) ctx.notFound(refusal::kUserNotFound);
    users.setChecklistOverride(args.userId, args.override);
    const AppUser after = *users.find(args.userId);
    logChange(ctx,
              Change{.locationId = std::nullopt,
                     .entityType = kUserEntity,
                     .entityId = args.userId,
                     .summary = "Zetchecklist voor " + after.name + ": " +
                                checklistOverrideText(before->requireSetupChecklistOverride) +
                                " → " + checklistOverrideText(after.requireSetupChecklistOverride),
                     .field = "requireSetupChecklistOverride",
                     .before = wireText(before->requireSetupChecklistOverride),
                     .after = wireText(after.requireSetupChecklistOverride)});
    return visibility.shown(after);
  });

  // Removes the user with their assignments and, when asked, their account at the identity
  // provider. The provider is called between two transactions, never inside one: first the
  // checks, then the provider (when it fails nothing is deleted), then the row. Should the
  // last step fail, the same call again finishes the job (a missing account counts as
  // deleted).
  calls.staged<delete_>([removeAccount](CallStages& stages, const delete_& args) {
    const auto mayDelete = [&](CallContext& ctx) {
      if (store::Assignments(ctx.tx).holdsSuperadmin(args.userId) && !ctx.access().superadmin) {
        throw Forbidden();
      }
    };
    const auto subject = stages.read([&](CallContext& ctx) {
      const auto user = store::Users(ctx.tx).find(args.userId);
      if (!user) ctx.notFound(refusal::kUserNotFound);
      if (args.userId == ctx.userId()) throw AppError("Je kunt jezelf niet verwijderen.");
      mayDelete(ctx);
      if (args.alsoDeleteZitadelAccount && !removeAccount) {
        throw AppError(
            "Deze server kan geen Zitadel-accounts verwijderen; er is niets verwijderd.");
      }
      return user->zitadelSubjectId;
    });
    if (args.alsoDeleteZitadelAccount && subject) removeAccount(*subject);
    stages.write([&](CallContext& ctx) {
      mayDelete(ctx);
      const auto user = store::Users(ctx.tx).find(args.userId);
      store::Users(ctx.tx).remove(args.userId);
      if (user) {  // not when an earlier call removed them already
        logChange(ctx, Change{.locationId = std::nullopt,
                              .entityType = kUserEntity,
                              .entityId = args.userId,
                              .summary = "Gebruiker verwijderd: " + user->name});
      }
      ctx.changed(std::nullopt);
      ctx.accessChanged(args.userId);
    });
  });
}

}  // namespace dzr::server
