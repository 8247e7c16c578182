#pragma once
// The agreements tab ("Afspraken"): every organisation as organization.list gives them, and the
// cards of those with an agreement, by name. A card's note is saved as it is typed, one save in
// flight per card (the process-wide TypedTextSaves); a card cleared to retype it stays until the
// user leaves it empty (or the tab closes), and only then its agreement ends. "Nieuwe afspraak" makes the
// organisation first when it is new, then sets its note.

#include <cstdint>
#include <exception>
#include <set>
#include <vector>

#include <QtQml/qqmlregistration.h>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/client/client.hpp"
#include "settings/agreements/agreement_draft.hpp"
#include "settings/locatie_page_model.hpp"

namespace dzr::settings {

class OrganizationsTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page MEMBER page_ NOTIFY pageChanged)
  /// The cards: { organizationId, title, note }, by name.
  Q_PROPERTY(dzr::app::RecordListModelBase* agreements READ agreementsValue CONSTANT)

 public:
  explicit OrganizationsTabModel(QObject* parent = nullptr);
  ~OrganizationsTabModel() override;

  Q_INVOKABLE void reload() override;

  app::RecordListModelBase* agreementsValue() { return &agreements_; }
  const app::RecordListModel<Organization>& agreements() const { return agreements_; }
  const std::vector<Organization>& organizations() const { return organizations_; }

  /// A card's text changed (every keystroke).
  Q_INVOKABLE void noteEdited(qint64 organizationId, const QString& text);
  /// The user left a card's field.
  Q_INVOKABLE void noteLeft(qint64 organizationId, const QString& text);

  /// The new-agreement dialog's draft, with every organisation (owned by QML when it asked).
  Q_INVOKABLE dzr::settings::AgreementDraft* newAgreement();
  Q_INVOKABLE void saveAgreement(dzr::settings::AgreementDraft* draft);

 Q_SIGNALS:
  void pageChanged();

 private:
  void setNote(std::int64_t organizationId, std::optional<std::string> note);
  /// The server's organisation in place of the one with its id; the cards follow.
  void noteSaved(Organization organization);
  void noteFailed(std::int64_t organizationId, const std::exception_ptr& error);
  void apply(Organization organization);
  void showAgreements();

  LocatiePageModel* page_ = nullptr;
  std::vector<Organization> organizations_;
  app::RecordListModel<Organization> agreements_;
  /// Cards whose field the user cleared and has not left yet.
  std::set<std::int64_t> clearedFields_;
  /// Notes the new-agreement dialog sent: their failure is announced even without a card.
  std::set<std::int64_t> dialogSaves_;
};

}  // namespace dzr::settings
