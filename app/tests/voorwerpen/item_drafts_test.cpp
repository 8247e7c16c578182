// The Voorwerpen dialogs' drafts: started empty or from the item, telling the dialog when its
// confirm button and problem text change, the edit dialog's date picked inside its window, and
// what each draft hands to the page.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "voorwerpen/item_drafts.hpp"

namespace dzr::voorwerpen {
namespace {

// The drafts are driven directly through their setters, without a dialog or a server. Setting a
// text may change canSave() and problem(), which validityChanged reports, and result() gives the
// cleaned values to send. This fixed moment is passed in as the current time, so the expected date
// window stays the same whenever the tests run.
const DateTime kNow = makeDateTime(2026, 12, 16, 10, 30);

TEST(NewItemDraft, NewOneStartsEmptyAndSavesOnceBothRequiredFieldsAreFilled) {
  NewItemDraft draft(kNow);
  EXPECT_FALSE(draft.editing());
  EXPECT_EQ(draft.title(), "Nieuw voorwerp");
  EXPECT_EQ(draft.confirmText(), "Toevoegen");
  EXPECT_EQ(draft.date(), std::nullopt);
  EXPECT_FALSE(draft.canSave());
  EXPECT_EQ(draft.problem(), "");

  // The spies are never cleared, so the expected counts below are running totals since this point.
  QSignalSpy validity(&draft, &DraftBase::validityChanged);
  QSignalSpy fields(&draft, &NewItemDraft::fieldsChanged);
  draft.setItemDescription("Zwarte paraplu");
  EXPECT_EQ(validity.size(), 0);  // still not savable, still no message
  draft.setEmployeeName("Receptie");
  EXPECT_EQ(validity.size(), 1);
  EXPECT_TRUE(draft.canSave());
  // 201 characters is one more than the limit. The draft stops being savable and gains a message
  // at once, but that counts as a single validity change.
  draft.setZaal(QString(201, u'z'));
  EXPECT_EQ(validity.size(), 2);
  EXPECT_FALSE(draft.canSave());
  EXPECT_EQ(draft.problem(), "Zaal is te lang (maximaal 200 tekens).");
  draft.setZaal("Zaal 5 ");
  EXPECT_EQ(validity.size(), 3);
  draft.setZaal("Zaal 5 ");  // the same text again: nothing
  // The four changes are the description, the employee name, the overlong room and the corrected
  // room.
  EXPECT_EQ(fields.size(), 4);

  const ItemResult r = draft.result();
  EXPECT_EQ(r.itemDescription, "Zwarte paraplu");
  // The space typed after "Zaal 5" is gone from the result, and notes that were never filled in
  // are absent rather than an empty text.
  EXPECT_EQ(r.zaal, "Zaal 5");
  EXPECT_EQ(r.notes, std::nullopt);
}

TEST(NewItemDraft, EditStartsFromTheItemAndPicksADayInsideTheWindow) {
  LostFoundItem item;
  item.id = 42;
  item.date = makeDateTime(2026, 12, 1, 14, 37);
  item.employeeName = "Zaalzet";
  item.itemDescription = "Oplader laptop (USB-C)";
  item.zaal = "Zaal 2";
  item.notes = "Lag onder de tafel.";
  NewItemDraft draft(item, kNow);
  EXPECT_TRUE(draft.editing());
  EXPECT_EQ(draft.itemId(), 42);
  EXPECT_EQ(draft.title(), "Voorwerp bewerken");
  EXPECT_EQ(draft.confirmText(), "Opslaan");
  EXPECT_EQ(draft.itemDescription(), "Oplader laptop (USB-C)");
  EXPECT_EQ(draft.zaal(), "Zaal 2");
  // A value the item lacks shows as an empty field.
  EXPECT_EQ(draft.mNumber(), "");
  EXPECT_EQ(draft.notes(), "Lag onder de tafel.");
  EXPECT_TRUE(draft.canSave());
  EXPECT_EQ(draft.dateText(), "01-12-2026");
  // The picker works with ISO dates, the visible text with day-month-year. The window reaches one
  // year either side of kNow.
  EXPECT_EQ(draft.pickerStart(), "2026-12-01");
  EXPECT_EQ(draft.pickerFirst(), "2025-12-16");
  EXPECT_EQ(draft.pickerLast(), "2027-12-16");

  QSignalSpy dateChanged(&draft, &NewItemDraft::dateChanged);
  draft.setPickedDate("2025-12-15");  // a day before the window: ignored
  draft.setPickedDate("not a date");
  EXPECT_EQ(dateChanged.size(), 0);
  draft.setPickedDate("2026-11-30");
  EXPECT_EQ(dateChanged.size(), 1);
  // Picking a day replaces the whole moment, so the item's original 14:37 is gone.
  EXPECT_EQ(draft.date(), makeDateTime(2026, 11, 30)) << "midnight UTC of the picked day";
  EXPECT_EQ(draft.dateText(), "30-11-2026");

  // An item found more than a year ago: the picker opens at the window's first day.
  item.date = makeDateTime(2024, 1, 10);
  EXPECT_EQ(NewItemDraft(item, kNow).pickerStart(), "2025-12-16");
  // Only the picker's starting day is moved into the window; the item's own date stays as it was.
  EXPECT_EQ(NewItemDraft(item, kNow).dateText(), "10-01-2024");
}

TEST(ClaimDraft, NameDecidesAndBlankOptionalTextsAreAbsent) {
  ClaimDraft draft(9);
  QSignalSpy validity(&draft, &DraftBase::validityChanged);
  EXPECT_FALSE(draft.canSave());
  // A blank contact neither makes the draft savable nor raises a message.
  draft.setContact("  ");
  draft.setPickupNote("komt vrijdag na 17u langs\nbelt vooraf");
  EXPECT_EQ(validity.size(), 0);
  draft.setName(" Jan Jansen ");
  EXPECT_EQ(validity.size(), 1);
  ASSERT_TRUE(draft.canSave());
  const ClaimResult r = draft.result();
  EXPECT_EQ(draft.itemId(), 9);
  EXPECT_EQ(r.name, "Jan Jansen");
  EXPECT_EQ(r.contact, std::nullopt);
  // The line break inside the note survives.
  EXPECT_EQ(r.pickupNote, "komt vrijdag na 17u langs\nbelt vooraf");
}

TEST(PickupDraft, ConfirmsBlankButSendsOnlyATrimmedName) {
  PickupDraft draft(3);
  // Unlike the other two drafts, this one needs no name. A blank name gives no result, which is
  // how the page can tell that there is nothing to send.
  EXPECT_TRUE(draft.canSave());
  EXPECT_EQ(draft.result(), std::nullopt);
  QSignalSpy validity(&draft, &DraftBase::validityChanged);
  draft.setName(QString(201, u'n'));
  EXPECT_EQ(validity.size(), 1);
  EXPECT_FALSE(draft.canSave());
  EXPECT_EQ(draft.problem(), "Naam medewerker is te lang (maximaal 200 tekens).");
  draft.setName("  Sanne ");
  EXPECT_TRUE(draft.canSave());
  EXPECT_EQ(draft.result(), "Sanne");
}

}  // namespace
}  // namespace dzr::voorwerpen
