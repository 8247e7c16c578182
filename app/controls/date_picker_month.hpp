#pragma once
// What the date picker shows, worked out from its rules: the chosen day, the month on screen as
// a grid of cells, and whether the window lets the user page to the month before or after.

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "date_picker_rules.hpp"

namespace dzr::controls {

class DatePickerMonth : public QObject {
  Q_OBJECT
  QML_ELEMENT
  /// The window's first and last day as "2026-12-16"; empty leaves that side open.
  Q_PROPERTY(QString firstDate READ firstDate WRITE setFirstDate NOTIFY windowChanged)
  Q_PROPERTY(QString lastDate READ lastDate WRITE setLastDate NOTIFY windowChanged)
  /// The chosen day, "2026-12-16".
  Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
  /// The chosen day written out: "woensdag 16 december 2026".
  Q_PROPERTY(QString headline READ headline NOTIFY selectedChanged)
  Q_PROPERTY(QString title READ title NOTIFY monthChanged)
  /// The cells, a week a row: [{ day (0 for a blank), date, name, allowed, selected, today }].
  Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
  Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY daysChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY daysChanged)

 public:
  explicit DatePickerMonth(QObject* parent = nullptr);

  QString firstDate() const { return isoText(first_); }
  QString lastDate() const { return isoText(last_); }
  void setFirstDate(const QString& date);
  void setLastDate(const QString& date);
  QString selected() const { return isoText(selected_); }
  QString headline() const { return longDayText(selected_); }
  QString title() const { return monthTitle(year_, month_); }
  QVariantList days() const;
  QStringList weekdays() const { return weekdayHeads(); }
  bool canGoBack() const { return hasMonthBefore(year_, month_, window()); }
  bool canGoForward() const { return hasMonthAfter(year_, month_, window()); }
  int year() const { return year_; }
  int month() const { return month_; }
  /// Today, for the mark and for a start without a date (tests set it).
  void setToday(QDate today) { today_ = today; }

  /// Opens on `date` ("2026-12-16"), or on the nearer edge of the window when it lies outside,
  /// or on today when it is empty; shows its month.
  Q_INVOKABLE void start(const QString& date);
  /// Pages by months, never past the window.
  Q_INVOKABLE void moveMonth(int delta);
  /// Chooses a day the window allows; anything else is ignored.
  Q_INVOKABLE void pick(const QString& date);

 Q_SIGNALS:
  void windowChanged();
  void selectedChanged();
  void monthChanged();
  void daysChanged();

 private:
  DateWindow window() const;
  void showMonth(int year, int month);

  QDate first_;
  QDate last_;
  QDate today_ = QDate::currentDate();
  QDate selected_;
  int year_;
  int month_;
};

}  // namespace dzr::controls
