// The parts the three list imports share; each list has its own file (draaiboek_import.cpp,
// keukenlijst_import.cpp, hulpmiddelenlijst_import.cpp).
#include "dzr/server/store/booking_import.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "booking_import_support.hpp"
#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/calls/limits.hpp"

namespace dzr::server::store {

namespace import_support {

namespace {

/// The most values one statement takes on either engine, and the most rows we put in one.
constexpr std::size_t kMaxValues = 32'766;
// Decides for rows of up to 65 values (32766 / 65 = 504); from 66 on (496) the value limit is the
// lower one.
constexpr std::size_t kMaxBatchRows = 500;

// Rounds down: 10 values per row give 500 rows, 100 give 327. The result is at least 1, because
// the add() methods compare a count that has just been raised with it and would never meet 0.
// valuesPerRow must not be 0.
std::size_t batchRows(std::size_t valuesPerRow) {
  return std::max<std::size_t>(1, std::min(kMaxBatchRows, kMaxValues / valuesPerRow));
}

/// "(?, ?, ?)": one row of `count` values.
std::string rowPlaceholders(std::size_t count) {
  return "(" + placeholders(count) + ")";
}

/// "(?, ?), (?, ?)" for `rows` rows.
std::string valueRows(const std::string& row, std::size_t rows) {
  std::string out;
  // The 2 is for the ", " between rows.
  out.reserve(rows * (row.size() + 2));
  for (std::size_t i = 0; i < rows; ++i) {
    if (i) out += ", ";
    out += row;
  }
  return out;
}

}  // namespace

// Begins with " IN", so it follows a column holding a booking id. Its placeholders are those of
// kInRange, filled by rangeParams().
const std::string kBookingInRange =
    std::string(" IN (SELECT id FROM booking WHERE ") + kInRange + ")";

// The order must follow the placeholders in kInRange: location, first day, last day.
db::Params rangeParams(std::int64_t locationId, const std::pair<Day, Day>& range) {
  return {locationId, dayMicros(range.first), dayMicros(range.second)};
}

// The key holds the day as stored, in microseconds, so a lookup has to convert its day the same
// way. Should two bookings share number and day, emplace keeps the one read first.
std::map<Key, std::int64_t> bookingIds(db::Transaction& tx, std::int64_t locationId,
                                       const std::pair<Day, Day>& range) {
  std::map<Key, std::int64_t> out;
  for (const db::Row& row :
       tx.query(std::string("SELECT id, m_number, day FROM booking WHERE ") + kInRange,
                rangeParams(locationId, range))) {
    out.emplace(Key{row.text(1), row.int64(2)}, row.int64(0));
  }
  return out;
}

RowError unknownBooking(std::size_t row, const BookingKey& key) {
  return import::rowError(row, "onbekend M-nummer " + import::excerpt(key.mNumber) + " op " +
                                   import::formatDay(key.day));
}

// head is the statement up to its column list; flush() adds VALUES and the rows. columns must
// equal the number of values given to each add().
BatchInsert::BatchInsert(db::Transaction& tx, std::string head, std::size_t columns)
    : tx_(tx),
      head_(std::move(head)),
      row_(rowPlaceholders(columns)),
      batchRows_(batchRows(columns)) {}

// Sends only full batches, so the caller has to end with flush(): 1200 rows of 10 columns go out
// as 500 and 500 from here, and the last 200 from there.
void BatchInsert::add(std::initializer_list<db::Value> values) {
  params_.insert(params_.end(), values);
  if (++rows_ == batchRows_) flush();
}

void BatchInsert::flush() {
  // VALUES without a row is not valid SQL, so an empty batch sends nothing.
  if (rows_ == 0) return;
  tx_.execute(head_ + " VALUES " + valueRows(row_, rows_), params_);
  params_.clear();
  rows_ = 0;
}

// The extra place in each width is the id, which comes first. Table, column and type names go into
// the SQL as they are, so they must be fixed names from the code. An id may occur once per batch:
// with two rows for one id, the engine does not promise which one it applies.
BatchUpdate::BatchUpdate(db::Transaction& tx, std::string table, std::vector<Column> columns)
    : tx_(tx),
      arrays_(tx.dialect() == db::Dialect::postgresql),
      row_(rowPlaceholders(columns.size() + 1)),
      width_(columns.size() + 1),
      batchRows_(batchRows(columns.size() + 1)) {
  // The three lists grow in the same column order, which is also the order add() expects its
  // values in.
  std::string names = "id";
  std::string assignments;
  std::string unnest = "CAST(? AS BIGINT[])";
  for (const Column& column : columns) {
    names += std::string(", ") + column.name;
    if (!assignments.empty()) assignments += ", ";
    if (arrays_) {
      assignments += std::string(column.name) + " = v." + column.name;
      unnest += std::string(", CAST(? AS ") + column.type + "[])";
    } else {
      // Values from a VALUES list carry no column type in SQLite, hence the cast to the type of
      // the target column.
      assignments +=
          std::string(column.name) + " = CAST(v." + column.name + " AS " + column.type + ")";
    }
  }
  if (arrays_) {
    // PostgreSQL: one array per column, so that a batch costs one parameter per column and the
    // statement is planned once however many rows it holds.
    head_ = "UPDATE " + table + " SET " + assignments + " FROM unnest(" + unnest + ") AS v(" +
            names + ") WHERE " + table + ".id = v.id";
    // Each column collects the text of a PostgreSQL array literal, opened here and closed in
    // flush().
    columns_.assign(width_, "{");
  } else {
    // SQLite: WITH v(id, a, b) AS (VALUES (?, ?, ?), ...) UPDATE t SET a = CAST(v.a AS T), ...
    // FROM v WHERE t.id = v.id.
    head_ = "WITH v(" + names + ") AS (VALUES ";
    tail_ = ") UPDATE " + table + " SET " + assignments + " FROM v WHERE " + table + ".id = v.id";
  }
}

// A length above 1 means that something follows the opening brace, so a comma is due.
void appendElement(std::string& array, const db::Value& value) {
  if (array.size() > 1) array += ',';
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          array += "NULL";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          array += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          char buffer[64];
          array.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
        } else {
          // Quotes keep commas, braces, empty text and the word NULL as plain text, since an
          // unquoted NULL would be a missing value. Inside them a quote or backslash gets a
          // backslash: a"b becomes "a\"b".
          array += '"';
          for (const char c : v) {
            if (c == '"' || c == '\\') array += '\\';
            array += c;
          }
          array += '"';
        }
      },
      value.variant());
}

