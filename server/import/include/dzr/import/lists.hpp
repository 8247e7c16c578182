// The venue's three booking lists read into typed rows: the Draaiboek (bookings per day), the
// Keukenlijst (catering lines) and the Hulpmiddelenlijst (material lines). A row that cannot be
// used becomes one Dutch error line and is left out; the others are kept in file order.
// Texts are kept as they may be stored: names and notes cut to their length, without control
// characters; an M-nummer or debtor number too long to store rejects its row.
//
// The first sheet is read; its header row is the first row with a cell "M-nummer". Columns are
// found by their header, whatever their order, case, spaces, hyphens, underscores or dots;
// unknown columns are ignored.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dzr/import/cells.hpp"

namespace dzr::import {

/// Days a list may name, around the day it is read: further off is an error in the file (an
/// earlier system once put bookings decades ahead).
struct DayWindow {
  Day first;
  Day last;
  /// From two years before `today` up to five years after it.
  static DayWindow around(Day today);
};

/// How many characters a stored text may hold.
struct TextLengths {
  std::size_t name = 0;  // names, rooms, articles, titles, identifiers
  std::size_t text = 0;  // notes
};

/// Which booking a row is about.
struct BookingKey {
  std::string mNumber;
  Day day;
  auto operator<=>(const BookingKey&) const = default;
};

struct DraaiboekRow {
  std::size_t row = 0;  // as Excel numbers it
  BookingKey key;
  std::chrono::minutes start{0};
  std::chrono::minutes end{0};
  std::string zaal;
  std::string monitorText;
  std::string organization;
  std::string debtorNumber;
  std::int64_t attendeeCount = 0;
  std::string setupOption;
  std::string reservationNote;
  std::string debtorNote;
  bool cancelled = false;
};

struct KeukenRow {
  std::size_t row = 0;
  BookingKey key;
  std::optional<std::chrono::minutes> time;
  std::string article;
  std::int64_t quantity = 0;
  std::string room;
  std::string note;
};

struct HulpmiddelRow {
  std::size_t row = 0;
  BookingKey key;
  std::string article;  // empty on a row that only gives the layout
  std::int64_t quantity = 1;
  std::string setupOption;
  std::string note;
};

/// Why a row was left out: "Rij 14: ongeldige datum \"31-02-2026\"".
struct RowError {
  std::size_t row = 0;
  std::string message;
};
RowError rowError(std::size_t row, const std::string& problem);

/// A cell's text as an error line quotes it: at most 60 characters, "…" where it was cut.
std::string excerpt(std::string_view text);

/// The errors of one import: the first `kKept` in row order with their lines, the others only
/// counted, so that a file of nothing but bad rows costs no more than a few.
class RowErrors {
 public:
  static constexpr std::size_t kKept = 500;

  void add(RowError error);
  /// Takes in the other's errors; the first `kKept` of both together stay, in row order.
  void merge(const RowErrors& other);

  const std::vector<RowError>& kept() const { return kept_; }
  /// All errors, also those not kept.
  std::size_t count() const { return kept_.size() + dropped_; }
  /// The kept lines, then, when there were more, one saying how many: "… en nog 12 fouten.".
  std::vector<std::string> lines() const;

 private:
  std::vector<RowError> kept_;
  std::size_t dropped_ = 0;
};

template <class Row>
struct ReadList {
  std::vector<Row> rows;
  RowErrors errors;  // in row order
  /// The bookings named by rows that were rejected for another reason than their M-nummer or
  /// date: the list still lists them.
  std::vector<BookingKey> alsoNamed;
};

/// Each throws UnreadableFile when the file is no workbook or lacks the header row or a
/// column the list cannot do without.
ReadList<DraaiboekRow> readDraaiboek(std::span<const std::uint8_t> bytes, DayWindow window,
                                     TextLengths lengths, const Limits& limits = {});
ReadList<KeukenRow> readKeukenlijst(std::span<const std::uint8_t> bytes, DayWindow window,
                                    TextLengths lengths, const Limits& limits = {});
ReadList<HulpmiddelRow> readHulpmiddelenlijst(std::span<const std::uint8_t> bytes, DayWindow window,
                                              TextLengths lengths, const Limits& limits = {});

}  // namespace dzr::import
