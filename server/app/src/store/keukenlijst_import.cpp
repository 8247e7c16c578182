// The Keukenlijst: replaces the catering lines of the bookings it names and sets the meal times
// nobody agreed yet.
#include "dzr/server/store/booking_import.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "booking_import_support.hpp"
#include "dzr/server/meals.hpp"

namespace dzr::server::store {

using namespace import_support;

// Reads the stored lines and meal times of the list's day range, works out per booking what
// differs, then deletes, inserts and updates in batches. The rules decide which articles count as
// lunch or dinner. Without a day range or any group nothing is written, but counts.errors still
// goes back.
ImportCounts BookingImport::applyKeukenlijst(const import::ReadList<import::KeukenRow>& list,
                                             const std::vector<ArrangementRule>& rules) {
  ImportCounts counts;
  const auto range = dayRange(list);
  if (!range) return counts;
  const auto groups = byBooking(list.rows, bookingIds(tx_, locationId_, *range), counts.errors);
  if (groups.empty()) return counts;

  const db::Params params = rangeParams(locationId_, *range);
  using Line = std::tuple<std::string, std::int64_t, std::string, std::optional<std::string>,
                          std::optional<std::int64_t>>;
  // Goes in step with storedLineIds: both get one element per row, so an index into the lines also
  // finds the line's id.
  std::map<std::int64_t, std::vector<Line>> storedLines;
  std::map<std::int64_t, std::vector<std::int64_t>> storedLineIds;
  for (const db::Row& row :
       tx_.query("SELECT booking_id, article, quantity, room, note, serve_time, id FROM"
                 " booking_catering_item WHERE booking_id" +
                     kBookingInRange + " ORDER BY booking_id, position, id",
                 params)) {
    storedLines[row.int64(0)].emplace_back(row.text(1), row.int64(2), row.text(3),
                                           row.optionalText(4), row.optionalInt64(5));
    storedLineIds[row.int64(0)].push_back(row.int64(6));
  }
  // Serves both for the times already stored and for those found in the list; an empty value means
  // no time is known.
  struct MealTimes {
    std::optional<std::int64_t> lunch, dinner;
  };
  std::map<std::int64_t, MealTimes> stored;
  for (const db::Row& row : tx_.query(
           "SELECT booking_id, lunch_time, dinner_time FROM reception_status WHERE booking_id" +
               kBookingInRange,
           params)) {
    stored[row.int64(0)] = {row.optionalInt64(1), row.optionalInt64(2)};
  }

  // The lines' changes; those of lines that stay or come get the new line's id once written.
  std::vector<std::pair<std::size_t, std::int64_t>> newLineChanges;  // change, position
  // Only quantity and serve time make a change worth an entry. 20 lunches moved from 12:00 to
  // 12:30 give one, while the same 20 at the same time in another room give none, though their
  // rows are still rewritten.
  const auto lineChanges = [&](std::int64_t bookingId, const std::vector<Line>& before,
                               const std::vector<std::int64_t>& beforeIds,
                               const std::vector<Line>& after) {
    const auto articles = [](const std::vector<Line>& lines) {
      std::vector<std::string> out;
      for (const Line& line : lines) out.push_back(std::get<0>(line));
      return out;
    };
    for (const auto& [i, j] : pairByArticle(articles(before), articles(after))) {
      const Line* old = i ? &before[*i] : nullptr;
      const Line* now = j ? &after[*j] : nullptr;
      if (old && now && std::get<1>(*old) == std::get<1>(*now) &&
          std::get<4>(*old) == std::get<4>(*now)) {
        continue;  // only the room or the note changed
      }
      const auto text = [](const Line* line) -> std::optional<std::string> {
        if (!line) return std::nullopt;
        return lineText(std::get<1>(*line), std::get<0>(*line), std::get<4>(*line));
      };
      const Line& either = now ? *now : *old;
      // Only a line that disappears has an id to give at this point, that of its old row.
      counts.changes.push_back(
          {bookingId, "cateringItem",
           lineSummary(text(old), text(now), std::get<0>(either), old ? std::get<1>(*old) : 0,
                       now ? std::get<1>(*now) : 0, old ? std::get<4>(*old) : std::nullopt,
                       now ? std::get<4>(*now) : std::nullopt),
           text(old), text(now), now ? std::nullopt : std::optional(beforeIds[*i])});
      // Keeps the entry's index and the line's place in after, which is what the new row's
      // position will be.
      if (now) newLineChanges.emplace_back(counts.changes.size() - 1, *j);
    }
  };

  std::set<std::int64_t> changed;
  std::vector<std::int64_t> replaced;
  std::map<std::int64_t, std::vector<Line>> replacements;
  // Grouped by time, so bookings that share a time are updated together: three lunches at 12:30
  // make one group.
  std::map<std::int64_t, std::vector<std::int64_t>> lunchTimes, dinnerTimes;  // by time
  for (const auto& [bookingId, rows] : groups) {
    std::vector<Line> lines;
    MealTimes times;
    for (const import::KeukenRow* row : rows) {
      // Stays empty for a row without a time. Such a row is still stored as a line, but can't set
      // a meal time.
      std::optional<std::int64_t> serve;
      if (row->time) {
        // The row's time counts from the start of its day, so the day is added to get a full
        // moment.
        serve = micros(DateTime(row->key.day) + *row->time);
        // The first row with a time wins: lunch articles at 12:00 and then 12:30 give 12:00. The
        // two meals are tested apart, so an article that the rules count as both sets both.
        if (!times.lunch && meals::articleIsMeal(meals::Meal::lunch, row->article, rules)) {
          times.lunch = serve;
        }
        if (!times.dinner && meals::articleIsMeal(meals::Meal::dinner, row->article, rules)) {
          times.dinner = serve;
        }
      }
      lines.emplace_back(row->article, row->quantity, row->room, textOrNone(row->note), serve);
    }
    // Covers the whole line, room and note included, as well as the order. A booking with equal
    // lines keeps its rows and their ids.
    if (lines != storedLines[bookingId]) {
      lineChanges(bookingId, storedLines[bookingId], storedLineIds[bookingId], lines);
      replaced.push_back(bookingId);
      replacements[bookingId] = std::move(lines);
      changed.insert(bookingId);
    }
    // A meal time agreed by the staff stays.
    const MealTimes& agreed = stored[bookingId];
    // Lunch and dinner are judged separately, so an agreed lunch time doesn't hold back a dinner
    // time from the list.
    if (times.lunch && !agreed.lunch) {
      lunchTimes[*times.lunch].push_back(bookingId);
      changed.insert(bookingId);
    }
    if (times.dinner && !agreed.dinner) {
      dinnerTimes[*times.dinner].push_back(bookingId);
      changed.insert(bookingId);
    }
  }
  // All old lines go before the new ones are written.
  forIds(tx_, "DELETE FROM booking_catering_item WHERE booking_id IN", {}, replaced);
  BatchInsert inserted(tx_,
                       "INSERT INTO booking_catering_item (booking_id, position, article,"
                       " quantity, room, note, serve_time)",
                       7);
  for (const auto& [bookingId, lines] : replacements) {
    // Starts again at 0 for each booking and follows the order of the list, so it equals the index
    // kept in newLineChanges.
    std::int64_t position = 0;
    for (const auto& [article, quantity, room, note, serve] : lines) {
      inserted.add({bookingId, position++, article, quantity, room, note, serve});
    }
  }
  inserted.flush();
  // Looks up the ids of the fresh rows by booking and position, after the flush so that they are
  // all there. Skipped when no entry waits for one.
  if (!newLineChanges.empty()) {
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> lineIds;  // booking, position
    queryIds(tx_, "SELECT booking_id, position, id FROM booking_catering_item WHERE booking_id IN",
             {}, replaced, [&](const db::Row& row) {
               lineIds[{row.int64(0), row.int64(1)}] = row.int64(2);
             });
    for (const auto& [change, position] : newLineChanges) {
      ImportChange& entry = counts.changes[change];
      entry.itemId = lineIds.at({entry.bookingId, static_cast<std::int64_t>(position)});
    }
  }
  // Holds only bookings whose stored lunch time was empty, so no agreed time is overwritten; the
  // same goes for dinner below.
  for (const auto& [time, ids] : lunchTimes) {
    forIds(tx_, "UPDATE reception_status SET lunch_time = ? WHERE booking_id IN", {time}, ids);
  }
  for (const auto& [time, ids] : dinnerTimes) {
    forIds(tx_, "UPDATE reception_status SET dinner_time = ? WHERE booking_id IN", {time}, ids);
  }
  // Counts bookings, so new lines and a new meal time for the same booking add 1 together.
  counts.updated = static_cast<std::int64_t>(changed.size());
  return counts;
}

}  // namespace dzr::server::store
