// The lost-and-found rules, case by case: status texts and colours, the actions a card offers,
// the card's lines, the dialogs' validation with the server's limits, the texts they send, the
// edit dialog's date window, and the history rows.
#include <string>

#include <gtest/gtest.h>

#include "common/change_history.hpp"
#include "common/local_date.hpp"
#include "voorwerpen/voorwerpen_rules.hpp"

namespace dzr::voorwerpen {
namespace {

// Builds the item the tests below start from: open unless told otherwise, with date, finder and
// description filled and room, number, notes and claim left at their defaults. A case then sets
// just the field it is about. The time of 14:37 is there on purpose, as the card lines must show
// the day alone.
LostFoundItem item(LostFoundStatus status = LostFoundStatus::open) {
  LostFoundItem i;
  i.id = 7;
  i.locationId = 1;
  i.date = makeDateTime(2026, 12, 15, 14, 37);
  i.employeeName = "Receptie";
  i.itemDescription = "Zwarte paraplu";
  i.status = status;
  return i;
}

// Pins the look and the allowed actions of each status in one table, so a change to either shows
// up beside the other.
TEST(VoorwerpenRules, StatusReadsAndActionsFollowTheStatus) {
  const struct {
    LostFoundStatus status;
    const char* text;
    QRgb color;
    // Claiming is offered from open alone, picking up from open and claimed. An item can therefore
    // go straight from open to picked up without a claim, which the line tests below rely on.
    bool claim, pickUp;
  } cases[] = {
      {LostFoundStatus::open, "Open", 0xFFB06A1C, true, true},
      {LostFoundStatus::claimed, "Geclaimd", 0xFF0D5257, false, true},
      {LostFoundStatus::pickedUp, "Opgehaald", 0xFF2F7A4F, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(statusLook(c.status).text, c.text);
    EXPECT_EQ(statusLook(c.status).color, c.color);
    EXPECT_EQ(canClaim(c.status), c.claim);
    EXPECT_EQ(canPickUp(c.status), c.pickUp);
  }
}

// The line joins day, room, finder and number with " · ". A part that isn't set drops out together
// with its separator, so no double dot appears.
TEST(VoorwerpenRules, FoundLineNamesWhatThereIs) {
  LostFoundItem bare = item();
  LostFoundItem full = item();
  full.zaal = "Zaal 5";
  full.mNumber = "M-24017";
  LostFoundItem onlyNumber = item();
  onlyNumber.mNumber = "M-1";
  // The cases hold references, so the items have to be named locals that outlive the loop; a
  // temporary from item() would not do here.
  const struct {
    const LostFoundItem& item;
    const char* line;
  } cases[] = {
      {bare, "15-12-2026 · gevonden door Receptie"},
      {full, "15-12-2026 · Zaal 5 · gevonden door Receptie · M-24017"},
      {onlyNumber, "15-12-2026 · gevonden door Receptie · M-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(foundLine(c.item), c.line);
}

// Each line function goes by the item's status as well as by its fields. The items are copied from
// one another, so the order of the assignments decides what a copy carries: emptyNote comes from
// claimed and so has no contact.
TEST(VoorwerpenRules, ClaimAndPickUpLines) {
  LostFoundItem claimed = item(LostFoundStatus::claimed);
  claimed.claimedByName = "J. de Vries";
  LostFoundItem withContact = claimed;
  withContact.claimedByContact = "06-12345678";
  withContact.pickupNote = "komt vrijdag na 17u langs";
  LostFoundItem emptyNote = claimed;
  // A note that is set but empty must read like one that was never set, without a bare "Ophalen:"
  // on the card.
  emptyNote.pickupNote = "";
  // The copy keeps claimant, contact and note, yet claimLine and pickupNoteLine must give nothing
  // for it. The status silences them, not missing data.
  LostFoundItem pickedUp = withContact;
  pickedUp.status = LostFoundStatus::pickedUp;
  pickedUp.pickedUpByEmployeeName = "Sanne";
  pickedUp.pickedUpAt = makeDateTime(2026, 12, 16, 9, 5);
  LostFoundItem pickedUpUndated = pickedUp;
  // Without a date the line keeps its sentence and puts a dash where the day would be.
  pickedUpUndated.pickedUpAt.reset();
  const LostFoundItem open = item();
  LostFoundItem straight = item(LostFoundStatus::pickedUp);  // never claimed
  straight.pickedUpByEmployeeName = "Sanne";
  straight.pickedUpAt = makeDateTime(2026, 12, 16);

  const struct {
    const char* name;
    const LostFoundItem& item;
    const char* claim;
    const char* note;
    const char* pickedUp;
  } cases[] = {
      {"open", open, "", "", ""},
      {"claimed without contact", claimed, "Geclaimd door J. de Vries", "", ""},
      {"claimed with contact and note", withContact, "Geclaimd door J. de Vries (06-12345678)",
       "Ophalen: komt vrijdag na 17u langs", ""},
      {"claimed with an empty note", emptyNote, "Geclaimd door J. de Vries", "", ""},
      {"picked up: the claim is history", pickedUp, "", "", "Opgehaald door Sanne op 16-12-2026"},
      {"picked up without a date", pickedUpUndated, "", "", "Opgehaald door Sanne op —"},
      {"picked up without a claim", straight, "", "", "Opgehaald door Sanne op 16-12-2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(claimLine(c.item), c.claim);
    EXPECT_EQ(pickupNoteLine(c.item), c.note);
    EXPECT_EQ(pickedUpLine(c.item), c.pickedUp);
  }

  // The same item runs through unset, empty and filled notes; the first two must both give an
  // empty text, so a caller can't tell them apart.
  LostFoundItem noted = item();
  EXPECT_EQ(notesText(noted), "");
  noted.notes = "";
  EXPECT_EQ(notesText(noted), "");
  noted.notes = "Lag onder de tafel.";
  EXPECT_EQ(notesText(noted), "Lag onder de tafel.");
  EXPECT_EQ(historyTitle(item()), "Historie — Zwarte paraplu");
}

// Limits are checked on both sides: the longest accepted text and one character more. An empty
// problem means the text is accepted, and the message starts with the field's own label.
TEST(VoorwerpenRules, TextsOverTheServersLimitsAreStoppedInItsWords) {
  const QString name200(200, u'a');
  const QString name201(201, u'a');
  const QString text4000(4000, u'b');
  const QString text4001(4001, u'b');
  // 200 characters outside the BMP: 400 UTF-16 units, still 200 for the server.
  QString emoji200;
  // Each code point becomes a surrogate pair, so emoji200.size() is 400. A limit that compared
  // size() with 200 would refuse a text the server takes; the count has to be in code points.
  for (int i = 0; i < 200; ++i) emoji200 += QString::fromUcs4(U"\U0001F302", 1);
  const struct {
    TextField field;
    QString text;
    const char* problem;
  } cases[] = {
      {kFinder, name200, ""},
      {kFinder, name201, "Gevonden door is te lang (maximaal 200 tekens)."},
      {kFinder, "  " + name200 + "  ", ""},  // trimmed first, as the server does
      {kFinder, emoji200, ""},
      {kZaal, name201, "Zaal is te lang (maximaal 200 tekens)."},
      {kMNumber, name201, "M-nummer is te lang (maximaal 200 tekens)."},
      {kDescription, text4000, ""},
      {kDescription, text4001, "Voorwerp is te lang (maximaal 4000 tekens)."},
      {kNotes, text4001, "Bijzonderheden is te lang (maximaal 4000 tekens)."},
      {kClaimant, name201, "Naam is te lang (maximaal 200 tekens)."},
      {kContact, name201, "Contact is te lang (maximaal 200 tekens)."},
      {kPickupNote, text4001, "Ophalen is te lang (maximaal 4000 tekens)."},
      {kHandedOverBy, name201, "Naam medewerker is te lang (maximaal 200 tekens)."},
      // Line breaks only in the multi-line note; tab everywhere; other controls nowhere.
      {kPickupNote, "vrijdag\nof zaterdag", ""},
      {kNotes, "onder\nde tafel", "Bijzonderheden bevat een teken dat niet is toegestaan."},
      {kDescription, "tas\tblauw", ""},
      {kClaimant, QString("Jan") + QChar(0x07), "Naam bevat een teken dat niet is toegestaan."},
      {kContact, QString("06") + QChar(0x85) + "12",
       "Contact bevat een teken dat niet is toegestaan."},
      {kZaal, "", ""},
  };
  for (const auto& c : cases) {
    // The size in the trace tells cases of one field apart, such as 200 from 201. It counts UTF-16
    // units before trimming, so the emoji case shows 400 and the padded name 204.
    SCOPED_TRACE(std::string(c.field.name) + " " + std::to_string(c.text.size()));
    EXPECT_EQ(textProblem(c.field, c.text), c.problem);
  }
}

TEST(VoorwerpenRules, ItemDialogSavesWithBothRequiredFieldsAndNothingTooLong) {
  const QString tooLong(201, u'z');
  // Saving and the message are separate answers. A blank required field blocks saving with no
  // message, while a text that is too long blocks it and is named, even when another field is
  // blank.
  const struct {
    const char* name;
    // The braces fill the fields by position: description, finder, room, number, notes. Reordering
    // ItemInput would silently change what these cases mean.
    ItemInput input;
    bool canSave;
    const char* problem;
  } cases[] = {
      {"filled", {"Paraplu", "Receptie", "", "", ""}, true, ""},
      {"no description", {"  ", "Receptie", "", "", ""}, false, ""},
      {"no finder", {"Paraplu", "", "Zaal 1", "", ""}, false, ""},
      {"room too long",
       {"Paraplu", "Receptie", tooLong, "", ""},
       false,
       "Zaal is te lang (maximaal 200 tekens)."},
      // The first field in the dialog's order is named.
      {"two too long",
       {"Paraplu", tooLong, "", tooLong, ""},
       false,
       "Gevonden door is te lang (maximaal 200 tekens)."},
      {"blank and too long",
       {"", "Receptie", "", tooLong, ""},
       false,
       "M-nummer is te lang (maximaal 200 tekens)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canSaveItem(c.input), c.canSave);
    EXPECT_EQ(itemProblem(c.input), c.problem);
  }

  // What is sent is trimmed first and judged blank afterwards, so a room of two spaces and notes
  // of no characters both end as null, while "M-1 " keeps its text.
  const ItemResult r = itemResult({"  Paraplu ", " Receptie", "  ", "M-1 ", ""});
  EXPECT_EQ(r.itemDescription, "Paraplu");
  EXPECT_EQ(r.employeeName, "Receptie");
  EXPECT_EQ(r.zaal, std::nullopt) << "a blank room is sent as null";
  EXPECT_EQ(r.mNumber, "M-1");
  EXPECT_EQ(r.notes, std::nullopt);
}

// Claim and pick-up differ in one rule: a claim without a name can't be saved, a pick-up without
// one can. Length limits hold for both.
TEST(VoorwerpenRules, ClaimNeedsANameAndPickUpTakesABlankOne) {
  const struct {
    ClaimInput input;
    bool canSave;
    const char* problem;
  } cases[] = {
      {{"Jan", "", ""}, true, ""},
      {{" ", "06-1", ""}, false, ""},
      {{"Jan", "", QString(4001, u'x')}, false, "Ophalen is te lang (maximaal 4000 tekens)."},
      {{"Jan", "", "vrijdag\nna 17u"}, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canSaveClaim(c.input), c.canSave) << c.input.name.toStdString();
    EXPECT_EQ(claimProblem(c.input), c.problem);
  }
  // Trimming also takes the line break at the end of the note, although a break inside it is
  // allowed and stays.
  const ClaimResult r = claimResult({" Jan ", "  ", " laat opsturen\n"});
  EXPECT_EQ(r.name, "Jan");
  EXPECT_EQ(r.contact, std::nullopt);
  EXPECT_EQ(r.pickupNote, "laat opsturen");

  // A blank name passes and becomes null in pickupName; a name of 201 characters is still stopped,
  // with the same wording as the other fields.
  EXPECT_TRUE(canConfirmPickup(""));
  EXPECT_EQ(pickupName("   "), std::nullopt);
  EXPECT_EQ(pickupName(" Sanne "), "Sanne");
  EXPECT_FALSE(canConfirmPickup(QString(201, u's')));
  EXPECT_EQ(pickupProblem(QString(201, u's')), "Naam medewerker is te lang (maximaal 200 tekens).");
}

TEST(VoorwerpenRules, EditDateWindowAndThePickedDay) {
  // Ten minutes before midnight, so a conversion to a time zone ahead of UTC would make today the
  // 17th and shift the whole window by a day.
  const DateTime now = makeDateTime(2026, 12, 16, 23, 50);
  const struct {
    const char* name;
    std::optional<DateTime> date;
    QDate start;
  } cases[] = {
      {"the item's day", makeDateTime(2026, 11, 3, 10, 15), QDate(2026, 11, 3)},
      {"no date: today", std::nullopt, QDate(2026, 12, 16)},
      {"found more than a year ago: the first day", makeDateTime(2024, 2, 1), QDate(2025, 12, 16)},
      {"after the window: the last day", makeDateTime(2028, 6, 1), QDate(2027, 12, 16)},
  };
  // The window runs one calendar year either way from today, whatever the item's date. The start
  // is the item's own day, pulled to the nearest edge when it falls outside: 1 February 2024
  // becomes 16 December 2025.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DateChoice choice = dateChoice(c.date, now);
    EXPECT_EQ(choice.first, QDate(2025, 12, 16));
    EXPECT_EQ(choice.last, QDate(2027, 12, 16));
    EXPECT_EQ(choice.start, c.start);
  }
  // A picked day is stored as midnight of that same date, and dateText reads the stored fields
  // back unconverted. At 23:59 a shift to a zone ahead of UTC would show the 15th.
  EXPECT_EQ(app::dayAsUtc(QDate(2026, 3, 14)), makeDateTime(2026, 3, 14));
  EXPECT_EQ(dateText(makeDateTime(2026, 3, 14, 23, 59)), "14-03-2026");
  EXPECT_EQ(dateText(std::nullopt), "—");
}

TEST(ChangeHistoryRules, SubtitleReadsTheStoredFieldsAndWho) {
  ChangeLogEntry entry;
  entry.userName = "Anna de Vries";
  // The 59 seconds must be cut off, not rounded up to 09:06.
  entry.createdAt = makeDateTime(2026, 3, 4, 9, 5, 59);
  EXPECT_EQ(app::changeLogSubtitle(entry), "04-03-2026 09:05 · Anna de Vries");
  // The last minute of the year: any conversion to a later zone would show another day, month and
  // year.
  entry.createdAt = makeDateTime(2026, 12, 31, 23, 59);
  EXPECT_EQ(app::changeLogSubtitle(entry), "31-12-2026 23:59 · Anna de Vries");
}

}  // namespace
}  // namespace dzr::voorwerpen
