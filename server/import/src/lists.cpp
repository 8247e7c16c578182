#include "dzr/import/lists.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace dzr::import {

namespace {

using namespace std::chrono;

constexpr const char* kNoHeader = "Geen kopregel met \"M-nummer\" gevonden in het eerste werkblad.";

/// A column a list reads: its header as the exports write it.
struct Column {
  // Both this text and the sheet's header go through headerKey before they are compared; the text
  // as written here is what the message for a missing column shows.
  const char* header;
  // A required column that is missing ends the whole read; an optional one that is missing makes
  // its cells read as blank.
  bool required;
};

/// Thrown by a row's reading to reject the row with this problem.
struct Rejected {
  // Written without the row number, because readList passes it through rowError, which puts "Rij
  // n: " in front.
  std::string problem;
};

/// The cells of one data row, by the list's columns.
class RowCells {
 public:
  // `cells` holds one pointer per list column, null where the row has no such cell. The pointers
  // lead into the SheetRow being handled, so a RowCells must not outlive that row's callback.
  RowCells(std::size_t row, std::vector<const CellValue*> cells, bool dates1904, DayWindow window,
           TextLengths lengths)
      : row(row),
        cells_(std::move(cells)),
        dates1904_(dates1904),
        window_(window),
        lengths_(lengths) {}

  const std::size_t row;

  const CellValue& at(std::size_t column) const {
    // Static, so that at() can return a reference to it when there is no cell to refer to.
    static const CellValue blank = Blank{};
    return cells_[column] ? *cells_[column] : blank;
  }
  std::string text(std::size_t column) const { return cellText(at(column)); }
  bool blank(std::size_t column) const { return isBlank(at(column)); }
  /// The cell quoted for an error line.
  std::string quoted(std::size_t column) const { return "\"" + excerpt(text(column)) + "\""; }

  /// A name, room, article or title, cut to what may be stored.
  std::string name(std::size_t column) const { return storedText(text(column), lengths_.name); }
  /// A note, cut to what may be stored.
  std::string note(std::size_t column) const { return storedText(text(column), lengths_.text); }
  /// A text that names something: cut, it could name something else, so the row is rejected.
  std::string identifier(std::size_t column, const char* what) const {
    // The largest size_t as limit means no cut, so the length check below sees the full text.
    std::string value = storedText(text(column), static_cast<std::size_t>(-1));
    if (charCount(value) > lengths_.name) {
      throw Rejected{std::string(what) + " is te lang (meer dan " + std::to_string(lengths_.name) +
                     " tekens)"};
    }
    return value;
  }

  /// The M-nummer and date of the row; rejects the row when either is missing or wrong.
  BookingKey key(std::size_t mNumberColumn, std::size_t dayColumn) const {
    // The M-nummer is checked before the date, so a row that lacks both reports only the M-nummer.
    std::string mNumber = identifier(mNumberColumn, "M-nummer");
    if (mNumber.empty()) throw Rejected{"M-nummer ontbreekt"};
    if (blank(dayColumn)) throw Rejected{"datum ontbreekt"};
    const auto day = cellDay(at(dayColumn), dates1904_);
    if (!day) throw Rejected{"ongeldige datum " + quoted(dayColumn)};
    // Both ends of the window are allowed dates.
    if (*day < window_.first || *day > window_.last) {
      throw Rejected{"datum " + formatDay(*day) + " ligt te ver in het verleden of de toekomst"};
    }
    return BookingKey{std::move(mNumber), *day};
  }

  // `what` follows "ongeldige" here and "ongeldig" in count(), so it must be a word that fits that
  // form, such as "begintijd" here and "aantal" there.
  minutes time(std::size_t column, const char* what) const {
    if (blank(column)) throw Rejected{std::string(what) + " ontbreekt"};
    const auto time = cellTime(at(column));
    if (!time) throw Rejected{std::string("ongeldige ") + what + " " + quoted(column)};
    return *time;
  }

  // Only a blank cell gives `whenBlank`; a cell that is filled but is no count rejects the row.
  std::int64_t count(std::size_t column, const char* what, std::int64_t whenBlank) const {
    if (blank(column)) return whenBlank;
    const auto count = cellCount(at(column));
    if (!count) throw Rejected{std::string("ongeldig ") + what + " " + quoted(column)};
    return *count;
  }

