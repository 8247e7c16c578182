// What the three list imports share: bookings by M-nummer and day, the days a list covers, and
// statements that write many rows at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dzr/import/lists.hpp"
#include "dzr/protocol/models.hpp"
#include "dzr/server/store/sql_values.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store::import_support {

using import::BookingKey;
using import::Day;
using import::RowError;

inline std::int64_t dayMicros(Day day) {
  return micros(DateTime(day));
}

inline std::optional<std::string> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

/// A booking of the location by M-nummer and day (midnight, in microseconds).
using Key = std::pair<std::string, std::int64_t>;
inline Key keyOf(const BookingKey& key) {
  return {key.mNumber, dayMicros(key.day)};
}

/// The first and last day the list names, if any.
template <class Row>
std::optional<std::pair<Day, Day>> dayRange(const import::ReadList<Row>& list) {
  std::optional<std::pair<Day, Day>> range;
  const auto add = [&](Day day) {
    if (!range) {
      range.emplace(day, day);
    } else {
      range->first = std::min(range->first, day);
      range->second = std::max(range->second, day);
    }
  };
  for (const Row& row : list.rows) add(row.key.day);
  for (const BookingKey& key : list.alsoNamed) add(key.day);
  return range;
}

/// The bookings of a location on the days of a range.
inline constexpr const char* kInRange = "location_id = ? AND day >= ? AND day <= ?";
/// "booking_id" + this: the bookings on the list's days (takes rangeParams).
extern const std::string kBookingInRange;
db::Params rangeParams(std::int64_t locationId, const std::pair<Day, Day>& range);

/// The location's bookings on the days of the range, by M-nummer and day.
std::map<Key, std::int64_t> bookingIds(db::Transaction& tx, std::int64_t locationId,
                                       const std::pair<Day, Day>& range);

/// "Rij 7: onbekend M-nummer M-1 op 16-12-2026".
RowError unknownBooking(std::size_t row, const BookingKey& key);

/// Rows grouped by the booking they name, in file order; rows naming no booking become errors.
template <class Row>
std::map<std::int64_t, std::vector<const Row*>> byBooking(const std::vector<Row>& rows,
                                                          const std::map<Key, std::int64_t>& ids,
                                                          import::RowErrors& errors) {
  std::map<std::int64_t, std::vector<const Row*>> out;
  for (const Row& row : rows) {
    const auto found = ids.find(keyOf(row.key));
    if (found == ids.end()) {
      errors.add(unknownBooking(row.row, row.key));
    } else {
      out[found->second].push_back(&row);
    }
  }
  return out;
}

/// Rows written many to a statement: one round trip to the database for each batch instead of
/// each row, which is what makes a list of tens of thousands of rows quick on PostgreSQL. A
/// batch stays under the smaller of the engines' limits on values in one statement (SQLite as
/// Debian builds it: 32,766; PostgreSQL: 65,535).
class BatchInsert {
 public:
  /// `head`: "INSERT INTO table (a, b)"; every row gives one value per column.
  BatchInsert(db::Transaction& tx, std::string head, std::size_t columns);

  void add(std::initializer_list<db::Value> values);
  /// Writes what is left; call it before relying on the rows.
  void flush();

 private:
  db::Transaction& tx_;
  std::string head_;
  std::string row_;
  std::size_t batchRows_;
  db::Params params_;
  std::size_t rows_ = 0;
};

/// Rows of one table changed by id, many to a statement, each row to its own values.
class BatchUpdate {
 public:
  struct Column {
    const char* name;
    const char* type;  // its SQL type: PostgreSQL reads a column of NULLs as text otherwise
  };
  BatchUpdate(db::Transaction& tx, std::string table, std::vector<Column> columns);

  /// The new values of the row with this id, one per column.
  void add(std::int64_t id, std::initializer_list<db::Value> values);
  /// Writes what is left; call it before relying on the rows.
  void flush();

 private:
  db::Transaction& tx_;
  bool arrays_;  // PostgreSQL: the values go as one array per column
  std::string head_;
  std::string tail_;
  std::string row_;
  std::size_t width_;
  std::size_t batchRows_;
  db::Params params_;
  std::vector<std::string> columns_;  // the arrays, as PostgreSQL writes them
  std::size_t bytes_ = 0;
  std::size_t rows_ = 0;
};

/// Appends one element to a PostgreSQL array literal ("{" and what came before).
void appendElement(std::string& array, const db::Value& value);

/// Runs `sql` ending in "IN" for the ids in batches, with `before` as its first values.
void forIds(db::Transaction& tx, const std::string& sql, const db::Params& before,
            const std::vector<std::int64_t>& ids);
/// The same for a query: each row it answers goes to `row`.
template <class F>
void queryIds(db::Transaction& tx, const std::string& sql, const db::Params& before,
              const std::vector<std::int64_t>& ids, F&& row);

/// "09:30": the clock time of a stored moment.
std::string clockText(std::int64_t storedMicros);
/// A stored moment as a change's before or after holds it.
std::string momentText(std::int64_t storedMicros);

/// Old and new lines paired by article, each pair in the order of the new list, then the old
/// lines left over: (old index or none, new index or none).
using LinePairs = std::vector<std::pair<std::optional<std::size_t>, std::optional<std::size_t>>>;
LinePairs pairByArticle(const std::vector<std::string>& oldArticles,
                        const std::vector<std::string>& newArticles);

/// "40× Lunch 12:00" (no time: "40× Lunch").
std::string lineText(std::int64_t quantity, const std::string& article,
                     std::optional<std::int64_t> serveTime = std::nullopt);

/// The summary of a line's change: "Nieuw: 2× Flipover", "Vervalt: 2× Flipover",
/// "Lunch 40 → 55", "Lunch 12:00 → 12:30".
std::string lineSummary(const std::optional<std::string>& before,
                        const std::optional<std::string>& after, const std::string& article,
                        std::int64_t quantityBefore, std::int64_t quantityAfter,
                        std::optional<std::int64_t> timeBefore,
                        std::optional<std::int64_t> timeAfter);

/// "U-vorm", or "geen" for no layout.
inline std::string layoutText(const std::optional<std::string>& layout) {
  return layout ? *layout : std::string("geen");
}

template <class F>
void queryIds(db::Transaction& tx, const std::string& sql, const db::Params& before,
              const std::vector<std::int64_t>& ids, F&& row) {
  constexpr std::size_t kBatch = 500;
  for (std::size_t from = 0; from < ids.size(); from += kBatch) {
    const std::size_t count = std::min(kBatch, ids.size() - from);
    db::Params params = before;
    params.insert(params.end(), ids.begin() + static_cast<std::ptrdiff_t>(from),
                  ids.begin() + static_cast<std::ptrdiff_t>(from + count));
    for (const db::Row& r : tx.query(sql + " (" + placeholders(count) + ")", params)) row(r);
  }
}

}  // namespace dzr::server::store::import_support
