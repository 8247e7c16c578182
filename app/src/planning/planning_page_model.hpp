#pragma once
// The Planning screen's view-model: one day's bookings at the shown location, grouped by room,
// with the day bar (common/day_bar.hpp) that steps a day back or forward or jumps to a picked
// date (a visible load each time). It follows the location's live changes with silent reloads of
// the same day.

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "bookings/booking_detail_model.hpp"
#include "common/day_bar.hpp"
#include "common/import_changes.hpp"
#include "common/record_list_model.hpp"
#include "location/location_bound_model.hpp"
#include "planning/planning_rules.hpp"

namespace dzr::planning {

class PlanningPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The rows in room order; the role "room" heads each room's group.
  Q_PROPERTY(dzr::app::RecordListModelBase* bookings READ bookingsList CONSTANT)
  /// The shown day; the picker reaches a year either way of today.
  Q_PROPERTY(dzr::app::DayBar* dayBar READ dayBarObject CONSTANT)
  /// What the imports changed on the shown day, every kind of change.
  Q_PROPERTY(dzr::app::ImportChanges* importChanges READ importChangesObject CONSTANT)

 public:
  explicit PlanningPageModel(QObject* parent = nullptr);

  using Rows = app::RecordListModel<PlanningRow>;
  const Rows& bookings() const { return rows_; }
  app::RecordListModelBase* bookingsList() { return &rows_; }
  app::DayBar& dayBar() { return dayBar_; }
  app::DayBar* dayBarObject() { return &dayBar_; }
  app::MinuteClock& clock() { return dayBar_.clock(); }
  app::ImportChanges* importChangesObject() { return &importChanges_; }
  /// A row's detail page (owned by QML); null for a booking no longer listed.
  Q_INVOKABLE dzr::bookings::BookingDetailModel* openDetail(qint64 bookingId);

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  app::DayBar dayBar_;
  Rows rows_;
  app::ImportChanges importChanges_;
};

}  // namespace dzr::planning
