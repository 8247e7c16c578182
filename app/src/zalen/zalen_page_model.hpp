#pragma once
// The room crew's view-model: today's rooms of the shown location as cards, with what has to
// happen in each (cleaning once the key is back, the setup for the next booking with its
// checklist, materials and boxes, the dirty glasses after a meal).
//
// It loads the location's bookings for 14 days, its box agenda, the day's multi-day bookings
// and whether the setup checklist is compulsory for this user, in one commit, and reloads
// silently on every change at the location. The cards are rebuilt from that data after a load,
// after each answered action and at every new minute (the setup of tomorrow's room falls due,
// the focus follows the clock), without a call. Only the cards that changed reach the view.
//
// A tap is one call; its answer replaces the record wherever the loaded data lists it, and
// nothing changes before the answer. A booking chosen on a room's timeline stays chosen for
// that room (by name) for as long as the page lives, also across reloads.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

#include "common/import_changes.hpp"
#include "common/minute_clock.hpp"
#include "common/record_list_model.hpp"
#include "location/location_bound_model.hpp"
#include "maaltijd/meal_displays.hpp"
#include "offline/action_queue.hpp"
#include "zalen/zalen_rules.hpp"
#include "zalen/zalen_view.hpp"

namespace dzr::zalen {

class ZalenPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The cards shown: searched, filtered and in room order.
  Q_PROPERTY(dzr::zalen::ZalenView* rooms READ rooms CONSTANT)
  Q_PROPERTY(bool actionNeededOnly READ actionNeededOnly WRITE setActionNeededOnly NOTIFY
                 actionNeededOnlyChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  /// Today has bookings at this location: the chips, doorzitters and summary show.
  Q_PROPERTY(bool hasBookingsToday READ hasBookingsToday NOTIFY roomsChanged)
  /// The summary bar, all of today's rooms: [{ count, label, color }] for klaar, bezig, nog te
  /// doen, te laat and, where setups are inspected, wacht op controle.
  Q_PROPERTY(QVariantList summary READ summaryValue NOTIFY roomsChanged)
  /// "(verplicht)" after "Zet-checklist".
  Q_PROPERTY(bool checklistRequired READ checklistRequired NOTIFY roomsChanged)
  Q_PROPERTY(dzr::maaltijd::DoorzittersModel* doorzitters READ doorzittersModel CONSTANT)
  /// What the imports changed today in the rooms.
  Q_PROPERTY(dzr::app::ImportChanges* importChanges READ importChangesObject CONSTANT)
  /// Which empty state stands in for the cards; None while cards are shown.
  Q_PROPERTY(Empty empty READ empty NOTIFY shownChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY shownChanged)
  Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY shownChanged)

 public:
  enum class Empty { None, NoBookings, NoneNeedAction, NothingFound };
  Q_ENUM(Empty)

  explicit ZalenPageModel(QObject* parent = nullptr);
  app::ImportChanges* importChangesObject() { return &importChanges_; }

  ZalenView* rooms() { return &view_; }
  const app::RecordListModel<RoomCard>& cards() const { return cards_; }
  app::MinuteClock& clock() { return clock_; }
  const std::vector<BookingOverview>& todaysBookings() const { return today_; }
  const std::vector<BookingOverview>& rangeBookings() const { return range_; }
  const std::vector<BoxAgendaEntry>& boxes() const { return boxes_; }

  /// Puts in what a load stores and rebuilds the cards (also for the benchmark).
  void show(std::vector<BookingOverview> range, std::vector<BoxAgendaEntry> boxes);
  /// Works every card out again from the stored data and the clock.
  void rebuild();

  bool actionNeededOnly() const { return view_.actionNeededOnly(); }
  void setActionNeededOnly(bool only) { view_.setActionNeededOnly(only); }
  QString searchText() const { return view_.searchText(); }
  void setSearchText(const QString& text) { view_.setSearchText(text); }

  bool hasBookingsToday() const { return !today_.empty(); }
  const Summary& summary() const { return summary_; }
  QVariantList summaryValue() const;
  bool checklistRequired() const { return checklistRequired_; }
  const maaltijd::DoorzittersModel& doorzitters() const { return doorzitters_; }
  maaltijd::DoorzittersModel* doorzittersModel() { return &doorzitters_; }
  Empty empty() const;
  QString emptyTitle() const;
  QString emptyIcon() const;

  /// A chip of a room's timeline: that booking stays in front for this room.
  Q_INVOKABLE void chooseBooking(const QString& roomName, int index);
  /// The task rows: the next status of the cycle, once the task can be worked on.
  Q_INVOKABLE void cycleCleaning(qint64 bookingId);
  Q_INVOKABLE void cycleSetup(qint64 bookingId);
  /// "Vieze glazen weggehaald".
  Q_INVOKABLE void toggleInterimTidy(qint64 bookingId);
  /// "Gecontroleerd": for holders of "controle" here, on a finished setup.
  Q_INVOKABLE void toggleInspected(qint64 bookingId);
  Q_INVOKABLE void toggleChecklistItem(qint64 itemId);
  /// A box line: placed, or not yet.
  Q_INVOKABLE void toggleBox(qint64 entryId);

 Q_SIGNALS:
  void actionNeededOnlyChanged();
  void searchTextChanged();
  /// The cards were rebuilt: summary, marker, doorzitters.
  void roomsChanged();
  /// The cards shown changed: the empty state.
  void shownChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  /// The day the stored data was loaded for, and the day the clock stands on.
  DateTime today() const;
  /// The 14-day range, and today's bookings taken from it.
  void storeRange(std::vector<BookingOverview> range, DateTime day);
  const BookingOverview* todaysBooking(std::int64_t bookingId) const;
  /// The user holds "controle" at the shown location.
  bool canInspect() const;
  std::int64_t roomIdFor(const std::string& name);
  /// Puts the answered room tasks into every listed copy of the booking.
  bool applyTasks(const RoomTaskStatus& tasks);
  bool applyChecklistItem(const SetupChecklistItem& item);
  bool applyBox(const BoxAgendaEntry& entry);
  template <class T, class Apply>
  void act(QFuture<T> call, Apply apply);
  /// A state-setting tap: sent now, or queued while the server cannot be reached.
  template <class M>
  void tap(M call, const QString& what, const std::string& whose, const QString& value);
  /// Lays the queued taps' values over the records (after a load, and when the queue changes).
  void layOverQueued();
  /// Marks the card's rows whose taps wait for the connection.
  void markWaiting(RoomCard& card) const;
  void queuedAnswered(const QString& method, const boost::json::value& result);
  void queuedSettled(const offline::QueuedAction& action);
  /// Sets a state from its wire value (a queued tap's, or the colleague's); false when no
  /// record holds it.
  bool setState(const std::string& method, std::int64_t target, const boost::json::value& value);

  app::MinuteClock clock_;
  std::vector<BookingOverview> range_;
  std::vector<BookingOverview> today_;
  std::vector<BoxAgendaEntry> boxes_;
  std::vector<MultiDayBooking> multiDay_;
  bool checklistRequired_ = false;

  app::RecordListModel<RoomCard> cards_;
  ZalenView view_;
  Summary summary_;
  maaltijd::DoorzittersModel doorzitters_;
  /// The timeline chip chosen per room name.
  std::map<std::string, std::size_t> chosenFocus_;
  /// A stable card id per room name.
  std::unordered_map<std::string, std::int64_t> roomIds_;
  app::ImportChanges importChanges_;
};

}  // namespace dzr::zalen
