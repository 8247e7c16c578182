#pragma once
// The Cijfers tab of Zalen: how long the crew takes to clean and set up a room, for holders of
// "zaalzet", "controle" or "instellingen" at the location.
//
// One load makes two roomStats calls side by side: the last 14 days up to today for the chart,
// and the chosen period (from and to both included, at most 62 days; the last 14 days until the
// user picks others) for the tables per room and per person. A period that cannot be asked for
// keeps the tables as they were and shows why. The figures change only with a load: a live
// change reloads silently, as on every location-bound page.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "common/minute_clock.hpp"
#include "common/record_list_model.hpp"
#include "location/location_bound_model.hpp"
#include "zalen/cijfers_rules.hpp"

namespace dzr::zalen {

class CijfersModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The chart's days: [{ label, clean, setup, late, cleanText, setupText }], clean and setup
  /// undefined on a day without such a task.
  Q_PROPERTY(QVariantList chartDays READ chartDaysValue NOTIFY figuresChanged)
  /// The top of the minutes axis (a round number above every median) and of the late axis.
  Q_PROPERTY(double chartMaxMinutes READ chartMaxMinutes NOTIFY figuresChanged)
  Q_PROPERTY(int chartMaxLate READ chartMaxLate NOTIFY figuresChanged)
  /// The chart in words.
  Q_PROPERTY(QString chartDescription READ chartDescriptionText NOTIFY figuresChanged)
  /// The same days as rows: label, cleanText, setupText, late.
  Q_PROPERTY(dzr::app::RecordListModelBase* days READ daysValue CONSTANT)
  Q_PROPERTY(dzr::app::RecordListModelBase* rooms READ roomsValue CONSTANT)
  Q_PROPERTY(dzr::app::RecordListModelBase* people READ peopleValue CONSTANT)
  /// The period as the date picker takes it ("2025-03-14") and as it is shown ("14-03-2025").
  Q_PROPERTY(QString fromDate READ fromDate NOTIFY periodChanged)
  Q_PROPERTY(QString toDate READ toDate NOTIFY periodChanged)
  Q_PROPERTY(QString fromText READ fromText NOTIFY periodChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY periodChanged)
  Q_PROPERTY(QString firstDate READ firstDate NOTIFY periodChanged)
  Q_PROPERTY(QString lastDate READ lastDate NOTIFY periodChanged)
  /// Why the chosen period is not shown; empty when it is.
  Q_PROPERTY(QString periodProblem READ periodProblemText NOTIFY periodChanged)

 public:
  explicit CijfersModel(QObject* parent = nullptr);

  app::MinuteClock& clock() { return clock_; }
  const std::vector<DayFigures>& chart() const { return chart_; }
  const app::RecordListModel<RoomFigures>& roomList() const { return rooms_; }
  const app::RecordListModel<PersonRoomStats>& personList() const { return people_; }
  QDate from() const { return from_; }
  QDate to() const { return to_; }

  /// A day picked for the period's start or end; a period that can be asked for reloads.
  Q_INVOKABLE void pickFrom(const QString& iso);
  Q_INVOKABLE void pickTo(const QString& iso);
  void choosePeriod(QDate from, QDate to);

  QVariantList chartDaysValue() const;
  double chartMaxMinutes() const;
  int chartMaxLate() const;
  QString chartDescriptionText() const { return chartDescription(chart_); }
  app::RecordListModelBase* daysValue() { return &days_; }
  app::RecordListModelBase* roomsValue() { return &rooms_; }
  app::RecordListModelBase* peopleValue() { return &people_; }
  QString fromDate() const { return from_.toString(Qt::ISODate); }
  QString toDate() const { return to_.toString(Qt::ISODate); }
  QString fromText() const;
  QString toText() const;
  QString firstDate() const;
  QString lastDate() const;
  QString periodProblemText() const { return periodProblem(from_, to_); }

 Q_SIGNALS:
  void figuresChanged();
  void periodChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  QDate today() const;

  app::MinuteClock clock_;
  QDate from_;
  QDate to_;
  /// The user has chosen the period; until then it follows today.
  bool periodChosen_ = false;
  std::vector<DayFigures> chart_;
  app::RecordListModel<DayFigures> days_;
  app::RecordListModel<RoomFigures> rooms_;
  app::RecordListModel<PersonRoomStats> people_;
};

/// Whether the Cijfers tab is offered at a location, following the user's rights.
class CijfersAccess : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant locationId READ locationId WRITE setLocationId NOTIFY offeredChanged)
  Q_PROPERTY(bool offered READ offered NOTIFY offeredChanged)

 public:
  explicit CijfersAccess(QObject* parent = nullptr);
  QVariant locationId() const { return locationId_; }
  void setLocationId(const QVariant& id);
  bool offered() const;

 Q_SIGNALS:
  void offeredChanged();

 private:
  QVariant locationId_;
};

}  // namespace dzr::zalen
