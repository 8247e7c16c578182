// Workbooks and archives built in the tests themselves: real .xlsx files written by
// libxlsxwriter, and hand-made zips for files no spreadsheet program would write.
#pragma once

#include "archives.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dzr::import::testing {

struct Empty {};
/// A cell to write: nothing, a text, a number (dates as Excel serials) or a boolean.
using Value = std::variant<Empty, std::string, double, bool>;
using Rows = std::vector<std::vector<Value>>;

struct WorkbookSpec {
  std::vector<Rows> sheets;    // the first is the one that counts
  bool inlineStrings = false;  // texts in the cells themselves instead of a shared table
};

/// The bytes of an .xlsx file with these sheets.
std::vector<std::uint8_t> xlsx(const WorkbookSpec& spec);
inline std::vector<std::uint8_t> xlsx(const Rows& rows) {
  return xlsx(WorkbookSpec{{rows}});
}

}  // namespace dzr::import::testing
