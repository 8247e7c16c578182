/*
 * Answers the calls that list, create, recategorise and delete arrangement rules, each of which
 * pairs an article text with a category. Every write looks in the store first and throws before it
 * changes anything if the rule is unknown or the pair is taken. A write that goes through reports
 * its change without a location.
 */
#include "dzr/server/calls/administration.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/arrangement_rules.hpp"

namespace dzr::server {

namespace {

ArrangementRule existingRule(store::ArrangementRules& rules, std::int64_t id) {
  auto rule = rules.find(id);
  if (!rule) throw AppError(refusal::kArrangementRuleNotFound);
  return std::move(*rule);
}

}  // namespace

// Arrangement rules apply at every location: changes reload every location's screens.
void registerArrangementRuleMethods(CallService& calls) {
  using namespace api::arrangementRule;

  calls.read<list>(
      [](CallContext& ctx, const list&) { return store::ArrangementRules(ctx.tx).all(); });

  calls.write<create>([](CallContext& ctx, const create& args) {
    // Matched exactly against the kitchen list's article texts, so only the ends are trimmed.
    const std::string articleText =
        requiredText("Artikel-tekst", TextKind::text, args.articleText, refusal::kEmptyArticleText);
    store::ArrangementRules rules(ctx.tx);
    if (rules.idOf(articleText, args.category)) throw AppError(refusal::kArrangementRuleExists);
    const std::int64_t id = rules.create(articleText, args.category);
    ctx.changed(std::nullopt);
    return existingRule(rules, id);
  });

  calls.write<setCategory>([](CallContext& ctx, const setCategory& args) {
    store::ArrangementRules rules(ctx.tx);
    const ArrangementRule rule = existingRule(rules, args.ruleId);
    // The category it already has is answered at once, with nothing written or reported. Without
    // this step the check below would find the rule itself and refuse the call.
    if (rule.category == args.category) return rule;
    if (rules.idOf(rule.articleText, args.category)) {
      throw AppError(refusal::kArrangementRuleExists);
    }
    rules.setCategory(args.ruleId, args.category);
    ctx.changed(std::nullopt);
    return existingRule(rules, args.ruleId);
  });

  calls.write<delete_>([](CallContext& ctx, const delete_& args) {
    store::ArrangementRules rules(ctx.tx);
    // Called only for its throw: an unknown id is refused before anything is removed or reported.
    existingRule(rules, args.ruleId);
    rules.remove(args.ruleId);
    ctx.changed(std::nullopt);
  });
}

}  // namespace dzr::server
