#pragma once
// The draft of the new-agreement dialog. The dialog binds its fields to it and its confirm
// button to canSave; the agreements tab's view-model takes the result and makes the calls.
// Every field setter emits changed(), so QML re-reads what depends on it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// "Nieuwe afspraak": first an organisation is searched (or a new one chosen), then the note.
class AgreementDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The agreements tab creates its dialog's draft")
  /// The search stage; false once an organisation (or a new one) is chosen.
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  /// The search's results as [{ organizationId, name, debtorNumber }].
  Q_PROPERTY(QVariantList results READ results NOTIFY changed)
  /// A new organisation is made: its debtor number and name are asked.
  Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
  /// "Acme BV (4711)" for a chosen organisation.
  Q_PROPERTY(QString chosenTitle READ chosenTitle NOTIFY changed)
  Q_PROPERTY(QString debtorNumber READ debtorNumber WRITE setDebtorNumber NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  /// organizations: all of them, in the tab's order (the search keeps it).
  explicit AgreementDraft(std::vector<Organization> organizations, QObject* parent = nullptr);

  bool searching() const { return searching_; }
  QString search() const { return search_; }
  QVariantList results() const;
  bool isNew() const { return !searching_ && !chosen_; }
  QString chosenTitle() const;
  QString debtorNumber() const { return debtorNumber_; }
  QString name() const { return name_; }
  QString note() const { return note_; }
  bool canSave() const;

  void setSearch(const QString& text) { set(search_, text); }
  void setDebtorNumber(const QString& text) { set(debtorNumber_, text); }
  void setName(const QString& text) { set(name_, text); }
  void setNote(const QString& text) { set(note_, text); }

  /// A result row was tapped: on to the note, for that organisation.
  Q_INVOKABLE void chooseOrganization(qint64 organizationId);
  /// "Organisatie niet gevonden — nieuwe aanmaken": on to the note, for a new organisation.
  Q_INVOKABLE void chooseNew();

  struct Result {
    /// The chosen organisation; for a new one its debtor number and name, without id.
    Organization organization;
    std::string note;
  };
  /// The trimmed texts; only when canSave().
  std::optional<Result> result() const;

 Q_SIGNALS:
  void changed();

 private:
  void set(QString& field, const QString& text);

  std::vector<Organization> organizations_;
  bool searching_ = true;
  std::optional<Organization> chosen_;
  QString search_;
  QString debtorNumber_;
  QString name_;
  QString note_;
};

}  // namespace dzr::settings
