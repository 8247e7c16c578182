#pragma once
// The reception desk's view-model: today's bookings of the shown location with their key and
// meal badges, the day's multi-day bookings and the lunch overview, loaded in one commit and
// reloaded silently on every change at the location.
//
// A tap on a badge asks the server for the next status and puts the answered reception state
// into that row only; nothing changes before the answer. The meal badges also move on with the
// clock between the server's answers (a meal falls due, then late), rebuilt each minute.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "common/import_changes.hpp"
#include "common/minute_clock.hpp"
#include "common/record_list_model.hpp"
#include "location/location_bound_model.hpp"
#include "maaltijd/meal_displays.hpp"
#include "offline/action_queue.hpp"
#include "receptie/meal_times_draft.hpp"
#include "receptie/receptie_rules.hpp"
#include "receptie/receptie_view.hpp"

namespace dzr::receptie {

class ReceptiePageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The rows shown: filtered, searched and sorted.
  Q_PROPERTY(dzr::receptie::ReceptieView* rows READ rows CONSTANT)
  Q_PROPERTY(bool onlyOpen READ onlyOpen WRITE setOnlyOpen NOTIFY onlyOpenChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(dzr::receptie::ReceptieView::SortBy sort READ sort WRITE setSort NOTIFY sortChanged)
  /// The sort menu: [{ value, label }] in menu order.
  Q_PROPERTY(QVariantList sortOptions READ sortOptionsValue CONSTANT)
  /// "3 / 5": bookings shown over the day's bookings, cancelled ones not counted.
  Q_PROPERTY(QString counterText READ counterText NOTIFY shownChanged)
  /// The counter as read out: "3 van 5 boekingen".
  Q_PROPERTY(QString counterSpokenText READ counterSpokenText NOTIFY shownChanged)
  /// Which empty state stands in for the list; None while rows are shown.
  Q_PROPERTY(Empty empty READ empty NOTIFY shownChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY shownChanged)
  Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY shownChanged)
  /// The quarter-bars card and the doorzitters card.
  Q_PROPERTY(dzr::maaltijd::QuarterBarsModel* quarterBars READ quarterBarsModel CONSTANT)
  Q_PROPERTY(dzr::maaltijd::DoorzittersModel* doorzitters READ doorzittersModel CONSTANT)
  /// What the imports changed today for the reception.
  Q_PROPERTY(dzr::app::ImportChanges* importChanges READ importChangesObject CONSTANT)

 public:
  enum class Empty { None, NoBookings, NothingFound, NothingOpen };
  Q_ENUM(Empty)

  explicit ReceptiePageModel(QObject* parent = nullptr);
  app::ImportChanges* importChangesObject() { return &importChanges_; }

  ReceptieView* rows() { return &view_; }
  const app::RecordListModel<BookingOverview>& bookings() const { return bookings_; }
  const std::vector<MultiDayBooking>& multiDayBookings() const { return multiDay_; }
  const std::optional<LunchQuarterOverview>& quarterOverview() const { return quarters_; }
  app::MinuteClock& clock() { return clock_; }
  /// Puts today's bookings in as a load's commit does (also for the benchmark): the rows that
  /// stay keep their place, so a silent reload neither rebuilds the list nor moves it.
  void showBookings(std::vector<BookingOverview> bookings) {
    bookings_.replaceKeepingRows(std::move(bookings));
  }

  bool onlyOpen() const { return view_.onlyOpen(); }
  void setOnlyOpen(bool onlyOpen) { view_.setOnlyOpen(onlyOpen); }
  QString searchText() const { return view_.searchText(); }
  void setSearchText(const QString& text) { view_.setSearchText(text); }
  ReceptieView::SortBy sort() const { return view_.sortBy(); }
  void setSort(ReceptieView::SortBy sort) { view_.setSortBy(sort); }
  QVariantList sortOptionsValue() const;

  QString counterText() const;
  QString counterSpokenText() const;
  Empty empty() const;
  QString emptyTitle() const;
  QString emptySubtitle() const;
  const maaltijd::QuarterBarsModel& quarterBars() const { return quarterBars_; }
  maaltijd::QuarterBarsModel* quarterBarsModel() { return &quarterBars_; }
  const maaltijd::DoorzittersModel& doorzitters() const { return doorzitters_; }
  maaltijd::DoorzittersModel* doorzittersModel() { return &doorzitters_; }

  /// The key badge: hands the key out, in, or back to not handed out.
  Q_INVOKABLE void cycleKey(qint64 bookingId);
  /// The meal badges: had, or back to still to come.
  Q_INVOKABLE void toggleLunch(qint64 bookingId);
  Q_INVOKABLE void toggleDinner(qint64 bookingId);
  /// The clock button: a draft of the booking's meal times for the dialog (owned by the caller,
  /// or by QML's garbage collector when QML asked); null for a booking no longer listed.
  Q_INVOKABLE dzr::receptie::MealTimesDraft* editMealTimes(qint64 bookingId);
  /// "Opslaan": the lunch time first, then the dinner time, each only when changed; a failed
  /// lunch time keeps the dinner time from being sent.
  Q_INVOKABLE void saveMealTimes(dzr::receptie::MealTimesDraft* draft);

 Q_SIGNALS:
  void onlyOpenChanged();
  void searchTextChanged();
  void sortChanged();
  /// The rows shown or the day's bookings changed: counter and empty state.
  void shownChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  int shownCounted() const;
  EmptyKind emptyKind() const;
  /// Sends a reception change and puts the answer into its row; a failure is announced.
  void act(QFuture<ReceptionStatus> call);
  /// Puts the answered reception state into the booking's row; false when the row is gone.
  bool applyStatus(const ReceptionStatus& status);
  void toggleMeal(qint64 bookingId, Meal meal);
  /// A state-setting tap: sent now, or queued while the server cannot be reached.
  template <class M>
  void tap(const BookingOverview& b, M call, QString what, QString value);
  /// Shows the queued taps' values on their rows (after a load, and when the queue changes).
  void layOverQueued();
  /// A queued tap went out (answered) or was let go for the colleague's value (settled).
  void queuedAnswered(const QString& method, const boost::json::value& result);
  void queuedSettled(const offline::QueuedAction& action);

  app::MinuteClock clock_;
  app::RecordListModel<BookingOverview> bookings_;
  ReceptieView view_;
  std::vector<MultiDayBooking> multiDay_;
  std::optional<LunchQuarterOverview> quarters_;
  maaltijd::QuarterBarsModel quarterBars_;
  maaltijd::DoorzittersModel doorzitters_;
  app::ImportChanges importChanges_;
};

}  // namespace dzr::receptie
