#include "dzr/import/lists.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace dzr::import {

namespace {

using namespace std::chrono;

constexpr const char* kNoHeader =
    "Geen kopregel met \"M-nummer\" gevonden in het eerste werkblad.";

/// A column a list reads: its header as the exports write it.
struct Column {
  const char* header;
  bool required;
};

/// Thrown by a row's reading to reject the row with this problem.
struct Rejected {
  std::string problem;
};

/// The cells of one data row, by the list's columns.
class RowCells {
 public:
  RowCells(std::size_t row, std::vector<const CellValue*> cells, bool dates1904, DayWindow window)
      : row(row), cells_(std::move(cells)), dates1904_(dates1904), window_(window) {}

  const std::size_t row;

  const CellValue& at(std::size_t column) const {
    static const CellValue blank = Blank{};
    return cells_[column] ? *cells_[column] : blank;
  }
  std::string text(std::size_t column) const { return cellText(at(column)); }
  bool blank(std::size_t column) const { return isBlank(at(column)); }

  /// The M-nummer and date of the row; rejects the row when either is missing or wrong.
  BookingKey key(std::size_t mNumberColumn, std::size_t dayColumn) const {
    std::string mNumber = text(mNumberColumn);
    if (mNumber.empty()) throw Rejected{"M-nummer ontbreekt"};
    if (blank(dayColumn)) throw Rejected{"datum ontbreekt"};
    const auto day = cellDay(at(dayColumn), dates1904_);
    if (!day) throw Rejected{"ongeldige datum \"" + text(dayColumn) + "\""};
    if (*day < window_.first || *day > window_.last) {
      throw Rejected{"datum " + formatDay(*day) +
                     " ligt te ver in het verleden of de toekomst"};
    }
    return BookingKey{std::move(mNumber), *day};
  }

  minutes time(std::size_t column, const char* what) const {
    if (blank(column)) throw Rejected{std::string(what) + " ontbreekt"};
    const auto time = cellTime(at(column));
    if (!time) throw Rejected{std::string("ongeldige ") + what + " \"" + text(column) + "\""};
    return *time;
  }

  std::int64_t count(std::size_t column, const char* what, std::int64_t whenBlank) const {
    if (blank(column)) return whenBlank;
    const auto count = cellCount(at(column));
    if (!count) throw Rejected{std::string("ongeldig ") + what + " \"" + text(column) + "\""};
    return *count;
  }

 private:
  std::vector<const CellValue*> cells_;
  bool dates1904_;
  DayWindow window_;
};

/// Reads the sheet, finds the header row and hands every later row that is not blank to
/// `read`, which returns the typed row or throws Rejected. A rejection after the row's key was
/// read names that key (`named`), so the booking still counts as listed.
template <class Row, class Read>
ReadList<Row> readList(std::span<const std::uint8_t> bytes, DayWindow window, const Limits& limits,
                       const std::vector<Column>& columns, Read read) {
  ReadList<Row> out;
  std::optional<std::vector<std::size_t>> positions;  // sheet column of each list column
  constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  readFirstSheet(bytes, [&](const WorkbookInfo& info, const SheetRow& sheetRow) {
    if (!positions) {
      std::map<std::string, std::size_t> byHeader;
      for (const Cell& cell : sheetRow.cells) {
        byHeader.emplace(headerKey(cellText(cell.value)), cell.column);
      }
      if (!byHeader.contains("mnummer")) return;
      positions.emplace();
      for (const Column& column : columns) {
        const auto found = byHeader.find(headerKey(column.header));
        if (found == byHeader.end() && column.required) {
          throw UnreadableFile(std::string("Kolom \"") + column.header +
                               "\" ontbreekt in het bestand.");
        }
        positions->push_back(found == byHeader.end() ? kAbsent : found->second);
      }
      return;
    }
    std::vector<const CellValue*> cells(columns.size(), nullptr);
    bool anything = false;
    for (const Cell& cell : sheetRow.cells) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if ((*positions)[i] == cell.column) {
          cells[i] = &cell.value;
          anything = anything || !isBlank(cell.value);
        }
      }
    }
    if (!anything) return;
    const RowCells row(sheetRow.number, std::move(cells), info.dates1904, window);
    std::optional<BookingKey> named;
    try {
      out.rows.push_back(read(row, named));
    } catch (const Rejected& rejected) {
      out.errors.push_back(rowError(row.row, rejected.problem));
      if (named) out.alsoNamed.push_back(std::move(*named));
    }
  }, limits);
  if (!positions) throw UnreadableFile(kNoHeader);
  return out;
}

bool mentionsCancelled(std::string status) {
  std::transform(status.begin(), status.end(), status.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return status.find("geannuleerd") != std::string::npos;
}

}  // namespace

