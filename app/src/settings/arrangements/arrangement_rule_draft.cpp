/*
 * Keeps the new-arrangement dialog's text and category, signals only real changes, and turns them
 * into a rule once the text is not blank.
 */
#include "settings/arrangements/arrangement_rule_draft.hpp"

#include <string>

#include "common/entered_text.hpp"
#include "settings/arrangements/arrangements_rules.hpp"

namespace dzr::settings {

QString ArrangementRuleDraft::category() const {
  return categoryKey(category_);
}

void ArrangementRuleDraft::setArticleText(const QString& text) {
  if (articleText_ == text) return;
  articleText_ = text;
  Q_EMIT changed();
}

void ArrangementRuleDraft::setCategory(const QString& key) {
  const auto category = categoryFromKey(key);
  // Setting the current category again emits nothing, just like an unknown key.
  if (!category || *category == category_) return;
  category_ = *category;
  Q_EMIT changed();
}

std::optional<ArrangementRule> ArrangementRuleDraft::result() const {
  if (!canSave()) return std::nullopt;
  // The rule leaves without an id, since it is still to be created.
  return ArrangementRule{
      .id = std::nullopt, .articleText = app::trimmedText(articleText_), .category = category_};
}

}  // namespace dzr::settings