namespace {

/// Rows of one array statement at most, and its size in bytes.
constexpr std::size_t kMaxArrayRows = 10'000;
// 8,388,608 bytes over all columns together, checked after a row is added, so a batch can pass it
// by that one row.
constexpr std::size_t kMaxArrayBytes = 8u << 20;

}  // namespace

void BatchUpdate::add(std::int64_t id, std::initializer_list<db::Value> values) {
  // Checked before anything is appended: arrays of unequal length would not fail, as unnest fills
  // the shorter ones with NULL.
  if (values.size() + 1 != width_) throw std::logic_error("BatchUpdate: wrong number of values");
  if (arrays_) {
    appendElement(columns_[0], id);
    std::size_t column = 1;
    for (const db::Value& value : values) appendElement(columns_[column++], value);
    bytes_ = 0;
    for (const std::string& array : columns_) bytes_ += array.size();
    if (++rows_ == kMaxArrayRows || bytes_ >= kMaxArrayBytes) flush();
    return;
  }
  params_.push_back(id);
  params_.insert(params_.end(), values);
  if (++rows_ == batchRows_) flush();
}

void BatchUpdate::flush() {
  if (rows_ == 0) return;
  if (arrays_) {
    db::Params params;
    for (std::string& array : columns_) {
      // Order matters: the closed text is moved out first, then the column is opened again for the
      // next batch.
      params.push_back(std::move(array) + "}");
      array = "{";
    }
    tx_.execute(head_, params);
  } else {
    tx_.execute(head_ + valueRows(row_, rows_) + tail_, params_);
    params_.clear();
  }
  rows_ = 0;
}

// sql must end where the id list belongs, such as after IN, with the placeholders for `before`
// ahead of it. Those values take up room in each batch: with 2 of them, 1000 ids go out as 498,
// 498 and 4. There must be fewer than 500, or no room is left for ids. No ids, no statement.
void forIds(db::Transaction& tx, const std::string& sql, const db::Params& before,
            const std::vector<std::int64_t>& ids) {
  const std::size_t batch = batchRows(1) - before.size();
  for (std::size_t from = 0; from < ids.size(); from += batch) {
    const std::size_t count = std::min(batch, ids.size() - from);
    db::Params params = before;
    params.insert(params.end(), ids.begin() + static_cast<std::ptrdiff_t>(from),
                  ids.begin() + static_cast<std::ptrdiff_t>(from + count));
    tx.execute(sql + " " + rowPlaceholders(count), params);
  }
}

