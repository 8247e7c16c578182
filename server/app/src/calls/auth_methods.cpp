#include "dzr/server/calls/methods.hpp"

namespace dzr::server {

void registerAuthMethods(CallService& calls, std::optional<std::string> bootstrapEmail) {
  // The token in the arguments is the one that counts; it must be valid and name the same
  // person as the bearer token. It is checked before the transaction: checking may have to
  // ask the identity provider.
  calls.staged<api::auth::loginWithZitadelToken>(
      [&calls](CallStages& stages, const api::auth::loginWithZitadelToken& args) {
        const SignedIn who = calls.verify(args.idToken);
        if (who.subject != stages.who().subject) {
          throw Unauthenticated("the ID token names another user than the bearer token");
        }
        return stages.write([&](CallContext& ctx) { return registerSignIn(ctx.tx, who); });
      });

  calls.rightsRead<api::auth::myAccess>(
      [](CallContext& ctx, const api::auth::myAccess&) { return toMyAccess(ctx.access()); });

  // With a bootstrap address set, only its verified holder can become the first superadmin;
  // without one, whoever asks first.
  calls.write<api::auth::bootstrapSuperadmin>(
      [bootstrapEmail](CallContext& ctx, const api::auth::bootstrapSuperadmin&) {
        if (bootstrapEmail && !hasVerifiedEmail(ctx.who, *bootstrapEmail)) throw Forbidden();
        if (!bootstrapSuperadmin(ctx.tx, ctx.userId())) throw AppError("Er is al een superadmin.");
        ctx.accessChanged(ctx.userId());
      });
}

}  // namespace dzr::server
