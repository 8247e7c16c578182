// The venue's three booking lists read into typed rows: the Draaiboek (bookings per day), the
// Keukenlijst (catering lines) and the Hulpmiddelenlijst (material lines). A row that cannot be
// used becomes one Dutch error line and is left out; the others are kept in file order.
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

template <class Row>
struct ReadList {
  std::vector<Row> rows;
  std::vector<RowError> errors;  // in row order
  /// The bookings named by rows that were rejected for another reason than their M-nummer or
  /// date: the list still lists them.
  std::vector<BookingKey> alsoNamed;
};

/// Each throws UnreadableFile when the file is no workbook or lacks the header row or a
/// column the list cannot do without.
ReadList<DraaiboekRow> readDraaiboek(std::span<const std::uint8_t> bytes, DayWindow window,
                                     const Limits& limits = {});
ReadList<KeukenRow> readKeukenlijst(std::span<const std::uint8_t> bytes, DayWindow window,
                                    const Limits& limits = {});
ReadList<HulpmiddelRow> readHulpmiddelenlijst(std::span<const std::uint8_t> bytes,
                                              DayWindow window, const Limits& limits = {});

}  // namespace dzr::import
