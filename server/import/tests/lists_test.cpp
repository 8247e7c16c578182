// The three lists read into typed rows: the header row found wherever it is, columns by their
// header in any spelling and order, every rejected row one Dutch line with its row number.
#include <gtest/gtest.h>

#include "dzr/import/lists.hpp"
#include "workbooks.hpp"

namespace dzr::import {
namespace {

using namespace std::chrono;
using testing::Empty;
using testing::Rows;
using testing::Value;
using testing::xlsx;

// Fixed around one day so the outcome doesn't depend on today's date. The other dates are chosen
// against it: 16-12-2026 falls inside the window, 15-12-2096 outside.
const DayWindow kWindow = DayWindow::around(sys_days(2026y / December / 15));
// Wide enough that no cell of the ordinary tests reaches them; cutting has its own test below with
// far smaller lengths.
const TextLengths kLengths{.name = 200, .text = 4000};

// Builds the string explicitly, so the cell holds the text alternative of the variant.
Value t(const char* text) {
  return std::string(text);
}
// The double parameter lets whole numbers such as n(24) be passed, and the cell still holds the
// variant's number alternative.
Value n(double number) {
  return number;
}

// Keeps the order of the errors, so a test that compares the result checks row order as well as
// wording.
std::vector<std::string> messages(const std::vector<RowError>& errors) {
  std::vector<std::string> out;
  for (const RowError& e : errors) out.push_back(e.message);
  return out;
}

// Returns the message with which the whole file was refused, or an empty string when reading came
// to an end. Errors in single rows don't show here, and an exception of another type passes
// through and fails the test.
std::string refusal(const std::vector<std::uint8_t>& bytes) {
  try {
    readDraaiboek(bytes, kWindow, kLengths);
    return "";
  } catch (const UnreadableFile& e) {
    return e.what();
  }
}

// The header is the third row, below two title rows, and row numbers are those of the sheet: the
// bookings are rows 4 and 6. The blank row 5 gives neither a booking nor an error but still counts
// in the numbering. The unknown column is passed over with its cells. The first booking uses
// numeric cells: 46371 is the Excel serial of 15-12-2026, 0.375 of a day is 9:00 and 0.5 is 12:00.
// The second mixes texts and numbers the other way round.
TEST(Draaiboek, FindsTheHeaderBelowTitlesAndItsColumnsInAnySpellingAndOrder) {
  const Rows rows = {
      {t("Draaiboek week 51")},
      {t("Gegenereerd door Power BI"), t("15-12-2026")},
      {t("zaal"), t("EINDTIJD"), t("m_nummer"), t("Onbekende kolom"), t("datum"), t("Begin tijd"),
       t("Aantal-personen"), t("Omschrijving"), t("Status"), t("Debiteur.nummer"), t("Organisatie"),
       t("Opstelling"), t("Reserverings notitie"), t("Debiteurnotitie")},
      {t("Zaal 1"), n(0.5), t("M-100"), t("weg ermee"), n(46371), n(0.375), n(24), t("Jaarcongres"),
       t("Definitief"), n(4711), t("Acme BV"), t("U-vorm"), t("Beamer"), t("Factuur op naam")},
      {},
      {t("Zaal 2"), t("17:00"), n(12345), Empty{}, t("2026-12-16"), t("13:30"), Empty{}, Empty{},
       t("GEANNULEERD door klant")},
  };
  const auto list = readDraaiboek(xlsx(rows), kWindow, kLengths);
  EXPECT_EQ(list.errors.count(), 0u) << ::testing::PrintToString(messages(list.errors.kept()));
  ASSERT_EQ(list.rows.size(), 2u);

  const DraaiboekRow& first = list.rows[0];
  EXPECT_EQ(first.row, 4u);
  EXPECT_EQ(first.key, (BookingKey{"M-100", sys_days(2026y / December / 15)}));
  EXPECT_EQ(first.start, 9h);
  EXPECT_EQ(first.end, 12h);
  EXPECT_EQ(first.zaal, "Zaal 1");
  EXPECT_EQ(first.monitorText, "Jaarcongres");
  EXPECT_EQ(first.organization, "Acme BV");
  // The cell holds the number 4711; it has to come back as plain digits, without a decimal part.
  EXPECT_EQ(first.debtorNumber, "4711");
  EXPECT_EQ(first.attendeeCount, 24);
  EXPECT_EQ(first.setupOption, "U-vorm");
  EXPECT_EQ(first.reservationNote, "Beamer");
  EXPECT_EQ(first.debtorNote, "Factuur op naam");
  EXPECT_FALSE(first.cancelled);

  const DraaiboekRow& second = list.rows[1];
  EXPECT_EQ(second.row, 6u);
  // A booking number typed as a number becomes text too, so the key compares equal however the
  // cell was stored.
  EXPECT_EQ(second.key, (BookingKey{"12345", sys_days(2026y / December / 16)}));
  EXPECT_EQ(second.start, 13h + 30min);
  // An empty attendee cell counts as 0 and is no error, unlike the unreadable text in the next
  // test.
  EXPECT_EQ(second.attendeeCount, 0);
  // The status is "GEANNULEERD door klant": neither the capitals nor the words after it keep the
  // row from being seen as cancelled.
  EXPECT_TRUE(second.cancelled);
}

// Apart from the good row 2, each data row has one fault, in sheet order, so the expected messages
// run from row 3 to row 12 without a gap. Row 11 shows what makes a duplicate: number and date
// together. Its times and room differ from row 2, yet it is rejected, and the message points back
// to the row that was kept.
TEST(Draaiboek, EveryRejectedRowIsOneLineWithItsNumberAndTheRestIsKept) {
  const Rows rows = {
      {t("M-nummer"), t("Datum"), t("Begintijd"), t("Eindtijd"), t("Zaal"), t("Aantal personen")},
      {t("M-1"), t("15-12-2026"), t("09:00"), t("17:00"), t("Zaal 1"), n(10)},
      {t("M-2"), t("31-02-2026"), t("09:00"), t("17:00"), t("Zaal 1")},
      {Empty{}, t("15-12-2026"), t("09:00"), t("17:00"), t("Zaal 1")},
      {t("M-3"), Empty{}, t("09:00"), t("17:00"), t("Zaal 1")},
      {t("M-4"), t("15-12-2096"), t("09:00"), t("17:00"), t("Zaal 1")},
      {t("M-5"), t("15-12-2026"), t("25:00"), t("17:00"), t("Zaal 1")},
      {t("M-6"), t("15-12-2026"), t("10:00"), t("09:00"), t("Zaal 1")},
      {t("M-7"), t("15-12-2026"), t("09:00"), t("17:00"), Empty{}},
      {t("M-8"), t("15-12-2026"), t("09:00"), t("17:00"), t("Zaal 1"), t("veel")},
      {t("M-1"), t("15-12-2026"), t("10:00"), t("11:00"), t("Zaal 2")},
      {t("M-9"), t("15-12-2026"), t("09:00"), Empty{}, t("Zaal 1")},
  };
  const auto list = readDraaiboek(xlsx(rows), kWindow, kLengths);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].key.mNumber, "M-1");
  EXPECT_EQ(messages(list.errors.kept()),
            (std::vector<std::string>{
                "Rij 3: ongeldige datum \"31-02-2026\"",
                "Rij 4: M-nummer ontbreekt",
                "Rij 5: datum ontbreekt",
                "Rij 6: datum 15-12-2096 ligt te ver in het verleden of de toekomst",
                "Rij 7: ongeldige begintijd \"25:00\"",
                "Rij 8: eindtijd 09:00 ligt voor begintijd 10:00",
                "Rij 9: zaal ontbreekt",
                "Rij 10: ongeldig aantal personen \"veel\"",
                "Rij 11: M-nummer M-1 op 15-12-2026 staat al op rij 2",
                "Rij 12: eindtijd ontbreekt",
            }));
  // Rows rejected for something else than their booking still name it; M-1 is named once.
  std::vector<std::string> named;
  for (const BookingKey& key : list.alsoNamed) named.push_back(key.mNumber);
  // M-2, M-3 and M-4 are absent because their dates are invalid, missing or outside the window,
  // and row 4 has no number, so none of them yields a complete booking key. The repeated M-1 is
  // left out as well, since its booking is already among the rows.
  EXPECT_EQ(named, (std::vector<std::string>{"M-5", "M-6", "M-7", "M-8", "M-9"}));
}