// Gives the time of day as stored, without time zone conversion, and drops seconds. Flooring to
// the day keeps the remainder positive before 1970 too. Example: 32,700,000,000 microseconds past
// midnight are 545 minutes, so "09:05".
std::string clockText(std::int64_t storedMicros) {
  const auto sinceMidnight = storedMicros - dayMicros(std::chrono::floor<std::chrono::days>(
                                                DateTime(std::chrono::microseconds(storedMicros))));
  const auto minutes = sinceMidnight / 60'000'000;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60 % 24),
                static_cast<int>(minutes % 60));
  return text;
}

std::string momentText(std::int64_t storedMicros) {
  return wireText(DateTime(std::chrono::microseconds(storedMicros)));
}

// Pairs hold the old index first, then the new one. Each new line takes the first old line with
// the same article that is still free, so repeated articles pair up in order; old lines left over
// come last. Old A, B, A and new A, C, A give (0, 0), (none, 1), (2, 2), (1, none).
LinePairs pairByArticle(const std::vector<std::string>& oldArticles,
                        const std::vector<std::string>& newArticles) {
  LinePairs pairs;
  std::vector<bool> taken(oldArticles.size(), false);
  for (std::size_t j = 0; j < newArticles.size(); ++j) {
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < oldArticles.size() && !match; ++i) {
      if (!taken[i] && oldArticles[i] == newArticles[j]) match = i;
    }
    if (match) taken[*match] = true;
    pairs.emplace_back(match, j);
  }
  for (std::size_t i = 0; i < oldArticles.size(); ++i) {
    if (!taken[i]) pairs.emplace_back(i, std::nullopt);
  }
  return pairs;
}

std::string lineText(std::int64_t quantity, const std::string& article,
                     std::optional<std::int64_t> serveTime) {
  std::string text = std::to_string(quantity) + "\u00D7 " + article;
  if (serveTime) text += " " + clockText(*serveTime);
  return text;
}

// At least one of before and after must be set, as a missing before means that after is read
// unchecked. With both set, only what differs is named: 10 to 12 pieces and a new time give
// "Koffie 10 → 12, geen tijd → 09:30". Without any difference the article stands alone.
std::string lineSummary(const std::optional<std::string>& before,
                        const std::optional<std::string>& after, const std::string& article,
                        std::int64_t quantityBefore, std::int64_t quantityAfter,
                        std::optional<std::int64_t> timeBefore,
                        std::optional<std::int64_t> timeAfter) {
  if (!before) return "Nieuw: " + *after;
  if (!after) return "Vervalt: " + *before;
  std::string summary = article;
  const char* separator = " ";
  if (quantityBefore != quantityAfter) {
    summary += " " + std::to_string(quantityBefore) + " \u2192 " + std::to_string(quantityAfter);
    separator = ", ";
  }
  if (timeBefore != timeAfter) {
    summary += separator + (timeBefore ? clockText(*timeBefore) : std::string("geen tijd")) +
               " \u2192 " + (timeAfter ? clockText(*timeAfter) : std::string("geen tijd"));
  }
  return summary;
}

}  // namespace import_support

// The layout comes first, then the materials in their given order; an absent or empty layout gets
// no label. Equal materials give equal labels, as nothing is merged.
std::vector<std::string> setupChecklistLabels(const std::optional<std::string>& setupOption,
                                              const std::vector<BookingMaterialItem>& materials) {
  // A label is stored like any other: the layout or article may already fill it.
  const auto label = [](const std::string& text) {
    return import::storedText(text, limits::kNameChars);
  };
  std::vector<std::string> labels;
  if (setupOption && !setupOption->empty()) labels.push_back(label("Opstelling: " + *setupOption));
  for (const BookingMaterialItem& item : materials) {
    labels.push_back(label(std::to_string(item.quantity) + "\u00D7 " + item.article));
  }
  return labels;
}

// A booking that starts exactly at the moment stays.
std::int64_t BookingImport::deleteStartingAfter(DateTime moment) {
  return tx_.execute("DELETE FROM booking WHERE location_id = ? AND start_time > ?",
                     {locationId_, micros(moment)});
}

}  // namespace dzr::server::store
