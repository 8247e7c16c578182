#include <algorithm>
#include <chrono>
#include <iterator>

#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/meals.hpp"
#include "dzr/server/store/arrangement_rules.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

using std::chrono::days;
using std::chrono::floor;

using Overviews = CallService::Timed<std::vector<BookingOverview>>;

// The overviews of the location's bookings in [from, until), with the moment their meal states
// next change by the clock.
Overviews read(CallContext& ctx, std::int64_t locationId, std::optional<DateTime> from,
               std::optional<DateTime> until,
               const std::optional<std::string>& text = std::nullopt) {
  store::Bookings bookings(ctx.tx);
  const DateTime now = venueNow();
  std::vector<BookingOverview> found = overviews(bookings.between(locationId, from, until, text),
                                                 store::ArrangementRules(ctx.tx).all(), now);
  const std::optional<DateTime> changes = nextMealStatusChange(found, now);
  return {std::move(found), changes};
}

// With who last changed what: the lists the screens show.
Overviews marked(CallContext& ctx, Overviews found) {
  markChanges(ctx.tx, found.value);
  return found;
}

// The first moment after the calendar day.
DateTime dayAfter(DateTime day) {
  return floor<days>(day) + days{1};
}

std::string dayNumber(DateTime day) {
  return std::to_string(floor<days>(day).time_since_epoch().count());
}

// The questions every screen of a location asks again after each change, answered once per
// change of the location.
CallService::AnswerScope locationDay(CallContext& ctx, std::int64_t locationId, DateTime day) {
  authorizedLocation(ctx, locationId);
  return {.locationId = locationId, .arguments = dayNumber(day)};
}

// The search text, trimmed; a blank one is none.
std::optional<std::string> searchText(const api::booking::search& args) {
  return optionalText("Zoektekst", TextKind::name, args.query);
}

}  // namespace

