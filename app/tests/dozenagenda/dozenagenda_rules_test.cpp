// The box agenda's rules, case by case: the periods' exact bounds, the filter over M-number,
// organisation and barcodes, the status by day, the row and dialog texts, the dialog's
// validation with the server's limits, and barcodes added without duplicates.
#include <gtest/gtest.h>

#include "dozenagenda/dozenagenda_rules.hpp"

namespace dzr::dozenagenda {
namespace {

// Builds the entry the tests below vary, with three boxes on 16 December 2026. Each code becomes a
// barcode record that carries the entry's own id 5; without codes the entry has no barcodes, which
// the search test uses as its bare case.
BoxAgendaEntryOverview overview(std::vector<std::string> codes = {}) {
  BoxAgendaEntryOverview o;
  o.entry.id = 5;
  o.entry.locationId = 1;
  o.entry.date = makeDateTime(2026, 12, 16);
  o.entry.mNumber = "M-24017";
  o.entry.organizationName = "Stichting Noord";
  o.entry.boxCount = 3;
  for (auto& code : codes) o.barcodes.push_back({std::nullopt, 5, std::move(code)});
  return o;
}

// A week starts on the Monday of today's week but ends eight days after today, not on Sunday:
// Wednesday the 16th gives the 14th to the 24th, and Sunday the 20th gives the 14th to the 28th. A
// month runs from its first to its last day, 29 February in a leap year included. "Alles" has no
// bound on either side.
TEST(DozenagendaRules, RangeBoundsAreExact) {
  const struct {
    const char* name;
    Range range;
    DateTime today;
    std::optional<DateTime> from, to;
  } cases[] = {
      {"week on a Wednesday", Range::week, makeDateTime(2026, 12, 16), makeDateTime(2026, 12, 14),
       makeDateTime(2026, 12, 24)},
      {"week on a Monday", Range::week, makeDateTime(2026, 12, 14), makeDateTime(2026, 12, 14),
       makeDateTime(2026, 12, 22)},
      {"week on a Sunday", Range::week, makeDateTime(2026, 12, 20), makeDateTime(2026, 12, 14),
       makeDateTime(2026, 12, 28)},
      {"week across a year", Range::week, makeDateTime(2027, 1, 1), makeDateTime(2026, 12, 28),
       makeDateTime(2027, 1, 9)},
      {"month in December", Range::maand, makeDateTime(2026, 12, 16), makeDateTime(2026, 12, 1),
       makeDateTime(2026, 12, 31)},
      {"month in February", Range::maand, makeDateTime(2028, 2, 29), makeDateTime(2028, 2, 1),
       makeDateTime(2028, 2, 29)},
      {"everything", Range::alles, makeDateTime(2026, 12, 16), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RangeBounds bounds = rangeBounds(c.range, c.today);
    EXPECT_EQ(bounds.from, c.from);
    EXPECT_EQ(bounds.to, c.to);
  }
  EXPECT_EQ(rangeLabel(Range::week), "Deze week");
  EXPECT_EQ(rangeLabel(Range::maand), "Deze maand");
  EXPECT_EQ(rangeLabel(Range::alles), "Alles");
}

// The search text is trimmed, compared without regard to case and looked up as one piece anywhere
// in a field: "m-240" is found in "M-24017" and "0002" in "XYZ-0002". A text of only spaces
// matches everything. "ABC-0001 x" finds nothing, because the words are not searched separately.
TEST(DozenagendaRules, SearchFindsMNumberOrganisationAndBarcodes) {
  const BoxAgendaEntryOverview withCodes = overview({"ABC-0001", "XYZ-0002"});
  const BoxAgendaEntryOverview bare = overview();
  const struct {
    const char* search;
    bool withCodes, bare;
  } cases[] = {
      {"", true, true},         {"   ", true, true},     {"m-240", true, true},
      {"  NOORD ", true, true}, {"xyz-00", true, false}, {"abc-0001", true, false},
      {"0002", true, false},    {"zuid", false, false},  {"ABC-0001 x", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(matchesSearch(withCodes, c.search), c.withCodes);
    EXPECT_EQ(matchesSearch(bare, c.search), c.bare);
  }
}

// Placed wins over the date, so a placed entry reads "Gezet" whether its day is past or still to
// come. Otherwise an entry before today is "Gebruikt", and one on today or later is "Aanwezig".
// Today is given as midnight, and an entry at 00:00 or 23:59 of that day still counts as present.
TEST(DozenagendaRules, StatusFollowsPlacedThenTheDay) {
  const DateTime today = makeDateTime(2026, 12, 16);
  const struct {
    DateTime date;
    bool placed;
    const char* text;
    QRgb color;
  } cases[] = {
      {makeDateTime(2026, 12, 15), true, "Gezet", 0xFF2F7A4F},
      {makeDateTime(2026, 12, 20), true, "Gezet", 0xFF2F7A4F},
      {makeDateTime(2026, 12, 15), false, "Gebruikt", 0xFF9E9E9E},
      {makeDateTime(2025, 1, 1), false, "Gebruikt", 0xFF9E9E9E},
      {makeDateTime(2026, 12, 16), false, "Aanwezig", 0xFFB06A1C},
      {makeDateTime(2026, 12, 16, 23, 59), false, "Aanwezig", 0xFFB06A1C},
      {makeDateTime(2026, 12, 17), false, "Aanwezig", 0xFFB06A1C},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh entry, so no date or placed flag carries over from the case
    // before.
    BoxAgendaEntry entry = overview().entry;
    entry.date = c.date;
    entry.placed = c.placed;
    // These cases have no name, and 15 December occurs twice, so the trace needs the placed flag
    // to tell them apart.
    SCOPED_TRACE(fmtDateTime(c.date).toStdString() + (c.placed ? " placed" : ""));
    EXPECT_EQ(statusLook(entry, today).text, c.text);
    EXPECT_EQ(statusLook(entry, today).color, c.color);
  }
}

TEST(DozenagendaRules, RowAndDialogTexts) {
  const BoxAgendaEntryOverview o = overview({"ABC-0001", "XYZ-0002"});
  // The time is shown even for an entry at midnight, as 00:00.
  EXPECT_EQ(rowSubtitle(o.entry), "16-12-2026 00:00 · 3 doos/dozen");
  EXPECT_EQ(fmtDateTime(makeDateTime(2027, 1, 5, 9, 7)), "05-01-2027 09:07");
  EXPECT_EQ(barcodeCodes(o), (QStringList{"ABC-0001", "XYZ-0002"}));
  EXPECT_EQ(historyTitle(o.entry), "Historie — M-24017");
  EXPECT_EQ(deleteQuestion(o.entry), "M-24017 · Stichting Noord, 3 doos/dozen wordt verwijderd.");
  EXPECT_EQ(noBookingText("M-1"), "Geen boeking gevonden voor M-1");
  EXPECT_EQ(noBoxForBarcodeText("ABC 1"), "Geen doos gevonden voor barcode \"ABC 1\".");

  BookingOverview b;
  b.booking.mNumber = "M-24017";
  b.booking.monitorText = "Jaarvergadering";
  b.booking.zaal = "Zaal 2";
  b.booking.startTime = makeDateTime(2026, 12, 16, 9, 0);
  b.booking.endTime = makeDateTime(2026, 12, 16, 17, 30);
  b.booking.attendeeCount = 40;
  // A booking without an organisation is named by its monitor text in the choice list.
  EXPECT_EQ(bookingChoiceText(b), "M-24017 · Jaarvergadering");
  // The monitor text is not used as a substitute here: the dialog's organisation stays empty for
  // the user to fill in.
  EXPECT_EQ(bookingFill(b).organizationName, "");
  // The override must win over "Zaal 2", which stays set, so the card has to read "Zaal 5".
  b.booking.zaalOverride = "Zaal 5";
  const BookingCard card = bookingCard(b.booking);
  EXPECT_EQ(card.title, "Jaarvergadering");
  // Start and end are both written with their full date, even when they fall on the same day.
  EXPECT_EQ(card.lines, (QStringList{"M-nummer: M-24017", "Zaal: Zaal 5",
                                     "16-12-2026 09:00–16-12-2026 17:30", "Aantal: 40"}));
  // Once the organisation is known its name replaces the monitor text in the choice, and a
  // cancelled booking gets its suffix after that name. The card above was made from the booking
  // alone, so it does not depend on this.
  b.organization = Organization{1, "D1", "Stichting Noord", std::nullopt};
  b.booking.cancelled = true;
  EXPECT_EQ(bookingChoiceText(b), "M-24017 · Stichting Noord (geannuleerd)");
  EXPECT_EQ(bookingFill(b).mNumber, "M-24017");
  EXPECT_EQ(bookingFill(b).organizationName, "Stichting Noord");
}

// Two outcomes are kept apart. Input that is merely incomplete, such as a blank name or zero
// boxes, blocks saving without a message; input over a limit or with a forbidden character blocks
// it and says why. Padding is removed before the length is measured, so a name of the full length
// with a space on both sides still passes.
TEST(DozenagendaRules, DialogStopsWhatTheServerRefuses) {
  const QString longest(kNameChars, u'x');
  QStringList tooManyCodes;
  // The loop runs up to and including the limit, which gives exactly one code too many. The
  // numbers all differ, so the count is the only thing wrong with the list.
  for (int i = 0; i <= kBarcodesPerEntry; ++i) tooManyCodes.append(QString::number(i));
  const struct {
    const char* name;
    BoxInput input;
    bool canSave;
    const char* problem;
  } cases[] = {
      {"complete", {"M-1", "Noord", 1, {}}, true, ""},
      {"blank M-number", {"  ", "Noord", 1, {}}, false, ""},
      {"blank organisation", {"M-1", " \t ", 2, {}}, false, ""},
      {"no boxes", {"M-1", "Noord", 0, {}}, false, ""},
      {"longest texts, padded", {" " + longest + " ", longest, 1, {}}, true, ""},
      {"M-number too long",
       {longest + "x", "Noord", 1, {}},
       false,
       "M-nummer is te lang (maximaal 200 tekens)."},
      {"organisation too long",
       {"M-1", longest + "é", 1, {}},
       false,
       "Organisatie is te lang (maximaal 200 tekens)."},
      {"line break",
       {"M-1", "No\nord", 1, {}},
       false,
       "Organisatie bevat een teken dat niet is toegestaan."},
      {"too many barcodes",
       {"M-1", "Noord", 1, tooManyCodes},
       false,
       "Te veel barcodes (maximaal 64)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canSaveBox(c.input), c.canSave);
    EXPECT_EQ(boxProblem(c.input), c.problem);
  }
  // One box is the lowest count the stepper may reach, since an entry with zero boxes cannot be
  // saved.
  EXPECT_FALSE(canDecreaseCount(1));
  EXPECT_TRUE(canDecreaseCount(2));

  // The result is what gets saved: both names trimmed, the count unchanged and the barcodes in the
  // order they were given.
  const BoxResult result = boxResult({" M-1 ", " Noord ", 4, {"A", "B"}});
  EXPECT_EQ(result.mNumber, "M-1");
  EXPECT_EQ(result.organizationName, "Noord");
  EXPECT_EQ(result.boxCount, 4);
  EXPECT_EQ(result.barcodes, (std::vector<std::string>{"A", "B"}));
}

// A code is trimmed first and then added at the end, unless the list already holds exactly that
// code; "abc-1" and "ABC-1" are two codes. Blank input and a code with a control character in it
// leave the list as it was.
TEST(DozenagendaRules, BarcodesAreAddedOnceEach) {
  const QStringList start{"ABC-1"};
  const struct {
    const char* code;
    QStringList codes;
  } cases[] = {
      {"XYZ-2", {"ABC-1", "XYZ-2"}},
      {"  XYZ-2 ", {"ABC-1", "XYZ-2"}},
      {"ABC-1", {"ABC-1"}},
      {" ABC-1", {"ABC-1"}},
      {"abc-1", {"ABC-1", "abc-1"}},  // not exactly the same code
      {"   ", {"ABC-1"}},
      {"A\u0007B", {"ABC-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(withBarcode(start, QString::fromUtf8(c.code)), c.codes);
  }
  // One character over the limit is not added and the list comes back unchanged; the reason comes
  // from barcodeProblem. At exactly the limit the code is accepted, which makes two with "ABC-1".
  EXPECT_EQ(withBarcode(start, QString(kBarcodeChars + 1, u'7')), start);
  EXPECT_EQ(barcodeProblem(QString(kBarcodeChars + 1, u'7')),
            "Barcode is te lang (maximaal 100 tekens).");
  EXPECT_EQ(withBarcode(start, QString(kBarcodeChars, u'7')).size(), 2);
}

// The picker runs from one year before today to one year after it, and its starting day is brought
// inside that window: an entry from March 2024 starts at 16 December 2025, the first day. The time
// of now, 14:05, plays no part.
TEST(DozenagendaRules, PickerWindowAndPickedDay) {
  const DateTime now = makeDateTime(2026, 12, 16, 14, 5);
  const struct {
    const char* name;
    DateTime date;
    QDate start;
  } cases[] = {
      {"inside", makeDateTime(2026, 12, 20), QDate(2026, 12, 20)},
      {"older than the window", makeDateTime(2024, 3, 1), QDate(2025, 12, 16)},
      {"past the window", makeDateTime(2029, 1, 1), QDate(2027, 12, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DateChoice choice = dateChoice(c.date, now);
    EXPECT_EQ(choice.first, QDate(2025, 12, 16));
    EXPECT_EQ(choice.last, QDate(2027, 12, 16));
    EXPECT_EQ(choice.start, c.start);
  }
  EXPECT_EQ(app::dayAsUtc(QDate(2027, 1, 5)), makeDateTime(2027, 1, 5));
  // The day is taken as stored, without a shift to another time zone, so 23:59 does not become the
  // 6th.
  EXPECT_EQ(calendarDate(makeDateTime(2027, 1, 5, 23, 59)), QDate(2027, 1, 5));
}

}  // namespace
}  // namespace dzr::dozenagenda

namespace dzr::dozenagenda {
namespace {

// An answer from the server is merged into the list shown: the entry with the same id is taken
// out, and the new one is put in by date and then M-number, or left out when its day is outside
// the bounds. Both bounds belong to the range, so the 24th is kept and the 25th is not.
TEST(DozenagendaRules, AnAnswerTakesTheServersPlace) {
  const auto at = [](std::int64_t id, DateTime date, const char* mNumber) {
    BoxAgendaEntryOverview o;
    o.entry.id = id;
    o.entry.date = date;
    o.entry.mNumber = mNumber;
    return o;
  };
  // Already sorted by date and then M-number, the order in which a new entry has to find its
  // place. Id 9 with "M-2" on the 16th therefore lands between ids 2 and 3.
  const std::vector<BoxAgendaEntryOverview> list{at(1, makeDateTime(2026, 12, 14), "M-2"),
                                                 at(2, makeDateTime(2026, 12, 16), "M-1"),
                                                 at(3, makeDateTime(2026, 12, 16), "M-3")};
  const RangeBounds week{makeDateTime(2026, 12, 14), makeDateTime(2026, 12, 24)};
  const auto ids = [](const std::vector<BoxAgendaEntryOverview>& l) {
    std::vector<std::int64_t> out;
    for (const auto& o : l) out.push_back(*o.entry.id);
    return out;
  };
  const struct {
    const char* name;
    BoxAgendaEntryOverview overview;
    RangeBounds bounds;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"new, between by M-number", at(9, makeDateTime(2026, 12, 16), "M-2"), week, {1, 2, 9, 3}},
      {"new, first day", at(9, makeDateTime(2026, 12, 14), "M-1"), week, {9, 1, 2, 3}},
      {"new, last day of the range", at(9, makeDateTime(2026, 12, 24), "M-0"), week, {1, 2, 3, 9}},
      {"new, past the range", at(9, makeDateTime(2026, 12, 25), "M-0"), week, {1, 2, 3}},
      {"new, everything", at(9, makeDateTime(2030, 1, 1), "M-0"), {}, {1, 2, 3, 9}},
      {"moved later", at(1, makeDateTime(2026, 12, 20), "M-2"), week, {2, 3, 1}},
      {"moved out of the range", at(2, makeDateTime(2026, 12, 1), "M-1"), week, {1, 3}},
      {"edited in place", at(3, makeDateTime(2026, 12, 16), "M-4"), week, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing ids checks order, removal and duplicates at once: an edited entry left in its old
    // place as well would show up twice.
    EXPECT_EQ(ids(withEntry(list, c.overview, c.bounds)), c.ids);
  }
}

}  // namespace
}  // namespace dzr::dozenagenda
