/*
 * Answers two read calls about runs of bookings that share an mNumber, one for a single day and
 * one for a week. Both check the caller's rights at the location, let runsWithin group the
 * bookings and keep the runs touching the period, then turn these into rows and sort them. The
 * records filled along the way also supply the organization names, so they must outlive the loop
 * over the runs.
 */
#include <algorithm>
#include <map>

#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/calls/multi_day.hpp"
#include "dzr/server/meals.hpp"

namespace dzr::server {

namespace {

using std::chrono::days;
using std::chrono::floor;

// The runs of the location that have a day in [from, until).
std::vector<std::vector<Booking>> runsWithin(CallContext& ctx, const Location& location,
                                             DateTime from, DateTime until,
                                             store::BookingRecords& records) {
  // Handed back through the parameter because the callers look up organization names in the same
  // records.
  records = store::Bookings(ctx.tx).sharingMNumberWithin(*location.id, from, until);
  std::map<std::string, std::vector<Booking>> byMNumber;
  for (const Booking& booking : records.bookings) byMNumber[booking.mNumber].push_back(booking);
  std::vector<std::vector<Booking>> out;
  for (const auto& [mNumber, bookings] : byMNumber) {
    // One mNumber can yield several runs. A location with no Saturday setting counts as open on
    // Saturday.
    for (auto& run : multiDay::runs(bookings, location.openOnSaturday.value_or(true))) {
      // One day inside the half-open period is enough, and the run is then kept whole, including
      // its days outside the period. An empty run never passes, so callers may use front().
      const bool touches = std::any_of(run.begin(), run.end(), [&](const Booking& b) {
        return b.startTime >= from && b.startTime < until;
      });
      if (touches) out.push_back(std::move(run));
    }
  }
  return out;
}

// Gives no name both for a booking without an organization and for an id that the loaded records
// lack.
std::optional<std::string> organizationName(const store::BookingRecords& records,
                                            const Booking& booking) {
  if (!booking.organizationId) return std::nullopt;
  const auto it = records.organizations.find(*booking.organizationId);
  if (it == records.organizations.end()) return std::nullopt;
  return it->second.name;
}

}  // namespace

void registerMultiDayMethods(CallService& calls) {
  using namespace api::booking;

  // The runs that include the day, each as that day's booking with its place in the run.
  calls.read<multiDayBookingsFor>([](CallContext& ctx, const multiDayBookingsFor& args) {
    const Location location = authorizedLocation(ctx, args.locationId);
    // Drops the time of day, so that the period below is exactly one calendar day and the
    // comparison with floored start times can match.
    const DateTime day = floor<days>(args.day);
    store::BookingRecords records;
    // The booking travels with its row because the sort needs the start time, which the row is not
    // given.
    std::vector<std::pair<Booking, MultiDayBooking>> found;
    for (const auto& run : runsWithin(ctx, location, day, day + days{1}, records)) {
      for (std::size_t i = 0; i < run.size(); ++i) {
        // The run holds its other days too, and these count only towards the position and the
        // total. In a run of three whose second booking falls on this day, i is 1, so the row says
        // day 2 of 3.
        if (floor<days>(run[i].startTime) != day) continue;
        found.emplace_back(run[i],
                           MultiDayBooking{.mNumber = run[i].mNumber,
                                           .locationId = run[i].locationId,
                                           .zaal = effectiveZaal(run[i]),
                                           .monitorText = run[i].monitorText,
                                           .organizationName = organizationName(records, run[i]),
                                           .dayIndex = static_cast<std::int64_t>(i + 1),
                                           .totalDays = static_cast<std::int64_t>(run.size())});
      }
    }
    // Zaal and mNumber break ties between equal start times, keeping the order stable from call to
    // call.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::tie(a.first.startTime, a.second.zaal, a.second.mNumber) <
             std::tie(b.first.startTime, b.second.zaal, b.second.mNumber);
    });
    std::vector<MultiDayBooking> out;
    for (auto& [booking, multi] : found) out.push_back(std::move(multi));
    return out;
  });

  // The runs that touch Monday to Saturday of the week, by their first day.
  calls.read<multiDayBookingsForWeek>([](CallContext& ctx, const multiDayBookingsForWeek& args) {
    const Location location = authorizedLocation(ctx, args.locationId);
    const DateTime monday = meals::mondayOf(args.weekStart);
    store::BookingRecords records;
    std::vector<WeekDoorzitter> out;
    // The end is exclusive: Monday plus six days is Sunday at midnight, so a run with only a
    // Sunday booking in this week is left out.
    for (const auto& run : runsWithin(ctx, location, monday, monday + days{6}, records)) {
      // The row describes the run by its first booking, which may lie before this Monday. A run
      // from Friday to Tuesday shows that Friday as its start and counts the earlier days in its
      // total.
      const Booking& first = run.front();
      out.push_back({.mNumber = first.mNumber,
                     .zaal = effectiveZaal(first),
                     .monitorText = first.monitorText,
                     .organizationName = organizationName(records, first),
                     .startDate = floor<days>(first.startTime),
                     .totalDays = static_cast<std::int64_t>(run.size())});
    }
    std::sort(out.begin(), out.end(), [](const WeekDoorzitter& a, const WeekDoorzitter& b) {
      return std::tie(a.startDate, a.zaal, a.mNumber) < std::tie(b.startDate, b.zaal, b.mNumber);
    });
    return out;
  });
}

}  // namespace dzr::server
