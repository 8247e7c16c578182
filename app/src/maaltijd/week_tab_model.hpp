#pragma once
// The Maaltijd page's "Week" tab: one week of the shown location at a time, Monday to Saturday,
// with the meals the server counts per day and the week's doorzitters, and the week picker's
// month of weeks. The Maaltijd page hands it the location and refreshes it on live changes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/protocol/models.hpp"
#include "maaltijd/week_rules.hpp"

namespace dzr::maaltijd {

class WeekTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Maaltijd page model owns its week tab")

  /// A week is loaded: the header, tiles and doorzitters show.
  Q_PROPERTY(bool hasWeek READ hasWeek NOTIFY weekChanged)
  /// "Week 51"
  Q_PROPERTY(QString title READ title NOTIFY weekChanged)
  /// "ma 15 — za 20 dec 2025"
  Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY weekChanged)
  /// The day tiles: rows with the roles label, lunchCount, dinnerCount, open and today.
  Q_PROPERTY(dzr::app::RecordListModelBase* days READ daysList CONSTANT)
  /// The doorzitter rows: roles monitorText, subtitle, badge, tone, accented, dayIndex, totalDays
  /// and marks (marksValue).
  Q_PROPERTY(dzr::app::RecordListModelBase* doorzitters READ doorzittersList CONSTANT)

  /// The picker's shown month: "december 2025".
  Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
  /// The picker's rows, a week each: roles weekText, marked and days ([{ day, inMonth, today }],
  /// Monday to Sunday).
  Q_PROPERTY(dzr::app::RecordListModelBase* pickerRows READ pickerRowsList CONSTANT)

 public:
  explicit WeekTabModel(QObject* parent = nullptr);

  /// The shown location (none: nothing shows and nothing is called). A different location
  /// reloads a started tab.
  void setLocation(std::optional<std::int64_t> locationId, bool openOnSaturday);

  /// The first show of the tab: the first visible load. Later calls do nothing.
  Q_INVOKABLE void start();
  void reload() override { load(false); }
  /// A live change: a silent reload of a started tab.
  Q_INVOKABLE void refresh();
  /// A week back (-1) or forward (+1), loaded visibly.
  Q_INVOKABLE void changeWeek(int step);
  /// The week of this day (its calendar date), loaded visibly.
  void chooseDay(DateTime day);

  /// The picker opens on the month of the shown week.
  Q_INVOKABLE void openPicker();
  /// The picker's month back (-1) or forward (+1).
  Q_INVOKABLE void movePickerMonth(int step);
  /// The picker's row chosen: its week is loaded.
  Q_INVOKABLE void choosePickerRow(int row);
  /// "Vandaag" in the picker: the current week.
  Q_INVOKABLE void chooseToday();

  DateTime weekStart() const { return weekStart_; }
  const std::optional<WeekOverview>& overview() const { return overview_; }
  const std::vector<WeekDoorzitter>& weekDoorzitters() const { return doorzitters_; }
  std::chrono::year_month pickerMonth() const { return pickerMonth_; }

  bool hasWeek() const { return overview_.has_value(); }
  QString title() const;
  QString rangeLabel() const;
  using DayList = app::RecordListModel<DayTile>;
  using DoorzitterList = app::RecordListModel<WeekDoorzitterRow>;
  using PickerList = app::RecordListModel<PickerWeek>;
  const DayList& days() const { return days_; }
  const DoorzitterList& doorzitters() const { return doorzitterRows_; }
  const PickerList& pickerRows() const { return pickerRows_; }
  app::RecordListModelBase* daysList() { return &days_; }
  app::RecordListModelBase* doorzittersList() { return &doorzitterRows_; }
  app::RecordListModelBase* pickerRowsList() { return &pickerRows_; }
  QString pickerTitle() const;

 Q_SIGNALS:
  void weekChanged();
  void pickerChanged();

 private:
  void load(bool silent);
  /// The server could not be reached: shows the week kept from its last load; false when none
  /// is kept.
  bool showCachedWeek(std::int64_t locationId, const std::string& week);
  /// Works the tiles and rows out again from the stored week.
  void rebuild();
  /// Works the picker's weeks out again from its month and the shown week.
  void rebuildPicker();

  std::optional<std::int64_t> locationId_;
  bool openOnSaturday_ = true;
  bool started_ = false;
  DateTime weekStart_;
  std::optional<WeekOverview> overview_;
  std::vector<WeekDoorzitter> doorzitters_;
  std::chrono::year_month pickerMonth_;
  DayList days_;
  DoorzitterList doorzitterRows_;
  PickerList pickerRows_;
};

}  // namespace dzr::maaltijd
