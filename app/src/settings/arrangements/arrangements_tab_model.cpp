/*
 * Keeps the rules list in step with the server and gives QML the calls to change it. The
 * constructor starts a load, whose answer fills rules_ in the order received. Each change goes to
 * the server first, and rules_ follows only in the success callback, with the record the server
 * returned or the id that was deleted. A failed change goes to app::announceActionFailure and
 * leaves the list as it was.
 */
#include "settings/arrangements/arrangements_tab_model.hpp"

#include <QVariantMap>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/arrangements/arrangements_rules.hpp"

namespace dzr::settings {
namespace {

client::Client& theClient() {
  return app::AppGlobals::current().client();
}

/// The role a changed category names.
constexpr app::RoleOf<ArrangementRule> kCategory{"category"};

}  // namespace

// A record without an id shows ruleId 0. The category role holds the key, not the label, so a card
// can be matched with the entries of categories().
ArrangementsTabModel::ArrangementsTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de arrangementen"), parent),
      rules_({
          {"ruleId",
           [](const ArrangementRule& r) { return QVariant::fromValue<qint64>(r.id.value_or(0)); }},
          {"articleText",
           [](const ArrangementRule& r) { return QString::fromStdString(r.articleText); }},
          {kCategory, [](const ArrangementRule& r) { return categoryKey(r.category); }},
      }) {
  // A virtual call inside a constructor runs this class's own reload(), not an override in a
  // derived class.
  reload();
}

void ArrangementsTabModel::reload() {
  runLoad(commitWith(theClient().arrangementRule.list(),
                     [this](std::vector<ArrangementRule> rules) {
                       // No sorting here: the server's order stands until saveRule() adds a rule.
                       rules_.replaceInOrder(std::move(rules));
                     }),
          false);
}

QVariantList ArrangementsTabModel::categories() {
  QVariantList out;
  for (const CategoryChoice& choice : categoryChoices()) {
    // The label is read as UTF-8, since fromLatin1 would turn each byte of a multi-byte character
    // into a character of its own. The key must therefore stay plain ASCII.
    out.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(choice.key)},
                           {QStringLiteral("label"), QString::fromUtf8(choice.label)}});
  }
  return out;
}

void ArrangementsTabModel::setCategory(qint64 ruleId, const QString& category) {
  const auto chosen = categoryFromKey(category);
  // An unknown key, or a rule no longer in the list, ends here without a request.
  if (!chosen || !rules_.find(ruleId)) return;
  // The card takes the category from the server's answer, not from the chip, and the patch names
  // only the category role as changed.
  client::whenDone(
      theClient().arrangementRule.setCategory(ruleId, *chosen), this,
      [this](ArrangementRule rule) { rules_.patchById(std::move(rule), {kCategory}); },
      app::announceActionFailure);
}

void ArrangementsTabModel::deleteRule(qint64 ruleId) {
  client::whenDone(
      theClient().arrangementRule.delete_(ruleId), this,
      [this, ruleId] { rules_.removeById(ruleId); }, app::announceActionFailure);
}

ArrangementRuleDraft* ArrangementsTabModel::newRule() {
  // Each call makes a new draft, so nothing typed in an earlier dialog comes back.
  return app::handedToQml(new ArrangementRuleDraft());
}

void ArrangementsTabModel::saveRule(ArrangementRuleDraft* draft) {
  if (!draft) return;
  const auto rule = draft->result();
  // A draft without a result sends nothing, and the caller gets no sign of it.
  if (!rule) return;
  client::whenDone(
      theClient().arrangementRule.create(rule->articleText, rule->category), this,
      [this](ArrangementRule created) {
        // Works on a copy and sorts the whole list, not just the new rule. With "Soep", "Lunch"
        // from the server, adding "Borrel" gives "Borrel", "Lunch", "Soep", so the server's order
        // is gone until the next reload().
        std::vector<ArrangementRule> rules = rules_.records();
        rules.push_back(std::move(created));
        sortByArticleText(rules);
        rules_.replaceInOrder(std::move(rules));
      },
      app::announceActionFailure);
}

}  // namespace dzr::settings