 private:
  std::vector<const CellValue*> cells_;
  bool dates1904_;
  DayWindow window_;
  TextLengths lengths_;
};

/// Reads the sheet, finds the header row and hands every later row that is not blank to
/// `read`, which returns the typed row or throws Rejected. A rejection after the row's key was
/// read names that key (`named`), so the booking still counts as listed.
template <class Row, class Read>
ReadList<Row> readList(std::span<const std::uint8_t> bytes, DayWindow window, TextLengths lengths,
                       const Limits& limits, const std::vector<Column>& columns, Read read) {
  ReadList<Row> out;
  std::optional<std::vector<std::size_t>> positions;  // sheet column of each list column
  // Marks an optional column that the sheet lacks. The sheet reader refuses columns at or beyond
  // its maximum, so no cell carries this index and the column's pointer stays null.
  constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  readFirstSheet(
      bytes,
      [&](const WorkbookInfo& info, const SheetRow& sheetRow) {
        // Until the header row is found, rows are only searched for it, so titles or blank lines
        // above it are skipped without an error.
        if (!positions) {
          std::map<std::string, std::size_t> byHeader;
          for (const Cell& cell : sheetRow.cells) {
            // emplace keeps the first entry, so when two columns share a header the leftmost one
            // in cell order is read.
            byHeader.emplace(headerKey(cellText(cell.value)), cell.column);
          }
          if (!byHeader.contains("mnummer")) return;
          positions.emplace();
          for (const Column& column : columns) {
            const auto found = byHeader.find(headerKey(column.header));
            // UnreadableFile is not caught by the row handling below. It leaves through the sheet
            // reader and no list is returned.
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
            // A row may hold its cells in any order and with gaps, so they are matched by sheet
            // column and not by place. If a row repeats a column, the last cell wins.
            if ((*positions)[i] == cell.column) {
              cells[i] = &cell.value;
              anything = anything || !isBlank(cell.value);
            }
          }
        }
        // Only the list's own columns count here: a row with text solely in other columns is
        // skipped as blank and gives no error.
        if (!anything) return;
        const RowCells row(sheetRow.number, std::move(cells), info.dates1904, window, lengths);
        // Filled by `read` as soon as the key is known, and declared outside the try so that the
        // catch can still use it.
        std::optional<BookingKey> named;
        try {
          out.rows.push_back(read(row, named));
        } catch (const Rejected& rejected) {
          out.errors.add(rowError(row.row, rejected.problem));
          if (named) out.alsoNamed.push_back(std::move(*named));
        }
      },
      limits);
  // Reached after the whole sheet has been read without a header row, which also covers a sheet
  // that delivers no rows.
  if (!positions) throw UnreadableFile(kNoHeader);
  return out;
}

// Looks for the word anywhere and in any case, so "Geannuleerd door klant" counts as cancelled.
// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of UTF-8 text can be.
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
    // Adding years keeps month and day, so 29 February 2024 becomes 29 February 2022, which is not
    // ok(). The next line then takes the last day of that month, 28 February 2022.
    year_month_day moved = date + std::chrono::years(years);
    if (!moved.ok()) moved = moved.year() / moved.month() / std::chrono::last;
    return sys_days(moved);
  };
  return {shifted(-2), shifted(5)};
}

RowError rowError(std::size_t row, const std::string& problem) {
  return {row, "Rij " + std::to_string(row) + ": " + problem};
}

// Shortens text for use in a message and marks the cut with an ellipsis.
std::string excerpt(std::string_view text) {
  constexpr std::size_t kChars = 60;
  // One character more than the limit is kept to tell a full text from a cut one: 60 characters
  // return whole, while 61 or more return as 60 plus the ellipsis.
  std::string out = storedText(text, kChars + 1);
  if (charCount(out) <= kChars) return out;
  return storedText(out, kChars) + "\u2026";
}

// A sheet may list its rows in any order (each names its number), so the kept errors are kept
// sorted and a lower row pushes out the highest.
void RowErrors::add(RowError error) {
  const auto byRow = [](std::size_t row, const RowError& kept) { return row < kept.row; };
  if (kept_.size() == kKept) {
    ++dropped_;
    if (error.row >= kept_.back().row) return;
    kept_.pop_back();
  }
  kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), error.row, byRow), std::move(error));
}

void RowErrors::merge(const RowErrors& other) {
  for (const RowError& error : other.kept_) add(error);
  dropped_ += other.dropped_;
}

std::vector<std::string> RowErrors::lines() const {
  std::vector<std::string> out;
  out.reserve(kept_.size() + 1);
  for (const RowError& error : kept_) out.push_back(error.message);
  // The closing line stands for the messages that were not kept, which is why reserve asked for
  // one place extra.
  if (dropped_ > 0) {
    out.push_back("\u2026 en nog " + std::to_string(dropped_) +
                  (dropped_ == 1 ? " fout." : " fouten."));
  }
  return out;
}

