#pragma once
// The Maaltijd page's "Vandaag" tab: today's bookings, doorzitters and the live lunch overview
// of the shown location, turned into the blocks the page shows top to bottom.

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

#include "common/import_changes.hpp"
#include "common/record_list_model.hpp"
#include "location/location_bound_model.hpp"
#include "maaltijd/maaltijd_rules.hpp"
#include "maaltijd/meal_displays.hpp"
#include "maaltijd/week_tab_model.hpp"

namespace dzr::maaltijd {

class MaaltijdPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT

  // Which blocks show, top to bottom (todaySections).
  /// Nothing with lunch, dinner, room arrangements, diets or cakes: only the empty state.
  Q_PROPERTY(bool nothingToday READ nothingToday NOTIFY todayChanged)
  Q_PROPERTY(bool showsDoorzitters READ showsDoorzitters NOTIFY todayChanged)
  Q_PROPERTY(bool showsQuarterBars READ showsQuarterBars NOTIFY todayChanged)
  Q_PROPERTY(bool showsLunchQuarters READ showsLunchQuarters NOTIFY todayChanged)
  Q_PROPERTY(bool showsDinnerQuarters READ showsDinnerQuarters NOTIFY todayChanged)
  Q_PROPERTY(bool showsZaalarrangementen READ showsZaalarrangementen NOTIFY todayChanged)
  Q_PROPERTY(bool showsDiets READ showsDiets NOTIFY todayChanged)
  Q_PROPERTY(bool showsCakes READ showsCakes NOTIFY todayChanged)

  /// The server's live lunch overview as QuarterBarsCard draws it.
  Q_PROPERTY(dzr::maaltijd::QuarterBarsModel* quarterBars READ quarterBarsModel CONSTANT)
  Q_PROPERTY(dzr::maaltijd::DoorzittersModel* doorzitters READ doorzittersModel CONSTANT)
  /// Guests per quarter counted here, in time order: rows with the roles count and timeText.
  Q_PROPERTY(dzr::app::RecordListModelBase* lunchQuarters READ lunchQuartersList CONSTANT)
  Q_PROPERTY(dzr::app::RecordListModelBase* dinnerQuarters READ dinnerQuartersList CONSTANT)

  /// The list blocks, rows with the roles line and subtitle.
  Q_PROPERTY(dzr::app::RecordListModelBase* zaalarrangementen READ zaalarrangementenList CONSTANT)
  Q_PROPERTY(dzr::app::RecordListModelBase* diets READ dietsList CONSTANT)
  Q_PROPERTY(dzr::app::RecordListModelBase* cakes READ cakesList CONSTANT)

  /// The "Week" tab, shown on the location this page shows.
  Q_PROPERTY(dzr::maaltijd::WeekTabModel* week READ weekTab CONSTANT)
  /// What the imports changed today in the meals.
  Q_PROPERTY(dzr::app::ImportChanges* importChanges READ importChangesObject CONSTANT)

 public:
  explicit MaaltijdPageModel(QObject* parent = nullptr);

  app::ImportChanges* importChangesObject() { return &importChanges_; }

  const TodaySections& sections() const { return sections_; }
  bool nothingToday() const { return sections_.empty; }
  bool showsDoorzitters() const { return sections_.doorzitters; }
  bool showsQuarterBars() const { return sections_.quarterBars; }
  bool showsLunchQuarters() const { return sections_.lunchQuarterBlock; }
  bool showsDinnerQuarters() const { return sections_.dinnerQuarterBlock; }
  bool showsZaalarrangementen() const { return sections_.zaalarrangementen; }
  bool showsDiets() const { return sections_.diets; }
  bool showsCakes() const { return sections_.cakes; }

  const QuarterBarsModel& quarterBars() const { return quarterBars_; }
  QuarterBarsModel* quarterBarsModel() { return &quarterBars_; }
  const DoorzittersModel& doorzitters() const { return doorzitters_; }
  DoorzittersModel* doorzittersModel() { return &doorzitters_; }

  using QuarterList = app::RecordListModel<QuarterCount>;
  QuarterList& lunchQuarters() { return lunchQuarters_; }
  QuarterList& dinnerQuarters() { return dinnerQuarters_; }
  app::RecordListModelBase* lunchQuartersList() { return &lunchQuarters_; }
  app::RecordListModelBase* dinnerQuartersList() { return &dinnerQuarters_; }

  using BlockList = app::RecordListModel<BlockRow>;
  BlockList& zaalarrangementen() { return zaalarrangementen_; }
  BlockList& diets() { return diets_; }
  BlockList& cakes() { return cakes_; }
  app::RecordListModelBase* zaalarrangementenList() { return &zaalarrangementen_; }
  app::RecordListModelBase* dietsList() { return &diets_; }
  app::RecordListModelBase* cakesList() { return &cakes_; }
  WeekTabModel* weekTab() { return &week_; }

 Q_SIGNALS:
  void todayChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;
  /// The week tab refreshes first, then this page reloads silently.
  void liveChangeArrived() override { week_.refresh(); }

 private:
  /// Works every block out again from what the last load stored.
  void rebuild();

  std::vector<BookingOverview> bookings_;
  std::vector<MultiDayBooking> multiDayBookings_;
  std::optional<LunchQuarterOverview> overview_;

  TodaySections sections_;
  QuarterBarsModel quarterBars_;
  DoorzittersModel doorzitters_;
  QuarterList lunchQuarters_;
  QuarterList dinnerQuarters_;
  BlockList zaalarrangementen_;
  BlockList diets_;
  BlockList cakes_;
  WeekTabModel week_;
  app::ImportChanges importChanges_;
};

}  // namespace dzr::maaltijd
