// The first sheet of a workbook cell by cell, and the files that must be refused before they
// cost much: no zip, a damaged zip, zip bombs, DOCTYPEs and entities, absurd sizes.
#include <gtest/gtest.h>

#include <chrono>

#include "dzr/import/workbook.hpp"
#include "workbooks.hpp"

namespace dzr::import {
namespace {

using testing::Empty;
using testing::minimalWorkbook;
using testing::noise;
using testing::Rows;
using testing::xlsx;
using testing::zipOf;

/// Every cell of the first sheet as "A1=value" lines.
std::vector<std::string> cellsOf(const std::vector<std::uint8_t>& bytes,
                                 const Limits& limits = {}) {
  std::vector<std::string> out;
  readFirstSheet(
      bytes,
      [&](const WorkbookInfo&, const SheetRow& row) {
        for (const Cell& cell : row.cells) {
          // Texts get quotes so that the text '7' and the number 7 differ in the output. Numbers
          // have six decimals, as std::to_string writes them: 12.5 becomes 12.500000.
          std::string value = std::visit(
              [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) return "'" + v + "'";
                if constexpr (std::is_same_v<T, double>) return std::to_string(v);
                if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
                return "blank";
              },
              cell.value);
          // One letter is enough for columns A to Z only; tests that use this must stay within
          // them.
          out.push_back(std::string(1, static_cast<char>('A' + cell.column)) +
                        std::to_string(row.number) + "=" + value);
        }
      },
      limits);
  return out;
}

/// The Dutch message the file is refused with, or "" when it is read.
std::string refusal(const std::vector<std::uint8_t>& bytes, const Limits& limits = {}) {
  // The rows are thrown away, as only the outcome matters. An exception other than UnreadableFile
  // is not caught and fails the test.
  try {
    readFirstSheet(
        bytes, [](const WorkbookInfo&, const SheetRow&) {}, limits);
    return "";
  } catch (const UnreadableFile& e) {
    return e.what();
  }
}

TEST(Workbook, ReadsSharedAndInlineTextsNumbersAndBooleansOfTheFirstSheetOnly) {
  // B1 and the whole second row are left empty. They must give no output, while the cells after
  // them keep their references C1 and A3.
  const Rows first = {{std::string("M-nummer"), Empty{}, 12.5}, {}, {true, std::string("Zaal ü")}};
  const Rows second = {{std::string("niet dit blad")}};
  const std::vector<std::string> expected = {"A1='M-nummer'", "C1=12.500000", "A3=true",
                                             "B3='Zaal ü'"};
  // The same sheets stored in two ways, with a shared string table and with texts in the cells,
  // must read alike.
  EXPECT_EQ(cellsOf(xlsx({.sheets = {first, second}})), expected);
  EXPECT_EQ(cellsOf(xlsx({.sheets = {first, second}, .inlineStrings = true})), expected);
}

TEST(Workbook, CellsWithoutReferencesFollowTheirNeighboursAndRichTextIsJoined) {
  // The first row has no number and its cells no references, so they become A1 and B1. In row 5
  // the second cell follows C5 and becomes D5. The two runs of rich text are joined, the phonetic
  // text in rPh is left out, and an error value such as #N/A reads as blank.
  const auto bytes = zipOf(minimalWorkbook(
      "<row><c t=\"inlineStr\"><is><r><t>M-</t></r><r><t>nummer</t></r>"
      "<rPh><t>fonetisch</t></rPh></is></c><c><v>7</v></c></row>"
      "<row r=\"5\"><c r=\"C5\" t=\"str\"><v>formule</v></c><c t=\"e\"><v>#N/A</v></c></row>"));
  EXPECT_EQ(cellsOf(bytes),
            (std::vector<std::string>{"A1='M-nummer'", "B1=7.000000", "C5='formule'", "D5=blank"}));
}

// Letters are digits from 1 to 26 in base 26, less one at the end: XFD is 24 × 676 + 6 × 26 + 4 =
// 16,384, so index 16383. Lower case counts as well. Four letters, or none before the digits, give
// npos.
TEST(Workbook, ColumnLettersCountLikeExcel) {
  EXPECT_EQ(columnIndex("A1"), 0u);
  EXPECT_EQ(columnIndex("Z9"), 25u);
  EXPECT_EQ(columnIndex("AA1"), 26u);
  EXPECT_EQ(columnIndex("xfd1048576"), 16383u);
  EXPECT_EQ(columnIndex("AAAA1"), std::string_view::npos);
  EXPECT_EQ(columnIndex("12"), std::string_view::npos);
}

TEST(Workbook, RefusesFilesThatAreNoSoundWorkbookWithADutchReason) {
  const auto sound = xlsx(Rows{{std::string("M-nummer")}});
  auto truncated = sound;
  // A zip keeps its directory at the end, so half a file has lost it.
  truncated.resize(truncated.size() / 2);
  auto damaged = sound;
  // XOR with a nonzero value changes each byte it touches and leaves the length alone, so this
  // file is damaged rather than short.
  for (std::size_t i = 100; i < 400 && i < damaged.size(); ++i) damaged[i] ^= 0x5A;
  const std::string notXlsx = "Het bestand is geen geldig .xlsx-bestand.";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string expected;
  };
  const std::string text = "M-nummer;Datum\nM-1;15-12-2026\n";
  // The sheet that is no XML reuses the first two parts of the minimal workbook and replaces only
  // the third, so the refusal can only come from the sheet. The shared string case asks for index
  // 3 without any string table.
  const Case cases[] = {
      {"empty", {}, "Het bestand is leeg."},
      {"a CSV file", {text.begin(), text.end()}, notXlsx},
      {"half a workbook", truncated, notXlsx},
      {"a damaged workbook", damaged, notXlsx},
      {"a zip of something else", zipOf({{"readme.txt", "hallo"}}), notXlsx},
      {"a sheet that is no XML",
       zipOf({minimalWorkbook("")[0],
              minimalWorkbook("")[1],
              {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}}),
       notXlsx},
      {"a shared string that is not there",
       zipOf(minimalWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>")), notXlsx},
      {"a number that is none",
       zipOf(minimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>")), notXlsx},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.bytes), c.expected) << c.what;
  // The counterpart of the cases above: the same workbook, undamaged, is accepted.
  EXPECT_EQ(refusal(sound), "");
}

TEST(Workbook, RefusesDoctypesAndEntitiesBeforeExpandingAnything) {
  const std::string forbidden =
      "Het bestand bevat niet-toegestane XML (DOCTYPE of entiteiten) en wordt niet gelezen.";
  // Ten levels of ten references each: 10^10 copies of the first entity once expanded.
  std::string laughs = "<!DOCTYPE worksheet [<!ENTITY a \"hahahahahahahahahaha\">";
  // Level b refers ten times to a, c ten times to b, and so on up to k, so a short prolog stands
  // for a huge text.
  for (char level = 'b'; level <= 'k'; ++level) {
    std::string body;
    for (int i = 0; i < 10; ++i) body += std::string("&") + static_cast<char>(level - 1) + ";";
    laughs += std::string("<!ENTITY ") + level + " \"" + body + "\">";
  }
  laughs += "]>";
  // An entity that points to a file on disk must get the same refusal as one defined in place.
  const std::string external = "<!DOCTYPE worksheet [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>";
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(refusal(zipOf(minimalWorkbook(
                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&k;</t></is></c></row>", laughs))),
            forbidden);
  EXPECT_EQ(
      refusal(zipOf(minimalWorkbook(
          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&x;</t></is></c></row>", external))),
      forbidden);
  // A bare DOCTYPE without any entity is enough to be refused.
  EXPECT_EQ(refusal(zipOf(minimalWorkbook("", "<!DOCTYPE worksheet>"))), forbidden);
  // Covers all three refusals together. Expanding the nested entities would take far longer, so
  // this bound shows that it did not happen.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST(Workbook, RefusesZipBombsByWhatTheyInflateToNotByWhatTheyDeclare) {
  const std::string tooLarge =
      "Het bestand is te groot of verdacht sterk gecomprimeerd en wordt niet gelezen.";
  // 32 MiB of white space between two rows deflates to a few tens of kilobytes.
  auto parts = minimalWorkbook("<row r=\"1\"><c><v>1</v></c></row>" + std::string(32u << 20, ' ') +
                               "<row r=\"2\"><c><v>1</v></c></row>");
  const auto bomb = zipOf(parts);
  // Makes sure that the file itself is small, so that the refusal below is about what it inflates
  // to.
  EXPECT_LT(bomb.size(), 1u << 20);
  EXPECT_EQ(refusal(bomb), tooLarge);

  // A sound workbook refused once all its parts together pass the total allowed.
  const auto sound = xlsx(Rows{{std::string("M-nummer"), std::string("Datum")}});
  EXPECT_EQ(refusal(sound, Limits{.maxInflatedBytes = 1000}), tooLarge);
  // With the default limits the same workbook is read, so the refusal above came from the lowered
  // total.
  EXPECT_EQ(refusal(sound), "");
}

TEST(Workbook, RefusesAbsurdRowsColumnsAndCells) {
  // Low limits keep the cases short, and three of them go over by exactly one: four rows against
  // 3, five cells against 4, eleven characters against 10.
  const Limits small{.maxRows = 3, .maxCellsPerRow = 4, .maxCellBytes = 10};
  std::string rows;
  for (int r = 1; r <= 4; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c></row>";
  struct Case {
    const char* what;
    std::string sheetData;
    std::string expected;
  };
  // The last two cases concern positions that Excel does not have. XFE is one column past XFD and
  // 1048577 one past the last row, so these files count as invalid rather than as too large.
  const Case cases[] = {
      {"too many rows", rows, "Het bestand heeft te veel rijen (meer dan 3)."},
      {"too many cells in a row", "<row r=\"1\"><c/><c/><c/><c/><c/></row>",
       "Het bestand bevat een rij met te veel cellen."},
      {"too long a text", "<row r=\"1\"><c t=\"inlineStr\"><is><t>01234567890</t></is></c></row>",
       "Het bestand bevat een cel met te veel tekst."},
      {"a column past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
       "Het bestand is geen geldig .xlsx-bestand."},
      {"a row past Excel's last", "<row r=\"1048577\"><c><v>1</v></c></row>",
       "Het bestand is geen geldig .xlsx-bestand."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(zipOf(minimalWorkbook(c.sheetData)), small), c.expected) << c.what;
  }
}

/// A workbook whose sheet refers to one shared string `references` times, one row each.
std::vector<std::uint8_t> oneStringReferred(std::size_t stringBytes, std::size_t references) {
  std::string rows;
  for (std::size_t r = 1; r <= references; ++r) {
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
            "\" t=\"s\"><v>0</v></c></row>";
  }
  auto parts = minimalWorkbook(rows);
  // The relationships from minimalWorkbook do not mention this part, so the tests rely on the
  // reader finding it under its usual path.
  parts.emplace_back("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst><si><t>" +
                                                 std::string(stringBytes, 'x') + "</t></si></sst>");
  return zipOf(parts);
}

TEST(Workbook, EveryReferenceToASharedStringCountsAgainstTheBudget) {
  const std::string tooLarge =
      "Het bestand is te groot of verdacht sterk gecomprimeerd en wordt niet gelezen.";
  // The review's file: a string of 32 KB in 200,000 cells would make 6 GB of text. Reading
  // stops once the copies pass the budget, a little over 4,000 rows in.
  const auto review = oneStringReferred(32'000, 200'000);
  // The file stays small because the string is stored once, so its own size is no ground for
  // refusal.
  EXPECT_LT(review.size(), 4u << 20);
  std::size_t rows = 0;
  try {
    // Counts the rows handed over before the exception, which shows that reading stops midway and
    // not after the whole sheet.
    readFirstSheet(review, [&](const WorkbookInfo&, const SheetRow&) { ++rows; });
    // Reached only when nothing was thrown; without it a file read to the end would pass this step
    // unnoticed.
    ADD_FAILURE() << "read whole";
  } catch (const UnreadableFile& e) {
    EXPECT_EQ(e.what(), tooLarge);
  }
  const std::size_t budgetRows = Limits{}.maxInflatedBytes / 32'000;
  // The parts themselves use up some of the budget too, so slightly fewer rows fit than the
  // division gives. The margin of 100 rows leaves 3.2 MB for that.
  EXPECT_GT(rows, budgetRows - 100);
  EXPECT_LE(rows, budgetRows);

  // Exactly: 100 copies of 10,000 bytes fit a budget of 1.1 MB with the parts themselves,
  // 120 do not.
  const Limits budget{.maxInflatedBytes = 1'100'000};
  // 100 copies make 1,000,000 bytes and leave 100,000 for the parts; 120 copies make 1,200,000 and
  // are over the budget by themselves.
  EXPECT_EQ(refusal(oneStringReferred(10'000, 100), budget), "");
  EXPECT_EQ(refusal(oneStringReferred(10'000, 120), budget), tooLarge);
}

TEST(Workbook, RefusesXmlThatWouldCostExpatMuchMemory) {
  const std::string tooDeep = "Het bestand bevat te diep geneste XML en wordt niet gelezen.";
  const std::string tooManyNames =
      "Het bestand bevat te veel verschillende XML-namen en wordt niet gelezen.";
  const std::string tokenTooLong =
      "Het bestand bevat een te lang XML-element en wordt niet gelezen.";
  // The two elements around the content count as well: 62 levels make 64 open elements, the most
  // that is accepted, and 63 make 65.
  const auto nested = [](std::size_t levels) {  // inside <worksheet><sheetData>
    std::string xml;
    for (std::size_t i = 0; i < levels; ++i) xml += "<x>";
    for (std::size_t i = 0; i < levels; ++i) xml += "</x>";
    return xml;
  };
  // Takes a function that turns a number into an element, so the three cases can vary the element
  // name, the attribute name or the namespace prefix. Each stays shallow and short, which leaves
  // the number of different names as the reason for refusal.
  const auto distinct = [](const auto& element) {  // 2,000 elements, each other names
    std::string xml;
    for (int i = 0; i < 2'000; ++i) xml += element(std::to_string(i));
    return xml;
  };
  struct Case {
    const char* what;
    std::string sheetData;
    std::string expected;
  };
  // The endless tag and comment are filled with noise, because a repeated character could have
  // them refused for their compression instead.
  const Case cases[] = {
      {"64 elements open at once", nested(62), ""},
      {"65 elements open at once", nested(63), tooDeep},
      {"a million open elements", nested(1'000'000), tooDeep},
      {"many distinct elements", distinct([](const std::string& i) { return "<e" + i + "/>"; }),
       tooManyNames},
      {"many distinct attributes",
       distinct([](const std::string& i) { return "<row a" + i + "=\"1\"/>"; }), tooManyNames},
      {"many prefixes",
       distinct([](const std::string& i) { return "<p" + i + ":x xmlns:p" + i + "=\"u\"/>"; }),
       tooManyNames},
      {"one endless tag", "<row r=\"1\" x=\"" + noise(2u << 20) + "\"/>", tokenTooLong},
      {"one endless comment", "<!--" + noise(2u << 20) + "-->", tokenTooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(zipOf(minimalWorkbook(c.sheetData))), c.expected) << c.what;
  }

  // A long text is reported piece by piece and is no long tag.
  const std::string text = noise(2u << 20);
  EXPECT_EQ(cellsOf(zipOf(minimalWorkbook("<row r=\"1\"><c t=\"inlineStr\"><is><t>" + text +
                                          "</t></is></c></row>")),
                    Limits{.maxCellBytes = 4u << 20}),
            (std::vector<std::string>{"A1='" + text + "'"}));
}

}  // namespace
}  // namespace dzr::import
