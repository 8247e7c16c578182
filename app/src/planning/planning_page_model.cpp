#include "planning/planning_page_model.hpp"

#include <chrono>

#include "auth/permissions.hpp"
#include "common/local_date.hpp"

namespace dzr::planning {

namespace {

constexpr int kPickerDays = 365;

QString iso(DateTime day) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(day)};
  return QString::asprintf("%04d-%02u-%02u", static_cast<int>(date.year()),
                           static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<DateTime> fromIso(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('-'));
  if (parts.size() != 3) return std::nullopt;
  bool ok[3] = {};
  const std::chrono::year_month_day date{std::chrono::year{parts[0].toInt(&ok[0])},
                                         std::chrono::month{parts[1].toUInt(&ok[1])},
                                         std::chrono::day{parts[2].toUInt(&ok[2])}};
  if (!ok[0] || !ok[1] || !ok[2] || !date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

QVariant id64(const PlanningRow& row) {
  return QVariant::fromValue<qint64>(row.overview.booking.id.value_or(0));
}

}  // namespace

PlanningPageModel::PlanningPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Planning"), parent),
      rows_(
          {
              {"bookingId", id64},
              {"room",
               [](const PlanningRow& r) {
                 return QString::fromStdString(effectiveZaal(r.overview.booking));
               }},
              {"title",
               [](const PlanningRow& r) {
                 return QString::fromStdString(r.overview.booking.monitorText);
               }},
              {"times", [](const PlanningRow& r) { return timesText(r.overview.booking); }},
              {"organisation", [](const PlanningRow& r) { return organisationText(r.overview); }},
              {"guests", [](const PlanningRow& r) { return guestsLine(r.overview.booking); }},
              {"firstInRoom", [](const PlanningRow& r) { return r.firstInRoom; }},
              {"lastInRoom", [](const PlanningRow& r) { return r.lastInRoom; }},
          },
          [](const PlanningRow& r) { return r.overview.booking.id; }) {
  day_ = app::localDayAsUtc(clock_.now());
  // "Vandaag — " comes and goes with the wall clock.
  connect(&clock_, &app::MinuteClock::minuteBegan, this, &PlanningPageModel::dayChanged);
}

QFuture<PlanningPageModel::Commit> PlanningPageModel::fetch(const Location& location) {
  return commitWith(client().booking.forLocationAndDay(*location.id, day_),
                    [this](std::vector<BookingOverview> rows) {
                      rows_.replaceInOrder(inRoomOrder(std::move(rows)));
                    });
}

void PlanningPageModel::clearData() {
  rows_.replaceInOrder({});
}

QString PlanningPageModel::dayText() const {
  return planning::dayText(day_, clock_.now());
}

QString PlanningPageModel::dayIso() const {
  return iso(day_);
}

QString PlanningPageModel::firstDay() const {
  return iso(stepDay(clock_.now(), -kPickerDays));
}

QString PlanningPageModel::lastDay() const {
  return iso(stepDay(clock_.now(), kPickerDays));
}

void PlanningPageModel::previousDay() {
  showDay(stepDay(day_, -1));
}

void PlanningPageModel::nextDay() {
  showDay(stepDay(day_, 1));
}

void PlanningPageModel::pickDay(const QString& text) {
  const auto day = fromIso(text);
  if (!day) return;
  const DateTime today = app::localDayAsUtc(clock_.now());
  if (*day < stepDay(today, -kPickerDays) || *day > stepDay(today, kPickerDays)) return;
  showDay(*day);
}

bookings::BookingDetailModel* PlanningPageModel::openDetail(qint64 bookingId) {
  const PlanningRow* row = rows_.find(bookingId);
  if (!row) return nullptr;
  return app::handedToQml(
      new bookings::BookingDetailModel(row->overview, auth::hasPermissionAnywhere("planning")));
}

void PlanningPageModel::showDay(DateTime day) {
  day_ = day;
  Q_EMIT dayChanged();
  reload();
}

}  // namespace dzr::planning
