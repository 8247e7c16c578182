#pragma once
// The arrangements tab ("Arrangementen"): the rules that say what an article text of the kitchen
// list means, in the server's order, then by article text once one is added. A category chip
// sets the rule's category; delete acts at once.

#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "settings/arrangements/arrangement_rule_draft.hpp"
#include "settings/locatie_page_model.hpp"

namespace dzr::settings {

class ArrangementsTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page MEMBER page_ NOTIFY pageChanged)
  /// The cards: { ruleId, articleText, category (its key) }.
  Q_PROPERTY(dzr::app::RecordListModelBase* rules READ rulesValue CONSTANT)
  /// The chips of every card and of the dialog, in order: [{ key, label }].
  Q_PROPERTY(QVariantList categories READ categories CONSTANT)

 public:
  explicit ArrangementsTabModel(QObject* parent = nullptr);

  Q_INVOKABLE void reload() override;

  app::RecordListModelBase* rulesValue() { return &rules_; }
  const app::RecordListModel<ArrangementRule>& rules() const { return rules_; }
  static QVariantList categories();

  Q_INVOKABLE void setCategory(qint64 ruleId, const QString& category);
  Q_INVOKABLE void deleteRule(qint64 ruleId);
  Q_INVOKABLE dzr::settings::ArrangementRuleDraft* newRule();
  Q_INVOKABLE void saveRule(dzr::settings::ArrangementRuleDraft* draft);

 Q_SIGNALS:
  void pageChanged();

 private:
  LocatiePageModel* page_ = nullptr;
  app::RecordListModel<ArrangementRule> rules_;
};

}  // namespace dzr::settings