DayWindow DayWindow::around(Day today) {
  const year_month_day date(today);
  // 29 February steps back to the 28th in a year without it.
  const auto shifted = [&](int years) {
    year_month_day moved = date + std::chrono::years(years);
    if (!moved.ok()) moved = moved.year() / moved.month() / std::chrono::last;
    return sys_days(moved);
  };
  return {shifted(-2), shifted(5)};
}

RowError rowError(std::size_t row, const std::string& problem) {
  return {row, "Rij " + std::to_string(row) + ": " + problem};
}

ReadList<DraaiboekRow> readDraaiboek(std::span<const std::uint8_t> bytes, DayWindow window,
                                     const Limits& limits) {
  enum {
    mNumber, date, start, end, zaal, description, organization, debtor, attendees, setup,
    reservationNote, debtorNote, status
  };
  const std::vector<Column> columns = {
      {"M-nummer", true},         {"Datum", true},           {"Begintijd", true},
      {"Eindtijd", true},         {"Zaal", true},            {"Omschrijving", false},
      {"Organisatie", false},     {"Debiteurnummer", false}, {"Aantal personen", false},
      {"Opstelling", false},      {"Reserveringsnotitie", false},
      {"Debiteurnotitie", false}, {"Status", false},
  };
  std::map<BookingKey, std::size_t> seen;  // the row that first named each booking
  return readList<DraaiboekRow>(
      bytes, window, limits, columns,
      [&](const RowCells& row, std::optional<BookingKey>& named) {
        DraaiboekRow out{.row = row.row, .key = row.key(mNumber, date)};
        named = out.key;
        if (const auto [first, added] = seen.emplace(out.key, row.row); !added) {
          named.reset();  // the first row speaks for it
          throw Rejected{"M-nummer " + out.key.mNumber + " op " + formatDay(out.key.day) +
                         " staat al op rij " + std::to_string(first->second)};
        }
        out.start = row.time(start, "begintijd");
        out.end = row.time(end, "eindtijd");
        if (out.end < out.start) {
          throw Rejected{"eindtijd " + formatTime(out.end) + " ligt voor begintijd " +
                         formatTime(out.start)};
        }
        out.zaal = row.text(zaal);
        if (out.zaal.empty()) throw Rejected{"zaal ontbreekt"};
        out.monitorText = row.text(description);
        out.organization = row.text(organization);
        out.debtorNumber = row.text(debtor);
        out.attendeeCount = row.count(attendees, "aantal personen", 0);
        out.setupOption = row.text(setup);
        out.reservationNote = row.text(reservationNote);
        out.debtorNote = row.text(debtorNote);
        out.cancelled = mentionsCancelled(row.text(status));
        return out;
      });
}

ReadList<KeukenRow> readKeukenlijst(std::span<const std::uint8_t> bytes, DayWindow window,
                                    const Limits& limits) {
  enum { mNumber, date, time, article, quantity, room, note };
  const std::vector<Column> columns = {
      {"M-nummer", true}, {"Datum", true},   {"Tijd", false},      {"Artikel", true},
      {"Aantal", true},   {"Ruimte", false}, {"Opmerking", false},
  };
  return readList<KeukenRow>(
      bytes, window, limits, columns, [&](const RowCells& row, std::optional<BookingKey>& named) {
        KeukenRow out{.row = row.row, .key = row.key(mNumber, date)};
        named = out.key;
        if (!row.blank(time)) out.time = row.time(time, "tijd");
        out.article = row.text(article);
        if (out.article.empty()) throw Rejected{"artikel ontbreekt"};
        if (row.blank(quantity)) throw Rejected{"aantal ontbreekt"};
        out.quantity = row.count(quantity, "aantal", 0);
        out.room = row.text(room);
        out.note = row.text(note);
        return out;
      });
}

ReadList<HulpmiddelRow> readHulpmiddelenlijst(std::span<const std::uint8_t> bytes,
                                              DayWindow window, const Limits& limits) {
  enum { mNumber, date, article, quantity, setup, note };
  const std::vector<Column> columns = {
      {"M-nummer", true}, {"Datum", true},      {"Artikel", true},
      {"Aantal", false},  {"Opstelling", false}, {"Opmerking", false},
  };
  return readList<HulpmiddelRow>(
      bytes, window, limits, columns, [&](const RowCells& row, std::optional<BookingKey>& named) {
        HulpmiddelRow out{.row = row.row, .key = row.key(mNumber, date)};
        named = out.key;
        out.article = row.text(article);
        out.setupOption = row.text(setup);
        if (out.article.empty() && out.setupOption.empty()) {
          throw Rejected{"artikel ontbreekt"};
        }
        out.quantity = row.count(quantity, "aantal", 1);
        out.note = row.text(note);
        return out;
      });
}

}  // namespace dzr::import
