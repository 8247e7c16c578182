/*
 * Turns rows of typed cells into the bytes of a real .xlsx file. libxlsxwriter writes to a path,
 * so the workbook goes to a scratch file of its own, which is read back whole and removed.
 */
#include "workbooks.hpp"

#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dzr::import::testing {

namespace {

// The process id keeps test processes running side by side apart, the counter the calls within one
// process.
std::filesystem::path scratchFile(const char* suffix) {
  static int counter = 0;
  return std::filesystem::temp_directory_path() /
         ("dzr-import-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + suffix);
}

std::vector<std::uint8_t> slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> xlsx(const WorkbookSpec& spec) {
  const auto path = scratchFile(".xlsx");
  lxw_workbook_options options{};
  // In this mode libxlsxwriter writes strings into the cells and flushes each row as the next
  // begins, so rows must be written in ascending order, as the loops below do.
  options.constant_memory = spec.inlineStrings ? 1 : 0;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (!workbook) throw std::runtime_error("libxlsxwriter could not start a workbook");
  for (const Rows& rows : spec.sheets) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const auto row = static_cast<lxw_row_t>(r);
        const auto column = static_cast<lxw_col_t>(c);
        const Value& value = rows[r][c];
        // An Empty value matches no branch, so no cell is written at all.
        if (const auto* text = std::get_if<std::string>(&value)) {
          worksheet_write_string(sheet, row, column, text->c_str(), nullptr);
        } else if (const auto* number = std::get_if<double>(&value)) {
          worksheet_write_number(sheet, row, column, *number, nullptr);
        } else if (const auto* flag = std::get_if<bool>(&value)) {
          worksheet_write_boolean(sheet, row, column, *flag ? 1 : 0, nullptr);
        }
      }
    }
  }
  // Closing writes the file and frees the workbook, so the pointer is dead afterwards.
  if (workbook_close(workbook) != LXW_NO_ERROR) {
    throw std::runtime_error("libxlsxwriter could not write the workbook");
  }
  return slurp(path);
}

}  // namespace dzr::import::testing