ReadList<DraaiboekRow> readDraaiboek(std::span<const std::uint8_t> bytes, DayWindow window,
                                     TextLengths lengths, const Limits& limits) {
  // Positions in `columns` below; inserting or moving a column means changing both.
  enum {
    mNumber,
    date,
    start,
    end,
    zaal,
    description,
    organization,
    debtor,
    attendees,
    setup,
    reservationNote,
    debtorNote,
    status
  };
  const std::vector<Column> columns = {
      {"M-nummer", true},
      {"Datum", true},
      {"Begintijd", true},
      {"Eindtijd", true},
      {"Zaal", true},
      {"Omschrijving", false},
      {"Organisatie", false},
      {"Debiteurnummer", false},
      {"Aantal personen", false},
      {"Opstelling", false},
      {"Reserveringsnotitie", false},
      {"Debiteurnotitie", false},
      {"Status", false},
  };
  // Lives for one call and is captured by the lambda, so duplicates are found within one file
  // only.
  std::map<BookingKey, std::size_t> seen;  // the row that first named each booking
  return readList<DraaiboekRow>(
      bytes, window, lengths, limits, columns,
      [&](const RowCells& row, std::optional<BookingKey>& named) {
        DraaiboekRow out{.row = row.row, .key = row.key(mNumber, date)};
        named = out.key;
        // The key is claimed before the other cells are read. A first row that is later rejected
        // for a bad time still holds it, and a second row with the same key is reported as a
        // duplicate.
        if (const auto [first, added] = seen.emplace(out.key, row.row); !added) {
          named.reset();  // the first row speaks for it
          throw Rejected{"M-nummer " + excerpt(out.key.mNumber) + " op " + formatDay(out.key.day) +
                         " staat al op rij " + std::to_string(first->second)};
        }
        out.start = row.time(start, "begintijd");
        out.end = row.time(end, "eindtijd");
        // Equal times pass. Both times belong to the one date of the row, so 22:00 to 01:00 is
        // rejected.
        if (out.end < out.start) {
          throw Rejected{"eindtijd " + formatTime(out.end) + " ligt voor begintijd " +
                         formatTime(out.start)};
        }
        out.zaal = row.name(zaal);
        if (out.zaal.empty()) throw Rejected{"zaal ontbreekt"};
        out.monitorText = row.name(description);
        out.organization = row.name(organization);
        out.debtorNumber = row.identifier(debtor, "debiteurnummer");
        out.attendeeCount = row.count(attendees, "aantal personen", 0);
        out.setupOption = row.name(setup);
        out.reservationNote = row.note(reservationNote);
        out.debtorNote = row.note(debtorNote);
        out.cancelled = mentionsCancelled(row.text(status));
        return out;
      });
}

ReadList<KeukenRow> readKeukenlijst(std::span<const std::uint8_t> bytes, DayWindow window,
                                    TextLengths lengths, const Limits& limits) {
  enum { mNumber, date, time, article, quantity, room, note };
  const std::vector<Column> columns = {
      {"M-nummer", true}, {"Datum", true},   {"Tijd", false},      {"Artikel", true},
      {"Aantal", true},   {"Ruimte", false}, {"Opmerking", false},
  };
  return readList<KeukenRow>(bytes, window, lengths, limits, columns,
                             [&](const RowCells& row, std::optional<BookingKey>& named) {
                               KeukenRow out{.row = row.row, .key = row.key(mNumber, date)};
                               named = out.key;
                               // Only a blank time is accepted as missing; a filled cell that is
                               // no time rejects the row.
                               if (!row.blank(time)) out.time = row.time(time, "tijd");
                               out.article = row.name(article);
                               if (out.article.empty()) throw Rejected{"artikel ontbreekt"};
                               // Checked apart from count(), which would turn a blank into its
                               // default of 0.
                               if (row.blank(quantity)) throw Rejected{"aantal ontbreekt"};
                               out.quantity = row.count(quantity, "aantal", 0);
                               out.room = row.name(room);
                               out.note = row.note(note);
                               return out;
                             });
}

ReadList<HulpmiddelRow> readHulpmiddelenlijst(std::span<const std::uint8_t> bytes, DayWindow window,
                                              TextLengths lengths, const Limits& limits) {
  enum { mNumber, date, article, quantity, setup, note };
  const std::vector<Column> columns = {
      {"M-nummer", true}, {"Datum", true},       {"Artikel", true},
      {"Aantal", false},  {"Opstelling", false}, {"Opmerking", false},
  };
  return readList<HulpmiddelRow>(bytes, window, lengths, limits, columns,
                                 [&](const RowCells& row, std::optional<BookingKey>& named) {
                                   HulpmiddelRow out{.row = row.row, .key = row.key(mNumber, date)};
                                   named = out.key;
                                   out.article = row.name(article);
                                   out.setupOption = row.name(setup);
                                   // Either an article or an opstelling is enough; the row is
                                   // rejected only when both are empty.
                                   if (out.article.empty() && out.setupOption.empty()) {
                                     throw Rejected{"artikel ontbreekt"};
                                   }
                                   // A blank aantal counts as one piece, unlike in the
                                   // keukenlijst, where it rejects the row.
                                   out.quantity = row.count(quantity, "aantal", 1);
                                   out.note = row.note(note);
                                   return out;
                                 });
}

}  // namespace dzr::import
