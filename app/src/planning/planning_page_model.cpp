/*
 * Shows one day's bookings of a location as a list grouped by room, beside the changes the imports
 * made that day. Choosing a day triggers a reload; the fetch then asks for the day bar's current
 * day and hands the answers to the row list and the import changes. The titles of import changes
 * and the detail pages are both looked up in the rows on screen, so they depend on what was loaded
 * last.
 */
#include "planning/planning_page_model.hpp"

#include "auth/permissions.hpp"

namespace dzr::planning {

namespace {

constexpr app::DayReach kPickerReach{365, 365};

// A booking without an id gives QML the number 0.
QVariant id64(const PlanningRow& row) {
  return QVariant::fromValue<qint64>(row.overview.booking.id.value_or(0));
}

}  // namespace

PlanningPageModel::PlanningPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Planning"), parent),
      dayBar_(kPickerReach),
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
          [](const PlanningRow& r) { return r.overview.booking.id; }),
      importChanges_(app::ImportScreen::Planning, [this](std::int64_t id) {
        // Looked up in the rows shown at the time of the call; a change whose booking is not among
        // them gets an empty title.
        const PlanningRow* row = rows_.find(id);
        return row ? app::importBookingTitle(row->overview) : QString();
      }) {
  // The day itself is not passed on: fetch() reads it from the day bar.
  connect(&dayBar_, &app::DayBar::dayChosen, this, [this] { reload(); });
  keepOffline(QStringLiteral("planning"));
}

// The location must have an id, as it is dereferenced unchecked. The name of the bookings' answer
// is built with the day, so answers for different days can be told apart. Import changes are not
// wrapped in cached(): while restoring, nothing is fetched for them.
QFuture<PlanningPageModel::Commit> PlanningPageModel::fetch(const Location& location) {
  return commitAll(
      {cached(
           location::ofDay("bookings", dayBar_.day()),
           [&] { return client().booking.forLocationAndDay(*location.id, dayBar_.day()); },
           [this](std::vector<BookingOverview> rows) {
             // The rows are arranged before they reach the list, because firstInRoom and
             // lastInRoom depend on a row's neighbours and hold just for the complete list.
             rows_.replaceInOrder(inRoomOrder(std::move(rows)));
           }),
       restoringFromCache() ? nothingToFetch()
                            : importChanges_.fetch(client(), *location.id, dayBar_.day())});
}

// The day bar is left alone, so the chosen day survives the clearing.
void PlanningPageModel::clearData() {
  rows_.replaceInOrder({});
  importChanges_.clear();
}

bookings::BookingDetailModel* PlanningPageModel::openDetail(qint64 bookingId) {
  // QML may still hold the id of a row that a silent reload has removed; the lookup then finds
  // nothing and no page opens.
  const PlanningRow* row = rows_.find(bookingId);
  if (!row) return nullptr;
  // The permission is read once, when the page is made, and handed over as a plain value.
  return app::handedToQml(
      new bookings::BookingDetailModel(row->overview, auth::hasPermissionAnywhere("planning")));
}

}  // namespace dzr::planning
