// The workbook reader on workbooks put together from parts the fuzzer writes, packed into a
// sound zip, so that mutations reach the XML and the lists instead of breaking the archive.
//
// The input is a line of flags, then the parts, separated by lines "--":
//   flags:  d, k or h  read as the Draaiboek, Keukenlijst or Hulpmiddelenlijst (else the rows)
//           4  the workbook counts dates from 1904      t  tight limits
//           n  no relationships part                    x  the parts are whole XML documents
//   parts:  the sheet's <sheetData> content, the shared strings (<si> elements), more
//           <sheet> elements of the workbook; with x: the sheet, shared strings, workbook and
//           relationships documents themselves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archives.hpp"
#include "check_lists.hpp"

namespace {

using dzr::import::fuzz::Reading;
using Parts = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = text.find("\n--\n");
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 4);
  }
  pieces.push_back(text);
  return pieces;
}

std::string piece(const std::vector<std::string_view>& pieces, std::size_t i) {
  return i < pieces.size() ? std::string(pieces[i]) : std::string();
}

std::string relationships(bool withStrings) {
  std::string out =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      std::string(kRelations) + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
  if (withStrings)
    out += "<Relationship Id=\"rId2\" Type=\"" + std::string(kRelations) +
           "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  return out + "</Relationships>";
}

Parts wrappedParts(const std::vector<std::string_view>& pieces, bool dates1904,
                   bool withRelations) {
  const std::string main(kMain);
  Parts parts{
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
                              std::string(kRelations) + "\">" +
                              (dates1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") +
                              "<sheets><sheet name=\"Blad1\" sheetId=\"1\" r:id=\"rId1\"/>" +
                              piece(pieces, 2) + "</sheets></workbook>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" +
                                       main + "\"><sheetData>" + piece(pieces, 0) +
                                       "</sheetData></worksheet>"},
  };
  if (pieces.size() > 1)
    parts.emplace_back("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + main +
                                                   "\">" + piece(pieces, 1) + "</sst>");
  if (withRelations)
    parts.emplace_back("xl/_rels/workbook.xml.rels", relationships(pieces.size() > 1));
  return parts;
}

Parts wholeParts(const std::vector<std::string_view>& pieces, bool withRelations) {
  Parts parts{{"xl/worksheets/sheet1.xml", piece(pieces, 0)},
              {"xl/sharedStrings.xml", piece(pieces, 1)},
              {"xl/workbook.xml", piece(pieces, 2)}};
  if (withRelations) parts.emplace_back("xl/_rels/workbook.xml.rels", piece(pieces, 3));
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = text.find('\n');
  const std::string_view flags = text.substr(0, newline);
  text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  const auto has = [&](char flag) { return flags.find(flag) != std::string_view::npos; };

  const Reading reading = has('d')   ? Reading::draaiboek
                          : has('k') ? Reading::keukenlijst
                          : has('h') ? Reading::hulpmiddelenlijst
                                     : Reading::rows;
  const std::vector<std::string_view> pieces = split(text);
  const Parts parts =
      has('x') ? wholeParts(pieces, !has('n')) : wrappedParts(pieces, has('4'), !has('n'));
  const std::vector<std::uint8_t> file = dzr::import::testing::zipOf(parts);
  dzr::import::fuzz::readAndCheck(
      file, reading, has('t') ? dzr::import::fuzz::tightLimits() : dzr::import::Limits{});
  return 0;
}
