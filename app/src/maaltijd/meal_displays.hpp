#pragma once
// The meal displays that several screens show (the quarter bars, the doorzitters card): the
// protocol values go in, the rules work out their rows, and the cards draw the lists. A reload
// puts the new rows in with replaceKeepingRows, so only the rows that changed reach the cards.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "common/record_list_model.hpp"
#include "dzr/protocol/models.hpp"
#include "maaltijd/maaltijd_rules.hpp"

namespace dzr::maaltijd {

/// What DagBand draws of a day band: [{ day, state: "past" | "today" | "toCome",
/// lineBeforePast }].
QVariantList marksValue(const std::vector<DayMark>& marks);

/// The doorzitters card of a page: its rows, and how many of them show (doorzittersFold).
class DoorzittersModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A page view-model owns its doorzitters")
  /// Rows with the roles monitorText, subtitle, badgeText and marks (marksValue).
  Q_PROPERTY(dzr::app::RecordListModelBase* rows READ rowsList CONSTANT)
  /// The user asked for every run; kept across reloads.
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY foldChanged)
  Q_PROPERTY(int shownRows READ shownRows NOTIFY foldChanged)
  Q_PROPERTY(bool folds READ folds NOTIFY foldChanged)
  Q_PROPERTY(QString toggleText READ toggleText NOTIFY foldChanged)

 public:
  explicit DoorzittersModel(QObject* parent = nullptr);

  using Rows = app::RecordListModel<DoorzitterRow>;
  const Rows& rows() const { return rows_; }
  app::RecordListModelBase* rowsList() { return &rows_; }

  /// The day's multi-day bookings, as a load stores them.
  void show(const std::vector<MultiDayBooking>& bookings);

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  const DoorzittersFold& fold() const { return fold_; }
  int shownRows() const { return fold_.shownRows; }
  bool folds() const { return fold_.folds; }
  QString toggleText() const { return fold_.toggleText; }

 Q_SIGNALS:
  void foldChanged();

 private:
  void refold();

  Rows rows_;
  bool expanded_ = false;
  DoorzittersFold fold_;
};

/// The live lunch overview as QuarterBarsCard draws it: the heading and a bar per slot.
class QuarterBarsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A page view-model owns its quarter bars")
  /// The overview has slots: the card shows.
  Q_PROPERTY(bool shown READ shown NOTIFY headingChanged)
  /// The bold count after "Lunch per kwartier — ", and " van 20 binnen" after it.
  Q_PROPERTY(int doneTotal READ doneTotal NOTIFY headingChanged)
  Q_PROPERTY(QString ofText READ ofText NOTIFY headingChanged)
  /// Bars with the roles timeText, done, expected, total, height, doneHeight, expectedHeight,
  /// doneCountInside and expectedCountInside.
  Q_PROPERTY(dzr::app::RecordListModelBase* bars READ barsList CONSTANT)

 public:
  explicit QuarterBarsModel(QObject* parent = nullptr);

  using Bars = app::RecordListModel<QuarterBar>;
  const Bars& bars() const { return bars_; }
  app::RecordListModelBase* barsList() { return &bars_; }

  /// The overview a load stored; none: nothing shows.
  void show(const std::optional<LunchQuarterOverview>& overview);

  bool shown() const { return shown_; }
  int doneTotal() const { return doneTotal_; }
  QString ofText() const { return ofText_; }

 Q_SIGNALS:
  void headingChanged();

 private:
  Bars bars_;
  bool shown_ = false;
  int doneTotal_ = 0;
  QString ofText_;
};

}  // namespace dzr::maaltijd
