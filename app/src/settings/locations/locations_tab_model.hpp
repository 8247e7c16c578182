#pragma once
// The "Locaties" tab: every location, archived ones included, as cards with their switches. The
// active locations come first, then the archived ones under "Gearchiveerd". Each answered change
// is put in place by id and handed to the page, which keeps its own list and current location
// true; a refused one is announced and leaves the card as it was.

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/protocol/models.hpp"
#include "settings/locatie_page_model.hpp"

namespace dzr::settings {

class LocationsTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page READ page WRITE setPage NOTIFY pageChanged)
  /// The cards' rows: active locations first, then the archived ones.
  Q_PROPERTY(dzr::app::RecordListModelBase* locations READ locationsValue CONSTANT)
  /// A new location may be made only by whoever holds the settings right at every location.
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged)

 public:
  explicit LocationsTabModel(QObject* parent = nullptr);

  LocatiePageModel* page() const { return page_; }
  void setPage(LocatiePageModel* page);
  app::RecordListModelBase* locationsValue() { return &cards_; }
  const app::RecordListModel<Location>& cards() const { return cards_; }
  bool canAdd() const;

  /// Loads every location, with the spinner.
  Q_INVOKABLE void reload() override;
  /// Loads again without the spinner (pulling the list down).
  Q_INVOKABLE void refresh();

  /// The current name, for the rename dialog.
  Q_INVOKABLE QString nameOf(qint64 locationId) const;
  /// The dialogs' results as typed: a blank name, or a rename to the same name, sends nothing.
  Q_INVOKABLE void create(const QString& typedName);
  Q_INVOKABLE void rename(qint64 locationId, const QString& typedName);
  /// The switches.
  Q_INVOKABLE void setActive(qint64 locationId, bool active);
  Q_INVOKABLE void setOffersDinner(qint64 locationId, bool offersDinner);
  Q_INVOKABLE void setOpenOnSaturday(qint64 locationId, bool openOnSaturday);
  Q_INVOKABLE void setRequireSetupChecklist(qint64 locationId, bool required);
  Q_INVOKABLE void setRequireInspection(qint64 locationId, bool required);
  /// The setup times as typed; out of bounds they are refused with a Dutch message and the
  /// card shows the stored values again; unchanged they send nothing.
  Q_INVOKABLE void setSetupTimes(qint64 locationId, const QString& leadMinutes,
                                 const QString& setupMinutes);

 Q_SIGNALS:
  void pageChanged();
  void canAddChanged();
  /// A change of this location was refused: its card shows the stored values again.
  void changeRefused(qint64 locationId);

 private:
  client::Client& client() const;
  const Location* find(qint64 locationId) const;
  /// Sends a change of one location; the answer replaces it, a refusal puts the card back.
  void change(qint64 locationId, QFuture<Location> call);
  void applyUpdate(const Location& location);
  void show();

  QPointer<LocatiePageModel> page_;
  /// The tab's list as the server gave it and the actions left it.
  std::vector<Location> locations_;
  app::RecordListModel<Location> cards_;
};

}  // namespace dzr::settings
