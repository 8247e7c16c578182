/*
 * Lists organizations, creates them and changes their standing materials note. The writes pass
 * their text through the shared text checks, store it in the call's transaction, report the change
 * and answer with the record as read back from the store.
 */
#include "dzr/server/calls/administration.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/organizations.hpp"

namespace dzr::server {

namespace {

// A blank note is no agreement: stored as absent.
std::optional<std::string> noteOrNone(const std::optional<std::string>& note) {
  return optionalText("Vaste materialen", TextKind::multiLineText, note);
}

}  // namespace

// Organisations apply at every location: changes reload every location's screens.
void registerOrganizationMethods(CallService& calls) {
  using namespace api::organization;

  calls.read<list>(
      [](CallContext& ctx, const list&) { return store::Organizations(ctx.tx).all(); });

  calls.write<create>([](CallContext& ctx, const create& args) {
    const std::string debtorNumber = requiredText("Debiteurnummer", TextKind::name,
                                                  args.debtorNumber, refusal::kEmptyDebtorNumber);
    const std::string name = requiredText("Naam", TextKind::name, args.name, refusal::kEmptyName);
    store::Organizations organizations(ctx.tx);
    // Checked up front to give a specific refusal. Two simultaneous calls can both pass here; for
    // a violation of the unique index, forUniqueViolation picks the same text.
    if (organizations.debtorNumberTaken(debtorNumber)) {
      throw AppError(refusal::kDebtorNumberExists);
    }
    const std::int64_t id =
        organizations.create(debtorNumber, name, noteOrNone(args.standingMaterialsNote));
    // No location is named, which stands for all of them.
    ctx.changed(std::nullopt);
    return *organizations.find(id);
  });

  calls.write<setStandingMaterialsNote>([](CallContext& ctx, const setStandingMaterialsNote& args) {
    store::Organizations organizations(ctx.tx);
    // Without this check an unknown id would reach the update, and the dereference in the return
    // would have no record behind it.
    if (!organizations.find(args.organizationId)) {
      throw AppError(refusal::kOrganizationNotFound);
    }
    // A blank note clears the stored one, since noteOrNone turns it into an absent value.
    organizations.setStandingMaterialsNote(args.organizationId,
                                           noteOrNone(args.standingMaterialsNote));
    ctx.changed(std::nullopt);
    return *organizations.find(args.organizationId);
  });
}

}  // namespace dzr::server
