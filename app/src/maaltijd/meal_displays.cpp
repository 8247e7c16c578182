/*
 * Holds the list models behind the two meal cards and tells QML when their headings or folding
 * change. Each show() passes protocol values through the plain rule functions, puts the resulting
 * rows in its list model and then updates the few values shown around the list. Those values are
 * compared with the stored ones first, so a reload that changes nothing there emits no signal from
 * these classes.
 */
#include "maaltijd/meal_displays.hpp"

#include <QVariantMap>

namespace dzr::maaltijd {
namespace {

// These names are the contract with the QML that draws the band. Without a default case, the
// compiler can warn when a new DayState is not handled here.
QString stateName(DayState state) {
  switch (state) {
    case DayState::past:
      return QStringLiteral("past");
    case DayState::today:
      return QStringLiteral("today");
    case DayState::toCome:
      break;
  }
  return QStringLiteral("toCome");
}

// std::int64_t is long on some platforms, while qint64 is long long; naming qint64 gives QML the
// same variant type on all of them.
QVariant count(std::int64_t value) {
  return QVariant::fromValue<qint64>(value);
}

}  // namespace

QVariantList marksValue(const std::vector<DayMark>& marks) {
  QVariantList values;
  for (const DayMark& mark : marks) {
    values.append(QVariantMap{{QStringLiteral("day"), count(mark.day)},
                              {QStringLiteral("state"), stateName(mark.state)},
                              {QStringLiteral("lineBeforePast"), mark.lineBeforePast}});
  }
  return values;
}

DoorzittersModel::DoorzittersModel(QObject* parent)
    : QObject(parent),
      rows_({{"monitorText", [](const DoorzitterRow& row) { return QVariant(row.monitorText); }},
             {"subtitle", [](const DoorzitterRow& row) { return QVariant(row.subtitle); }},
             {"badgeText", [](const DoorzitterRow& row) { return QVariant(row.badgeText); }},
             {"marks", [](const DoorzitterRow& row) { return QVariant(marksValue(row.marks)); }}}) {
  // Works out the fold for the empty list, so the properties hold real values before the first
  // show().
  refold();
}

void DoorzittersModel::show(const std::vector<MultiDayBooking>& bookings) {
  // The rows go in first because refold() reads their count from the model.
  rows_.replaceKeepingRows(doorzitterRows(bookings));
  refold();
}

void DoorzittersModel::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  refold();
}

void DoorzittersModel::refold() {
  DoorzittersFold fold = doorzittersFold(rows_.rowCount(), expanded_);
  if (fold == fold_) return;
  // Stored before the signal, because the property getters that QML calls in response read fold_.
  fold_ = std::move(fold);
  Q_EMIT foldChanged();
}

QuarterBarsModel::QuarterBarsModel(QObject* parent)
    : QObject(parent),
      bars_(
          {{"timeText", [](const QuarterBar& bar) { return QVariant(bar.timeText); }},
           {"done", [](const QuarterBar& bar) { return count(bar.done); }},
           {"expected", [](const QuarterBar& bar) { return count(bar.expected); }},
           {"total", [](const QuarterBar& bar) { return count(bar.total); }},
           {"height", [](const QuarterBar& bar) { return QVariant(bar.height); }},
           {"doneHeight", [](const QuarterBar& bar) { return QVariant(bar.doneHeight); }},
           {"expectedHeight", [](const QuarterBar& bar) { return QVariant(bar.expectedHeight); }},
           {"doneCountInside", [](const QuarterBar& bar) { return QVariant(bar.doneCountInside); }},
           {"expectedCountInside",
            [](const QuarterBar& bar) { return QVariant(bar.expectedCountInside); }}},
          [](const QuarterBar& bar) -> std::optional<std::int64_t> { return bar.id; }) {}

void QuarterBarsModel::show(const std::optional<LunchQuarterOverview>& overview) {
  // A true result also means the overview has a value, which makes the dereferences below valid.
  const bool shown = showsQuarterBars(overview);
  // In time order, as the server sends the slots.
  bars_.replaceInOrder(shown ? quarterBars(*overview) : std::vector<QuarterBar>{});
  const int doneTotal = shown ? static_cast<int>(overview->totalDone) : 0;
  QString ofText = shown ? quarterBarsOfText(*overview) : QString();
  // One signal serves all three heading properties, so it is enough that one of them differs. The
  // bars were already replaced above and don't depend on this check.
  if (shown == shown_ && doneTotal == doneTotal_ && ofText == ofText_) return;
  shown_ = shown;
  doneTotal_ = doneTotal;
  ofText_ = std::move(ofText);
  Q_EMIT headingChanged();
}

}  // namespace dzr::maaltijd