void registerBookingReadMethods(CallService& calls) {
  using namespace api::booking;

  calls.cachedRead<forLocationAndDay>(
      [](CallContext& ctx, const forLocationAndDay& args) {
        return locationDay(ctx, args.locationId, args.day);
      },
      [](CallContext& ctx, const forLocationAndDay& args) {
        return marked(ctx, read(ctx, args.locationId, floor<days>(args.day), dayAfter(args.day)));
      });

  // Both days included; a longer range than a screen shows is refused, as it would make every
  // answer large.
  calls.cachedRead<forLocationAndRange>(
      [](CallContext& ctx, const forLocationAndRange& args) {
        authorizedLocation(ctx, args.locationId);
        if ((floor<days>(args.to) - floor<days>(args.from)).count() >= limits::kRangeDays) {
          throw AppError(refusal::rangeTooLong(limits::kRangeDays));
        }
        return CallService::AnswerScope{
            .locationId = args.locationId,
            .arguments = dayNumber(args.from) + ".." + dayNumber(args.to)};
      },
      [](CallContext& ctx, const forLocationAndRange& args) {
        return marked(ctx, read(ctx, args.locationId, floor<days>(args.from), dayAfter(args.to)));
      });

  // Either bound may be open (both for all bookings); the text, when not blank, narrows to the
  // bookings whose M-number, title or room contains it.
  calls.cachedRead<search>(
      [](CallContext& ctx, const search& args) {
        authorizedLocation(ctx, args.locationId);
        const std::optional<std::string> text = searchText(args);
        return CallService::AnswerScope{.locationId = args.locationId,
                                        .arguments = (args.from ? dayNumber(*args.from) : "") +
                                                     ".." + (args.to ? dayNumber(*args.to) : "") +
                                                     '/' + text.value_or("")};
      },
      [](CallContext& ctx, const search& args) {
        return marked(ctx, read(ctx, args.locationId,
                                args.from ? std::optional(floor<days>(*args.from)) : std::nullopt,
                                args.to ? std::optional(dayAfter(*args.to)) : std::nullopt,
                                searchText(args)));
      });

  // A booking of several days has one record per day: today's, else the next one to come, else
  // the last one.
  calls.read<findByMNumber>(
      [](CallContext& ctx, const findByMNumber& args) -> std::optional<BookingOverview> {
        authorizedLocation(ctx, args.locationId);
        const std::string mNumber = trimmed(args.mNumber);
        checkText("M-nummer", TextKind::name, mNumber);
        store::Bookings bookings(ctx.tx);
        std::vector<BookingOverview> found =
            overviews(bookings.withMNumber(args.locationId, mNumber),
                      store::ArrangementRules(ctx.tx).all(), venueNow());
        if (found.empty()) return std::nullopt;
        const DateTime today = venueToday();
        auto chosen = std::find_if(found.begin(), found.end(), [&](const BookingOverview& o) {
          return floor<days>(o.booking.startTime) >= today;
        });
        if (chosen == found.end()) chosen = std::prev(found.end());
        std::vector<BookingOverview> one{std::move(*chosen)};
        markChanges(ctx.tx, one);
        return std::move(one.front());
      });

  // Done and expected guests change only with the data, not with the clock.
  calls.cachedRead<lunchQuarterOverviewFor>(
      [](CallContext& ctx, const lunchQuarterOverviewFor& args) {
        return locationDay(ctx, args.locationId, args.day);
      },
      [](CallContext& ctx,
         const lunchQuarterOverviewFor& args) -> CallService::Timed<LunchQuarterOverview> {
        return {meals::lunchQuarters(
            read(ctx, args.locationId, floor<days>(args.day), dayAfter(args.day)).value)};
      });

  // Monday to Saturday; the guests of the bookings that have the meal, cancelled ones left out.
  calls.cachedRead<weekOverviewFor>(
      [](CallContext& ctx, const weekOverviewFor& args) {
        return locationDay(ctx, args.locationId, meals::mondayOf(args.anyDateInWeek));
      },
      [](CallContext& ctx, const weekOverviewFor& args) -> CallService::Timed<WeekOverview> {
        const Location location = store::Locations(ctx.tx).get(args.locationId);
        const DateTime monday = meals::mondayOf(args.anyDateInWeek);
        store::Bookings bookings(ctx.tx);
        const store::BookingRecords records =
            bookings.between(args.locationId, monday, monday + days{6});
        const std::vector<ArrangementRule> rules = store::ArrangementRules(ctx.tx).all();
        WeekOverview out{.weekNumber = meals::isoWeekNumber(monday), .weekStart = monday};
        for (int i = 0; i < 6; ++i) {
          out.days.push_back(
              {.date = monday + days{i}, .open = i < 5 || location.openOnSaturday.value_or(true)});
        }
        for (const Booking& booking : records.bookings) {
          if (booking.cancelled.value_or(false)) continue;
          const auto catering = records.catering.find(*booking.id);
          if (catering == records.catering.end()) continue;
          WeekDayOverview& day = out.days.at(
              static_cast<std::size_t>(floor<days>(booking.startTime - monday).count()));
          if (meals::hasMeal(meals::Meal::lunch, catering->second, rules)) {
            day.lunchCount += booking.attendeeCount;
          }
          if (meals::hasMeal(meals::Meal::dinner, catering->second, rules)) {
            day.dinnerCount += booking.attendeeCount;
          }
        }
        return {out};
      });

  // A blank room takes the override away. The log holds the effective rooms: an override that
  // names the booked room changes nothing a person sees.
  calls.write<setZaalOverride>([](CallContext& ctx, const setZaalOverride& args) {
    const store::BookingState before = authorizedBookingState(ctx, args.bookingId);
    store::Bookings bookings(ctx.tx);
    bookings.setZaalOverride(args.bookingId, optionalText("Zaal", TextKind::name, args.zaal));
    ctx.changed(before.locationId);
    store::BookingRecords found = bookings.byId(args.bookingId);
    if (found.bookings.empty()) ctx.notFound(refusal::kBookingNotFound);
    Booking& booking = found.bookings.front();
    const std::string after = effectiveZaal(booking);
    logBookingChange(ctx, before.locationId, args.bookingId, "room", before.room, after,
                     "Zaal: " + before.room + " → " + after);
    return std::move(booking);
  });
}

}  // namespace dzr::server
