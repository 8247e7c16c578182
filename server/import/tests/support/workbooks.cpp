/*
 * Builds the bytes of workbooks and zip archives for the import tests. Both builders follow the
 * same path: the library writes to a scratch file, closing it completes the file, and the bytes
 * are then read back and the file removed. One builder writes real workbooks cell by cell, the
 * other packs any given parts, such as the small set of workbook XML that is also made here. When
 * a library reports an error, an exception ends the test instead of handing it half a file.
 */
#include "workbooks.hpp"

#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dzr::import::testing {

namespace {

// The process id keeps test programs that run side by side apart, and the counter does so for
// files within one process. The counter is a plain static, so calls must come from one thread at a
// time.
std::filesystem::path scratchFile(const char* suffix) {
  static int counter = 0;
  return std::filesystem::temp_directory_path() /
         ("dzr-import-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + suffix);
}

std::vector<std::uint8_t> slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> xlsx(const WorkbookSpec& spec) {
  const auto path = scratchFile(".xlsx");
  lxw_workbook_options options{};
  // In constant-memory mode libxlsxwriter writes texts into the cells instead of the shared table.
  // It also flushes each row as the next one starts, so cells must be written row by row, as the
  // loops below do.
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
        // An Empty matches none of the branches and writes no cell, but its column is still
        // counted, so the cells after it keep their place.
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
  // Closing is what writes the file, and it frees the workbook too, so the bytes can only be read
  // after it.
  if (workbook_close(workbook) != LXW_NO_ERROR) {
    throw std::runtime_error("libxlsxwriter could not write the workbook");
  }
  return slurp(path);
}

std::vector<std::uint8_t> zipOf(const std::vector<std::pair<std::string, std::string>>& files) {
  const auto path = scratchFile(".zip");
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("libzip could not start an archive");
  for (const auto& [name, content] : files) {
    // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so the
    // contents must stay alive until then; they belong to the caller's vector, which outlives this
    // call.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      // Drops the archive without writing it.
      zip_discard(archive);
      throw std::runtime_error("libzip could not add " + name);
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("libzip could not write the archive");
  return slurp(path);
}

std::string noise(std::size_t bytes) {
  std::string out(bytes, ' ');
  std::uint32_t state = 12345;
  for (char& c : out) {
    // A linear congruential generator that wraps at 32 bits. The fixed start value gives the same
    // letters on each run, and the upper bits are used because the low bits of such a generator
    // repeat after short periods.
    state = state * 1'103'515'245u + 12'345u;
    c = static_cast<char>('a' + (state >> 16) % 26);
  }
  return out;
}

// Gives the workbook, its relationships and the sheet, tied together by rId1. Callers pick parts
// by index or append to them, so the order matters. The prolog goes between the XML declaration
// and the root element, the place where a DOCTYPE may stand. Nothing is escaped, so a test can
// insert broken XML.
std::vector<std::pair<std::string, std::string>> minimalWorkbook(const std::string& sheetData,
                                                                 const std::string& prolog) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return {
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
                              rel +
                              "\"><sheets><sheet name=\"Blad1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "</Relationships>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?>" + prolog + "<worksheet xmlns=\"" +
                                       main + "\"><sheetData>" + sheetData +
                                       "</sheetData></worksheet>"},
  };
}

}  // namespace dzr::import::testing