// The header row is recognised by its M-nummer column, so without that one the message is about
// the header and not about a column. Once it is found, a missing required column refuses the file
// by name.
TEST(Draaiboek, AFileWithoutItsHeaderOrANeededColumnIsRefusedWhole) {
  EXPECT_EQ(refusal(xlsx(Rows{{t("Boeking"), t("Datum")}, {t("M-1"), t("15-12-2026")}})),
            "Geen kopregel met \"M-nummer\" gevonden in het eerste werkblad.");
  EXPECT_EQ(refusal(xlsx(Rows{{t("M-nummer"), t("Datum"), t("Begintijd"), t("Zaal")}})),
            "Kolom \"Eindtijd\" ontbreekt in het bestand.");
  // These five columns are enough: the others are optional, and a list with a header but no
  // bookings is valid.
  EXPECT_EQ(
      refusal(xlsx(Rows{{t("M-nummer"), t("Datum"), t("Begintijd"), t("Eindtijd"), t("Zaal")}})),
      "");
}

// One booking may fill many lines here, so the repeated M-1 on the same day is no duplicate. Time
// may be empty, but a time that is filled in must be readable: row 3 is kept without one, while
// "middag" in row 6 rejects its row. Article and count are required.
TEST(Keukenlijst, CateringLinesWithOptionalTimesAndRequiredCounts) {
  const Rows rows = {
      {t("M-nummer"), t("Datum"), t("Tijd"), t("Artikel"), t("Aantal"), t("Ruimte"),
       t("Opmerking")},
      {t("M-1"), n(46371), n(0.5), t("Lunch buffet"), n(20), t("R Restaurant"), t("2x vegan")},
      {t("M-1"), n(46371), Empty{}, t("Koffie"), n(20)},
      {t("M-1"), n(46371), t("12:00"), Empty{}, n(20)},
      {t("M-1"), n(46371), Empty{}, t("Thee"), Empty{}},
      {t("M-1"), n(46371), t("middag"), t("Thee"), n(2)},
  };
  const auto list = readKeukenlijst(xlsx(rows), kWindow, kLengths);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].time, 12h);
  EXPECT_EQ(list.rows[0].article, "Lunch buffet");
  EXPECT_EQ(list.rows[0].quantity, 20);
  EXPECT_EQ(list.rows[0].room, "R Restaurant");
  EXPECT_EQ(list.rows[0].note, "2x vegan");
  // An empty time stays distinct from midnight, which would be a time of zero.
  EXPECT_EQ(list.rows[1].time, std::nullopt);
  EXPECT_EQ(messages(list.errors.kept()),
            (std::vector<std::string>{"Rij 4: artikel ontbreekt", "Rij 5: aantal ontbreekt",
                                      "Rij 6: ongeldige tijd \"middag\""}));
}

