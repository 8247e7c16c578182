#pragma once
// The Planning screen's view-model: one day's bookings at the shown location, grouped by room,
// with the day bar that steps a day back or forward or jumps to a picked date (a visible load
// each time). It follows the location's live changes with silent reloads of the same day.

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "bookings/booking_detail_model.hpp"
#include "common/minute_clock.hpp"
#include "common/record_list_model.hpp"
#include "date_picker_rules.hpp"
#include "location/location_bound_model.hpp"
#include "planning/planning_rules.hpp"

namespace dzr::planning {

class PlanningPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The rows in room order; the role "room" heads each room's group.
  Q_PROPERTY(dzr::app::RecordListModelBase* bookings READ bookingsList CONSTANT)
  /// "Vandaag — 16-12-2026" or "15-12-2026".
  Q_PROPERTY(QString dayText READ dayText NOTIFY dayChanged)
  /// The day and the date picker's window, as "2026-12-16".
  Q_PROPERTY(QString day READ dayIso NOTIFY dayChanged)
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY dayChanged)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY dayChanged)

 public:
  explicit PlanningPageModel(QObject* parent = nullptr);

  using Rows = app::RecordListModel<PlanningRow>;
  const Rows& bookings() const { return rows_; }
  app::RecordListModelBase* bookingsList() { return &rows_; }
  app::MinuteClock& clock() { return clock_; }
  DateTime shownDay() const { return day_; }

  QString dayText() const;
  QString dayIso() const;
  QString firstDay() const;
  QString lastDay() const;

  /// "Vorige dag" and "Volgende dag".
  Q_INVOKABLE void previousDay();
  Q_INVOKABLE void nextDay();
  /// A date from the picker, "2026-12-16"; one outside the window is ignored.
  Q_INVOKABLE void pickDay(const QString& iso);
  /// A row's detail page (owned by QML); null for a booking no longer listed.
  Q_INVOKABLE dzr::bookings::BookingDetailModel* openDetail(qint64 bookingId);

 Q_SIGNALS:
  void dayChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  void showDay(DateTime day);
  /// The date picker's days: a year either way of today.
  controls::DateWindow window() const;

  app::MinuteClock clock_;
  DateTime day_;
  Rows rows_;
};

}  // namespace dzr::planning
