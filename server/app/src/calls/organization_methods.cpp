#include "dzr/server/calls/administration.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/organizations.hpp"

namespace dzr::server {

namespace {

// A blank note is no agreement: stored as absent.
std::optional<std::string> noteOrNone(const std::optional<std::string>& note) {
  if (!note) return std::nullopt;
  std::string text = trimmed(*note);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// Organisations apply at every location: changes reload every location's screens.
void registerOrganizationMethods(CallService& calls) {
  using namespace api::organization;

  calls.read<list>(
      [](CallContext& ctx, const list&) { return store::Organizations(ctx.tx).all(); });

  calls.write<create>([](CallContext& ctx, const create& args) {
    const std::string debtorNumber = trimmed(args.debtorNumber);
    const std::string name = trimmed(args.name);
    if (debtorNumber.empty()) throw AppError(refusal::kEmptyDebtorNumber);
    if (name.empty()) throw AppError(refusal::kEmptyName);
    store::Organizations organizations(ctx.tx);
    if (organizations.debtorNumberTaken(debtorNumber)) {
      throw AppError(refusal::kDebtorNumberExists);
    }
    const std::int64_t id =
        organizations.create(debtorNumber, name, noteOrNone(args.standingMaterialsNote));
    ctx.changed(std::nullopt);
    return *organizations.find(id);
  });

  calls.write<setStandingMaterialsNote>([](CallContext& ctx, const setStandingMaterialsNote& args) {
    store::Organizations organizations(ctx.tx);
    if (!organizations.find(args.organizationId)) {
      throw AppError(refusal::kOrganizationNotFound);
    }
    organizations.setStandingMaterialsNote(args.organizationId,
                                           noteOrNone(args.standingMaterialsNote));
    ctx.changed(std::nullopt);
    return *organizations.find(args.organizationId);
  });
}

}  // namespace dzr::server
