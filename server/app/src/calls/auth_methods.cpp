#include "app/src/calls/methods.hpp"

namespace dzr::server {

void registerAuthMethods(CallService& calls) {
  calls.write<api::auth::loginWithZitadelToken>(
      [&calls](CallContext& ctx, const api::auth::loginWithZitadelToken& args) {
        // The token in the arguments is the one that counts; it must be valid and name the
        // same person as the bearer token.
        const SignedIn who = calls.verify(args.idToken);
        if (who.subject != ctx.who.subject) {
          throw Unauthenticated("the ID token names another user than the bearer token");
        }
        return registerSignIn(ctx.tx, who);
      });

  calls.read<api::auth::myAccess>(
      [](CallContext& ctx, const api::auth::myAccess&) { return toMyAccess(ctx.access()); });

  calls.write<api::auth::bootstrapSuperadmin>(
      [](CallContext& ctx, const api::auth::bootstrapSuperadmin&) {
        if (!bootstrapSuperadmin(ctx.tx, ctx.userId())) throw AppError("Er is al een superadmin.");
      });
}

}  // namespace dzr::server