// A row needs an article or a layout. Row 3 has only a layout and is kept with an empty article;
// row 5 has a count but neither of the two and is rejected.
TEST(Hulpmiddelenlijst, MaterialLinesAndLayoutOnlyRows) {
  const Rows rows = {
      {t("M-nummer"), t("Datum"), t("Artikel"), t("Aantal"), t("Opstelling"), t("Opmerking")},
      {t("M-1"), t("15-12-2026"), t("Flipover"), n(2), Empty{}, t("met stiften")},
      {t("M-1"), t("15-12-2026"), Empty{}, Empty{}, t("U-vorm")},
      {t("M-1"), t("15-12-2026"), t("Beamer")},
      {t("M-1"), t("15-12-2026"), Empty{}, n(3)},
  };
  const auto list = readHulpmiddelenlijst(xlsx(rows), kWindow, kLengths);
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0].quantity, 2);
  EXPECT_EQ(list.rows[0].note, "met stiften");
  EXPECT_EQ(list.rows[1].article, "");
  EXPECT_EQ(list.rows[1].setupOption, "U-vorm");
  // Row 4 stops after the article. Here a missing count means one piece, whereas the kitchen list
  // rejects such a line.
  EXPECT_EQ(list.rows[2].quantity, 1);
  EXPECT_EQ(messages(list.errors.kept()), (std::vector<std::string>{"Rij 5: artikel ontbreekt"}));
}

