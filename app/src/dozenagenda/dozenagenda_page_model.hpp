#pragma once
// The box agenda of the shown location: the deliveries of the chosen period in the server's
// order, filtered as the user types, reloaded silently on every change at the location.
//
// Registering, editing and moving put the server's answer where the server would list it (or
// take it out when its day left the period); deleting takes the entry out by id. Nothing
// changes before the answer; a failure is announced as "Actie mislukt: …". The booking of an
// entry and the barcode look-up answer with bookingFound or a short message.

#include <cstdint>

#include <QtQml/qqmlregistration.h>
#include <QStringList>

#include "common/change_history.hpp"
#include "common/minute_clock.hpp"
#include "common/record_list_model.hpp"
#include "common/sort_filter_model.hpp"
#include "dozenagenda/box_drafts.hpp"
#include "location/location_bound_model.hpp"

namespace dzr::dozenagenda {

/// The entries whose M-number, organisation or a barcode holds the search text.
class DozenagendaView : public app::SortFilterModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Dozenagenda page model owns its view")
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

 public:
  explicit DozenagendaView(const app::RecordListModel<BoxAgendaEntryOverview>& entries,
                           QObject* parent = nullptr);

  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text);

 Q_SIGNALS:
  void searchTextChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  /// The server's order stays.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const app::RecordListModel<BoxAgendaEntryOverview>& entries_;
  QString searchText_;
};

class DozenagendaPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The rows as shown, filtered by the search text (see the role table in the constructor).
  Q_PROPERTY(dzr::dozenagenda::DozenagendaView* entries READ view CONSTANT)
  /// The period's chips, in order, and the chosen one; a choice loads the list again.
  Q_PROPERTY(QStringList rangeLabels READ rangeLabels CONSTANT)
  Q_PROPERTY(int range READ rangeIndex WRITE setRangeIndex NOTIFY rangeChanged)
  /// A location is shown, so boxes can be registered and looked up.
  Q_PROPERTY(bool canRegister READ canRegister NOTIFY locationChanged)
  /// A barcode look-up is under way (the look-up field queues codes meanwhile).
  Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY lookingUpChanged)
  Q_PROPERTY(dzr::app::ChangeHistory* history READ history CONSTANT)

 public:
  explicit DozenagendaPageModel(QObject* parent = nullptr);

  DozenagendaView* view() { return &view_; }
  const app::RecordListModel<BoxAgendaEntryOverview>& entries() const { return entries_; }
  QStringList rangeLabels() const;
  Range range() const { return range_; }
  int rangeIndex() const { return int(range_); }
  void setRangeIndex(int index);
  bool canRegister() const { return location() && location()->id; }
  bool lookingUp() const { return lookingUp_; }
  app::ChangeHistory* history() { return &history_; }
  app::MinuteClock& clock() { return clock_; }

  /// Drafts for the dialogs (owned by QML's garbage collector when QML asked); null without a
  /// location, or for an entry no longer listed. The add and edit draft fetches the bookings of
  /// its day at once and after every change of day.
  Q_INVOKABLE dzr::dozenagenda::BoxDraft* newBox();
  Q_INVOKABLE dzr::dozenagenda::BoxDraft* editBox(qint64 entryId);
  Q_INVOKABLE dzr::dozenagenda::MoveDraft* moveBox(qint64 entryId);
  /// The dialogs' confirm buttons: the call, then the answer into the list.
  Q_INVOKABLE void saveBox(dzr::dozenagenda::BoxDraft* draft);
  Q_INVOKABLE void saveMove(dzr::dozenagenda::MoveDraft* draft, const QString& date);
  /// The delete confirmation's text; empty for an entry no longer listed.
  Q_INVOKABLE QString deleteQuestion(qint64 entryId) const;
  Q_INVOKABLE void deleteBox(qint64 entryId);
  /// Fetches the entry's change log; the history says ready() when it is in.
  Q_INVOKABLE void showHistory(qint64 entryId);
  /// Fetches the booking with this M-number: bookingFound, or "Geen boeking gevonden voor …".
  Q_INVOKABLE void openBooking(const QString& mNumber);
  /// Finds the entry with this barcode and opens its booking, or says
  /// "Geen doos gevonden voor barcode "…".".
  Q_INVOKABLE void lookUpBarcode(const QString& code);

 Q_SIGNALS:
  void rangeChanged();
  void lookingUpChanged();
  /// The booking dialog: title and lines.
  void bookingFound(const QString& title, const QStringList& lines);

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  DateTime today() const;
  void fetchBookings(BoxDraft* draft);
  /// Puts an answer where the server lists it; `onlyHeld` ignores an entry no longer listed.
  void place(BoxAgendaEntryOverview overview, bool onlyHeld);

  app::MinuteClock clock_;
  app::RecordListModel<BoxAgendaEntryOverview> entries_;
  DozenagendaView view_;
  app::ChangeHistory history_;
  Range range_ = Range::week;
  /// The bounds of the last load, which the list holds.
  RangeBounds loadedBounds_;
  /// The day the status texts were last worked out for.
  DateTime statusDay_;
  bool lookingUp_ = false;
};

}  // namespace dzr::dozenagenda
