#pragma once
// The day a day screen shows (Planning, Dagverslag) and the bar above it: its text, the chevrons
// that step a day back or forward, and the date picker's window around today. The bar owns the
// page's clock, so "Vandaag — " and the window follow the wall clock at each new minute.
//
// A page holds one, exposes it to QML as `dayBar` and reloads on dayChosen(); it reads day()
// for its calls and clock() for its time-bound lines.

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "common/minute_clock.hpp"
#include "date_picker_rules.hpp"
#include "dzr/protocol/values.hpp"

namespace dzr::app {

/// How far from today a day bar reaches: the picker's window, in days before and after today.
/// A bar with no days after today shows no future: "Volgende dag" stops at today.
struct DayReach {
  int daysBefore = 0;
  int daysAfter = 0;
};

/// The picker's window of a bar on `today` (midnight UTC of a calendar day).
controls::DateWindow dayWindow(DateTime today, DayReach reach);
/// Where a step of `days` from `day` goes; none when the bar does not go there (forward past
/// today on a bar without a future). Steps back are never refused.
std::optional<DateTime> steppedDay(DateTime day, int days, DateTime today, DayReach reach);
/// Whether "Volgende dag" leads anywhere.
bool canStepForward(DateTime day, DateTime today, DayReach reach);

class DayBar : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DayBarModel)
  QML_UNCREATABLE("A day page owns its day bar")
  /// "Vandaag — 16-12-2026" or "15-12-2026".
  Q_PROPERTY(QString text READ text NOTIFY changed)
  /// The day and the date picker's window, as "2026-12-16".
  Q_PROPERTY(QString day READ dayIso NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(bool isToday READ isToday NOTIFY changed)
  Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)

 public:
  explicit DayBar(DayReach reach, QObject* parent = nullptr);

  MinuteClock& clock() { return clock_; }
  const MinuteClock& clock() const { return clock_; }
  /// Midnight UTC of the shown calendar day; today when the bar is made.
  DateTime day() const { return day_; }

  QString text() const;
  QString dayIso() const;
  QString firstDay() const;
  QString lastDay() const;
  bool isToday() const;
  bool nextEnabled() const;

  /// "Vorige dag" and "Volgende dag".
  Q_INVOKABLE void previousDay();
  Q_INVOKABLE void nextDay();
  /// A date from the picker, "2026-12-16"; one outside the window (or no date) is ignored.
  Q_INVOKABLE void pickDay(const QString& iso);

 Q_SIGNALS:
  /// The text, the window or whether the day is today may have changed.
  void changed();
  /// The user chose a day (the same one again too): the page shows it (a visible load).
  void dayChosen();

 private:
  DateTime today() const;
  void show(std::optional<DateTime> day);

  DayReach reach_;
  MinuteClock clock_;
  DateTime day_;
};

}  // namespace dzr::app