TEST(Draaiboek, OfManyBadRowsTheFirst500AreToldAndTheRestCounted) {
  // Makes a header and then `bad` rows, so the faulty rows are numbered 2 up to and including bad
  // + 1.
  const auto listOfBadRows = [](int bad) {
    Rows rows = {{t("M-nummer"), t("Datum"), t("Begintijd"), t("Eindtijd"), t("Zaal")}};
    // The room is missing too, but a row is reported once, for the first fault found: the date.
    // That keeps the count equal to the number of bad rows.
    for (int i = 0; i < bad; ++i) rows.push_back({t("M-1"), t("morgen"), t("09:00"), t("17:00")});
    return readDraaiboek(xlsx(rows), kWindow, kLengths);
  };
  const auto many = listOfBadRows(10'000);
  EXPECT_EQ(many.errors.count(), 10'000u);
  const std::vector<std::string> lines = many.errors.lines();
  // 500 messages and one closing line with the remainder: 10000 - 500 = 9500. The last message
  // kept, at index 499, is that of row 501.
  ASSERT_EQ(lines.size(), 501u);
  EXPECT_EQ(lines.front(), "Rij 2: ongeldige datum \"morgen\"");
  EXPECT_EQ(lines[499], "Rij 501: ongeldige datum \"morgen\"");
  EXPECT_EQ(lines.back(), "\u2026 en nog 9500 fouten.");

  // Around the limit: one error too many gives the singular "fout", and exactly 500 give no
  // closing line at all.
  EXPECT_EQ(listOfBadRows(501).errors.lines().back(), "\u2026 en nog 1 fout.");
  EXPECT_EQ(listOfBadRows(500).errors.lines().back(), "Rij 501: ongeldige datum \"morgen\"");
}

// Each row names its number, and a file may list them in any order: errors still come in row
// order, and those kept are the lowest rows.
TEST(Draaiboek, RowsListedOutOfOrderAreToldInRowOrder) {
  // Writes the sheet XML by hand, because xlsx() numbers rows in the order it gets them. The texts
  // go in unescaped, so they may not contain & or <. Cells carry no reference and take their
  // column from their position.
  const auto row = [](std::size_t number, const std::vector<std::string>& cells) {
    std::string xml = "<row r=\"" + std::to_string(number) + "\">";
    for (const std::string& cell : cells) {
      xml += "<c t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
    }
    return xml + "</row>";
  };
  std::string sheet = row(1, {"M-nummer", "Datum", "Begintijd", "Eindtijd", "Zaal"});
  // Runs down from 1001 to 2, so the lowest rows are read last. Keeping simply the first 500
  // errors met would leave rows 1001 to 502; the expected lines are those of rows 2 to 501.
  for (std::size_t number = 1001; number >= 2; --number) {
    sheet += row(number, {"M-" + std::to_string(number), "morgen", "09:00", "17:00", "Zaal 1"});
  }
  const auto list =
      readDraaiboek(testing::zipOf(testing::minimalWorkbook(sheet)), kWindow, kLengths);
  const std::vector<std::string> lines = list.errors.lines();
  ASSERT_EQ(lines.size(), 501u);
  EXPECT_EQ(lines[0], "Rij 2: ongeldige datum \"morgen\"");
  EXPECT_EQ(lines[1], "Rij 3: ongeldige datum \"morgen\"");
  EXPECT_EQ(lines[499], "Rij 501: ongeldige datum \"morgen\"");
  EXPECT_EQ(lines.back(), "\u2026 en nog 500 fouten.");
}

// The even rows 2 to 998 go into one collection and the odd rows 3 to 1999 into the other, which
// alone already passes the limit. Merged, they interleave to 2, 3, 4 and so on, so the 500 kept
// end at row 501. The count must include errors whose text was dropped before the merge: 499 + 999
// = 1498, of which 998 are left for the closing line.
TEST(RowErrors, MergedKeepTheFirst500InRowOrderAndCountAll) {
  RowErrors read, applied;
  for (std::size_t row = 2; row < 1'000; row += 2) read.add(rowError(row, "a"));     // 499
  for (std::size_t row = 3; row < 2'000; row += 2) applied.add(rowError(row, "b"));  // 500 + 499
  read.merge(applied);
  EXPECT_EQ(read.count(), 499u + 999u);
  ASSERT_EQ(read.kept().size(), 500u);
  EXPECT_EQ(read.kept().front().row, 2u);
  EXPECT_EQ(read.kept().back().row, 501u);
  EXPECT_EQ(read.lines().back(), "\u2026 en nog 998 fouten.");
}

TEST(Draaiboek, AQuotedCellIsCutAt60Characters) {
  // Noise instead of one repeated letter, so that the part isn't refused for its compression ratio
  // before the cell is read.
  const std::string megabyte = testing::noise(1u << 20);
  std::string euros;  // three bytes each
  for (int i = 0; i < 70; ++i) euros += "\u20AC";
  // Rows have no number here, so they are numbered by their position: the header is 1 and the data
  // rows are 2 to 4.
  const auto row = [](const std::vector<std::string>& cells) {
    std::string xml = "<row>";
    for (const std::string& cell : cells) {
      xml += "<c t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
    }
    return xml + "</row>";
  };
  const std::string sheet = row({"M-nummer", "Datum", "Begintijd", "Eindtijd", "Zaal"}) +
                            row({"M-1", megabyte, "09:00", "17:00", "Zaal 1"}) +
                            row({"M-2", "15-12-2026", euros, "17:00", "Zaal 1"}) +
                            row({"M-3", "15-12-2026", std::string(60, '9'), "17:00", "Zaal 1"});
  // Excel's own files hold no cell this long; a file may.
  const auto list = readDraaiboek(testing::zipOf(testing::minimalWorkbook(sheet)), kWindow,
                                  kLengths, Limits{.maxCellBytes = 2u << 20});
  // The limit counts characters: 60 euro signs take 180 bytes, and cutting at 60 bytes would keep
  // only 20 of them. The ellipsis appears only when something was cut, so the text of exactly 60
  // nines is quoted whole.
  EXPECT_EQ(messages(list.errors.kept()),
            (std::vector<std::string>{
                "Rij 2: ongeldige datum \"" + megabyte.substr(0, 60) + "\u2026\"",
                "Rij 3: ongeldige begintijd \"" + euros.substr(0, 3 * 60) + "\u2026\"",
                "Rij 4: ongeldige begintijd \"" + std::string(60, '9') + "\"",
            }));
}

// Descriptive texts are shortened, but a shortened number would be a different number: M-12345 cut
// to five characters would read M-123. Such a row is rejected instead. A number of exactly the
// maximum length, like debtor 12345, still passes.
TEST(Draaiboek, TextsAreCutToWhatMayBeStoredAndTooLongNumbersRejectTheirRow) {
  const TextLengths short_{.name = 5, .text = 8};
  const Rows rows = {
      {t("M-nummer"), t("Datum"), t("Begintijd"), t("Eindtijd"), t("Zaal"), t("Omschrijving"),
       t("Organisatie"), t("Debiteurnummer"), t("Opstelling"), t("Reserveringsnotitie"),
       t("Debiteurnotitie")},
      {t("M-1"), t("15-12-2026"), t("09:00"), t("17:00"), t("Zaal 12"), t("Jaarcongres"),
       t("Acme BV"), t("12345"), t("U-vorm"), t("Graag water"), t("Één factuur")},
      {t("M-12345"), t("15-12-2026"), t("09:00"), t("17:00"), t("Zaal")},
      {t("M-2"), t("15-12-2026"), t("09:00"), t("17:00"), t("Zaal"), Empty{}, Empty{}, t("123456")},
  };
  const auto list = readDraaiboek(xlsx(rows), kWindow, short_);
  ASSERT_EQ(list.rows.size(), 1u);
  const DraaiboekRow& row = list.rows[0];
  // Cut after five characters, with the space at the end left in place.
  EXPECT_EQ(row.zaal, "Zaal ");
  EXPECT_EQ(row.monitorText, "Jaarc");
  EXPECT_EQ(row.organization, "Acme ");
  EXPECT_EQ(row.debtorNumber, "12345");
  EXPECT_EQ(row.setupOption, "U-vor");
  EXPECT_EQ(row.reservationNote, "Graag wa");
  EXPECT_EQ(row.debtorNote, "Één fact");  // characters, not bytes
  EXPECT_EQ(messages(list.errors.kept()),
            (std::vector<std::string>{"Rij 3: M-nummer is te lang (meer dan 5 tekens)",
                                      "Rij 4: debiteurnummer is te lang (meer dan 5 tekens)"}));
  // The row with the long debtor number still names its booking.
  ASSERT_EQ(list.alsoNamed.size(), 1u);
  EXPECT_EQ(list.alsoNamed[0].mNumber, "M-2");
}

}  // namespace
}  // namespace dzr::import
