/*
 * Loads the organisations, shows those with an agreement as cards and sends note changes to the
 * server. Edits from a card and from the dialog meet in setNote, which hands them to the shared
 * text saves under one key per organisation. The answer comes back through noteSaved to apply,
 * which updates organizations_ and then the cards. clearedFields_ holds back the end of an
 * agreement until the field is left or the tab closes, and dialogSaves_ remembers whose failure to
 * announce without a card.
 */
#include "settings/agreements/organizations_tab_model.hpp"

#include <QPointer>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/agreements/agreements_rules.hpp"

namespace dzr::settings {
namespace {

client::Client& theClient() {
  return app::AppGlobals::current().client();
}

QString noteField(std::int64_t organizationId) {
  return QStringLiteral("organization.note:%1").arg(organizationId);
}

/// The role a saved note names.
constexpr app::RoleOf<Organization> kNote{"note"};

}  // namespace

OrganizationsTabModel::OrganizationsTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de afspraken"), parent),
      agreements_({
          {"organizationId",
           [](const Organization& o) { return QVariant::fromValue<qint64>(o.id.value_or(0)); }},
          {"title", [](const Organization& o) { return organizationTitle(o); }},
          {kNote,
           [](const Organization& o) {
             return QString::fromStdString(o.standingMaterialsNote.value_or(std::string()));
           }},
      }) {
  reload();
}

OrganizationsTabModel::~OrganizationsTabModel() {
  // Closing the tab leaves a cleared field empty: its agreement ends now.
  for (const std::int64_t organizationId : clearedFields_) setNote(organizationId, std::nullopt);
}

void OrganizationsTabModel::reload() {
  runLoad(commitWith(theClient().organization.list(),
                     [this](std::vector<Organization> organizations) {
                       organizations_ = std::move(organizations);
                       showAgreements();
                     }),
          false);
}

void OrganizationsTabModel::noteEdited(qint64 organizationId, const QString& text) {
  const NoteChange change = noteChange(text, false);
  // With fieldLeft false, keep comes back for blank text only, so this branch is the cleared
  // field. Dropping the waiting text stops an earlier, unsent version from going out after the
  // user has cleared it.
  if (change.step == NoteStep::keep) {
    clearedFields_.insert(organizationId);
    app::AppGlobals::current().textSaves().dropWaiting(noteField(organizationId));
    return;
  }
  // Text is back in the field, so closing the tab must not end this agreement.
  clearedFields_.erase(organizationId);
  setNote(organizationId, change.note);
}

void OrganizationsTabModel::noteLeft(qint64 organizationId, const QString& text) {
  // With the mark gone, the destructor does not send the same ending again.
  clearedFields_.erase(organizationId);
  if (noteChange(text, true).step == NoteStep::end) setNote(organizationId, std::nullopt);
}

void OrganizationsTabModel::setNote(std::int64_t organizationId, std::optional<std::string> note) {
  client::Client& client = theClient();
  app::TypedTextSaves& saves = app::AppGlobals::current().textSaves();
  const QString field = noteField(organizationId);
  // The save may still go out after this tab closed: it holds no reference to the tab.
  saves.save(field, [&client, &saves, tab = QPointer(this), field, organizationId,
                     note = std::move(note)](std::function<void()> done) {
    // Both outcomes call done, even when the tab is gone or the answer is out of date, because the
    // field's next text waits for it. The QPointer turns null when the tab is destroyed, so each
    // callback tests it before use.
    client::whenDone(
        client.organization.setStandingMaterialsNote(organizationId, note), &saves,
        [&saves, tab, field, done](Organization organization) {
          // An answer that a newer text waits behind is out of date: only the last one shows.
          if (tab && !saves.waiting(field)) tab->noteSaved(std::move(organization));
          done();
        },
        [tab, organizationId, done](const std::exception_ptr& error) {
          if (tab) tab->noteFailed(organizationId, error);
          done();
        });
  });
}

void OrganizationsTabModel::noteSaved(Organization organization) {
  // The mark is used up here, so a later failure for this organisation counts as the card's own.
  if (organization.id) dialogSaves_.erase(*organization.id);
  apply(std::move(organization));
}

void OrganizationsTabModel::noteFailed(std::int64_t organizationId,
                                       const std::exception_ptr& error) {
  // A card's save only while its card is still shown; the typed text stays in the field.
  const bool fromDialog = dialogSaves_.erase(organizationId) > 0;
  if (fromDialog || agreements_.find(organizationId)) app::announceActionFailure(error);
}

AgreementDraft* OrganizationsTabModel::newAgreement() {
  // The draft works on a copy of the list, so a reload while the dialog is open does not reach it.
  return app::handedToQml(new AgreementDraft(organizations_));
}

void OrganizationsTabModel::saveAgreement(AgreementDraft* draft) {
  if (!draft) return;
  auto result = draft->result();
  if (!result) return;
  if (const auto organizationId = result->organization.id) {
    dialogSaves_.insert(*organizationId);
    setNote(*organizationId, std::move(result->note));
    return;
  }
  // A new organisation first; without its note it has no agreement and shows no card.
  client::whenDone(
      theClient().organization.create(result->organization.debtorNumber, result->organization.name,
                                      std::nullopt),
      this,
      [this, note = std::move(result->note)](Organization organization) mutable {
        // Copied out before organization is moved into apply.
        const auto organizationId = organization.id;
        // Applied before the note is sent, so the organisation is already in the list if saving
        // the note then fails.
        apply(std::move(organization));
        if (!organizationId) return;
        dialogSaves_.insert(*organizationId);
        setNote(*organizationId, std::move(note));
      },
      app::announceActionFailure);
}

void OrganizationsTabModel::apply(Organization organization) {
  std::erase_if(organizations_, [&](const Organization& o) { return o.id == organization.id; });
  // Worked out before organization is moved. A card that is already shown and still has a note is
  // patched in its note role only; otherwise the cards are rebuilt from organizations_.
  const bool stays =
      hasAgreement(organization) && organization.id && agreements_.find(*organization.id);
  organizations_.push_back(organization);
  if (stays) {
    agreements_.patchById(std::move(organization), {kNote});
  } else {
    showAgreements();
  }
}

void OrganizationsTabModel::showAgreements() {
  agreements_.replaceInOrder(withAgreement(organizations_));
}

}  // namespace dzr::settings
