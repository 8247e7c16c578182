// Reads the first sheet of an .xlsx workbook row by row, straight from the file's bytes, with
// bounds on everything a hostile file could inflate: size, compression ratio, rows, cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace dzr::import {

/// The file cannot be read as a workbook; the message is Dutch and meant for the user.
class UnreadableFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a file may cost at most. The defaults leave ample room for a year of a venue's
/// bookings (tens of thousands of rows) and refuse anything far beyond, so that two imports at
/// once of the largest file a call may bring stay well within half a gigabyte.
struct Limits {
  /// All parts read, uncompressed, together, plus the text of every shared string each time a
  /// cell refers to it: a short file cannot make much text by naming one long string often.
  std::size_t maxInflatedBytes = 64u << 20;
  std::size_t maxRatio = 250;              // uncompressed per compressed byte of a part
  std::size_t ratioGraceBytes = 1u << 20;  // a part this small may compress as it likes
  std::size_t maxRows = 100'000;
  std::size_t maxColumns = 16'384;  // Excel's own limit ("XFD")
  std::size_t maxCellsPerRow = 1'000;
  std::size_t maxCellBytes = 32'767;  // Excel's own limit on a cell's text
  std::size_t maxXmlDepth = 64;       // elements open at once (a workbook needs about six)
  std::size_t maxXmlNames = 1'000;    // distinct element, attribute and prefix names of a part
  std::size_t maxXmlTokenBytes = 1u << 20;  // one tag, comment or declaration
};

/// A cell's value as stored: a text (shared or inline string, or a formula's text result), a
/// number (dates and times are numbers too), or a boolean.
struct Blank {};
using CellValue = std::variant<Blank, std::string, double, bool>;

struct Cell {
  std::size_t column = 0;  // 0 = "A"
  CellValue value;
};

/// One row of the sheet with its cells in the order the file lists them; `number` counts from 1
/// as Excel shows it.
struct SheetRow {
  std::size_t number = 0;
  std::vector<Cell> cells;
};

/// Whether the workbook counts its serial dates from 1904 (old Mac files) instead of 1900.
struct WorkbookInfo {
  bool dates1904 = false;
};

using RowHandler = std::function<void(const WorkbookInfo&, const SheetRow&)>;

/// Calls `onRow` for every row of the first sheet that holds a cell, in file order. Throws
/// UnreadableFile for anything that is not a sound, reasonably sized workbook; whatever `onRow`
/// throws passes through.
void readFirstSheet(std::span<const std::uint8_t> bytes, const RowHandler& onRow,
                    const Limits& limits = {});

/// "B" → 1, "AA" → 26; the letters of a cell reference such as "AB12". Npos when none.
std::size_t columnIndex(std::string_view reference);

}  // namespace dzr::import
