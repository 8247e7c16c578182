// The Voorwerpen page on screen against the server stand-in, as a screen reader and the keyboard
// meet it: the cards' lines and the steps each status offers, every control named; the claim
// dialog typed and confirmed from a card; Escape closing the pick-up dialog; the edit dialog's
// date picker opening at its window's edge for an item found long ago; the history sheet with
// its rows or its empty text, and no sheet for a failed fetch. Any QML warning fails the test.
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "date_picker_rules.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "server_peer.hpp"
#include "voorwerpen/voorwerpen_page_model.hpp"

namespace dzr::voorwerpen {
namespace {

using app::test::findItem;
using app::test::Node;
using app::test::readTree;
using app::test::ServerPeer;
using app::test::waitUntil;

LostFoundItem found(std::int64_t id, const std::string& description, LostFoundStatus status) {
  LostFoundItem i;
  i.id = id;
  i.locationId = 1;
  i.date = makeDateTime(2026, 12, 15, 14, 37);
  i.employeeName = "Receptie";
  i.itemDescription = description;
  i.status = status;
  return i;
}

class VoorwerpenOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    // Only the most derived SetUp is called by googletest, so the base has to be run from here.
    PageOnScreen::SetUp();
    paraplu = found(1, "Zwarte paraplu", LostFoundStatus::open);
    paraplu.zaal = "Zaal 5";
    paraplu.mNumber = "M-24017";
    lader = found(2, "Oplader laptop (USB-C)", LostFoundStatus::claimed);
    lader.claimedByName = "J. de Vries";
    lader.claimedByContact = "06-12345678";
    lader.pickupNote = "komt vrijdag na 17u langs";
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer("/lostFound/forLocation", std::vector<LostFoundItem>{paraplu, lader});
  }

  /// The page in a window, once its cards are laid out.
  std::unique_ptr<QObject> page() {
    // A null root means the page could not be shown. It is passed on so that the caller's ASSERT
    // ends the test. Otherwise the wait is for the second card, because the list arrives after the
    // window does.
    auto root = showPage("VoorwerpenPage", model, 1000);
    if (!root) return root;
    EXPECT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("itemCard_2")); }));
    return root;
  }

  // Buttons have the same object name in each card, so the card is found first and the search
  // continues inside it. A missing card gives null.
  QQuickItem* inCard(const std::unique_ptr<QObject>& root, int id, const char* name) {
    QQuickItem* card = findItem(root.get(), QStringLiteral("itemCard_%1").arg(id));
    return card ? findItem(card, QString::fromLatin1(name)) : nullptr;
  }

  LostFoundItem paraplu;
  LostFoundItem lader;
  // Null until page() has run, which passes it to showPage() to be filled in.
  VoorwerpenPageModel* model = nullptr;
};

TEST_F(VoorwerpenOnScreen, CardsReadTheirLinesOfferTheirStepsAndNameEveryControl) {
  const auto root = page();
  ASSERT_TRUE(root);
  EXPECT_TRUE(inCard(root, 1, "claimButton")->isVisible());
  EXPECT_TRUE(inCard(root, 1, "pickUpButton")->isVisible());
  // The claim button of a claimed item still exists and is only hidden, so it is tested for
  // visibility and not for absence.
  EXPECT_FALSE(inCard(root, 2, "claimButton")->isVisible());
  EXPECT_TRUE(inCard(root, 2, "pickUpButton")->isVisible());

  const auto nodes = readTree(root.get());
  // Comparing with an empty list, rather than checking a count, makes a failure print the
  // offending controls.
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  // These are whole composed lines. The first card joins date, room, finder and number with dots,
  // and the second puts the contact in brackets after the claimer's name.
  for (const char* text :
       {"Zwarte paraplu", "Open", "15-12-2026 · Zaal 5 · gevonden door Receptie · M-24017",
        "Geclaimd", "Geclaimd door J. de Vries (06-12345678)",
        "Ophalen: komt vrijdag na 17u langs"}) {
    const Node* node = find(nodes, text);
    ASSERT_TRUE(node) << text;
    EXPECT_EQ(node->role, QAccessible::StaticText) << text;
  }
  // The menu button includes the item's description in its name, so that a screen reader can tell
  // one card's menu from another's.
  for (const char* button : {"Voorwerp registreren", "Markeer geclaimd", "Markeer opgehaald",
                             "Meer voor Zwarte paraplu"}) {
    EXPECT_TRUE(find(nodes, button, QAccessible::Button)) << button;
  }
  EXPECT_TRUE(find(nodes, "Toon opgehaald", QAccessible::CheckBox));
  // One location: no chips.
  EXPECT_FALSE(find(nodes, "Zeist"));
}

// Offline the page stays readable, registering waits, and the banner says why.
TEST_F(VoorwerpenOnScreen, OfflineRegisteringWaitsAndTheBannerSaysWhy) {
  const auto root = page();
  ASSERT_TRUE(root);
  QQuickItem* add = findItem(root.get(), QStringLiteral("addItemButton"));
  ASSERT_TRUE(add);
  EXPECT_TRUE(add->isEnabled());

  peer.stop();
  // The page learns that the server is gone from a failing request, and this reload provides one.
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return model->offline(); }, 10000));
  QQuickItem* why = findItem(root.get(), QStringLiteral("readOnlyText"));
  ASSERT_TRUE(why);
  EXPECT_TRUE(why->isVisible());
  EXPECT_EQ(why->property("text").toString(),
            QStringLiteral("Offline: wijzigen kan weer zodra de verbinding terug is."));
  EXPECT_FALSE(add->isEnabled());
  QQuickItem* card = findItem(root.get(), QStringLiteral("itemCard_1"));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->property("editable").toBool()) << "an item's texts wait too";
  EXPECT_TRUE(findItem(root.get(), QStringLiteral("itemCard_1"))) << "the cards stay";
  // Being offline must not be presented as a lost sign-in.
  EXPECT_FALSE(findItem(root.get(), QStringLiteral("signInAgainButton"))->isVisible());

  peer.resume();
  // No second reload is asked for: the model has to notice by itself that the server is back.
  ASSERT_TRUE(waitUntil([&] { return !model->offline(); }, 10000));
  EXPECT_TRUE(add->isEnabled());
  EXPECT_TRUE(card->property("editable").toBool());
  EXPECT_FALSE(why->isVisible());
}

TEST_F(VoorwerpenOnScreen, ClaimDialogFromACardIsTypedAndConfirmed) {
  const auto root = page();
  ASSERT_TRUE(root);
  doAction(inCard(root, 1, "claimButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = object(root, "claimDialog");
  // A Qt Quick popup reports opened only once its opening transition has finished, and visible
  // turns false only after the closing one. Waiting for these keeps input from arriving halfway.
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  for (const char* field : {"Naam", "Contact (optioneel)", "Ophalen (optioneel)"}) {
    EXPECT_TRUE(find(nodes, field, QAccessible::EditableText)) << field;
  }
  QQuickItem* confirm = item(root, "claimConfirm");
  EXPECT_FALSE(confirm->isEnabled()) << "no name yet";

  // The name field has the focus on opening.
  type(root, "Jan");
  ASSERT_TRUE(confirm->isEnabled());
  // Tab must lead from the name to the contact field. The request checked below proves it, because
  // "0612" arrives as the contact.
  key(root, Qt::Key_Tab);
  type(root, "0612");
  LostFoundItem claimed = paraplu;
  claimed.status = LostFoundStatus::claimed;
  claimed.claimedByName = "Jan";
  claimed.claimedByContact = "0612";
  peer.answer("/lostFound/claim", claimed);
  doAction(confirm, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  // The dialog closing does not yet mean that the card has changed, so the card is waited for
  // separately.
  ASSERT_TRUE(waitUntil([&] { return !inCard(root, 1, "claimButton")->isVisible(); }));
  // The claim is the last request only because no reload follows it. The untouched pick-up field
  // goes as null.
  const auto& sent = peer.requests().back();
  EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
            (QJsonObject{{"itemId", 1},
                         {"claimedByName", "Jan"},
                         {"claimedByContact", "0612"},
                         {"pickupNote", QJsonValue::Null},
                         {"expected", "open"}}));
}

TEST_F(VoorwerpenOnScreen, EscapeClosesThePickupDialogWithoutACall) {
  const auto root = page();
  ASSERT_TRUE(root);
  doAction(inCard(root, 2, "pickUpButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = object(root, "pickupDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_TRUE(find(readTree(root.get()), "Naam medewerker", QAccessible::EditableText));
  // A name is typed first, so there is something that could be sent by mistake when the dialog
  // closes.
  type(root, "Sanne");
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  EXPECT_EQ(peer.calls("/lostFound/pickup"), 0);
}

TEST_F(VoorwerpenOnScreen, DatePickerOfAnItemFoundLongAgoOpensAtTheWindowsFirstDay) {
  // The answer holds copies of the items, so the changed one has to be set again, and before
  // page() loads the list.
  paraplu.date = makeDateTime(2023, 4, 2);
  peer.answer("/lostFound/forLocation", std::vector<LostFoundItem>{paraplu, lader});
  const auto root = page();
  ASSERT_TRUE(root);
  // QML functions with untyped parameters take their arguments as QVariant, so the id has to be
  // wrapped.
  QMetaObject::invokeMethod(item(root, "page"), "editItem", Q_ARG(QVariant, 1));
  QObject* dialog = object(root, "newItemDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_EQ(dialog->property("title").toString(), "Voorwerp bewerken");
  // The dialog shows the real date, although the picker cannot reach it.
  EXPECT_EQ(item(root, "itemDate")->property("text").toString(), "Datum: 02-04-2023");

  QObject* picker = object(root, "itemDatePicker");
  doAction(item(root, "changeDate"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return picker->property("opened").toBool(); }));
  // The page uses the real clock, so the window's first day is worked out from today and not
  // written as a fixed date.
  const QDate first = QDate::currentDate().addDays(-365);
  EXPECT_EQ(item(root, "datePickerHeadline")->property("text").toString(),
            controls::longDayText(first));
  // The picker is already at the window's first month, so there is no earlier one to go to.
  EXPECT_FALSE(item(root, "previousMonth")->isEnabled());
  const auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, controls::longDayText(first) + ", gekozen", QAccessible::Button));

  // The next day, chosen with the keyboard's press, then OK.
  const QDate next = first.addDays(1);
  QQuickItem* nextDay = nullptr;
  // If the first day ends its month, as 31 January does, the next day is on the following month's
  // page and that page has to be opened first.
  if (next.month() != first.month())
    doAction(item(root, "nextMonth"), QAccessibleActionInterface::pressAction());
  // Day buttons are named after their ISO date, such as day_2026-02-01. The search is repeated
  // because the month just opened may not have its buttons yet, and the condition stores the one
  // it finds.
  ASSERT_TRUE(waitUntil([&] {
    return (nextDay = findItem(root.get(), "day_" + controls::isoText(next))) != nullptr;
  }));
  doAction(nextDay, QAccessibleActionInterface::pressAction());
  doAction(item(root, "datePickerOk"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
  EXPECT_EQ(item(root, "itemDate")->property("text").toString(),
            "Datum: " + next.toString(QStringLiteral("dd-MM-yyyy")));
  // Closing the picker must not take the dialog beneath it along, since the new date has not been
  // saved yet.
  EXPECT_TRUE(dialog->property("opened").toBool()) << "the edit dialog stays open";
}

TEST_F(VoorwerpenOnScreen, HistorySheetShowsItsRowsOrItsEmptyTextAndNothingOnFailure) {
  const auto root = page();
  ASSERT_TRUE(root);
  // The sheet is made when it opens: each showing has a new one.
  QObject* sheet = nullptr;
  // Each call looks the sheet up again and stores it, so the checks after a wait use the sheet now
  // showing and not the previous one.
  const auto opened = [&] {
    sheet = root->findChild<QObject*>(QStringLiteral("historySheet"));
    return sheet && sheet->property("opened").toBool();
  };

  peer.answer("/changeLog/forEntity", std::vector<ChangeLogEntry>{});
  model->showHistory(2);
  ASSERT_TRUE(waitUntil(opened));
  auto nodes = readTree(root.get());
  EXPECT_TRUE(find(nodes, "Historie — Oplader laptop (USB-C)"));
  EXPECT_TRUE(find(nodes, "Nog geen wijzigingen.", QAccessible::StaticText));
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));

  std::vector<ChangeLogEntry> entries;
  // Thirty rows are more than fit, so the list must stop growing at 400 and scroll instead.
  for (int i = 0; i < 30; ++i) {
    entries.push_back({.id = i + 1,
                       .locationId = 1,
                       .entityType = "lost_found_item",
                       .entityId = 1,
                       .userName = "Anna de Vries",
                       .summary = "Wijziging " + std::to_string(i + 1),
                       .createdAt = makeDateTime(2026, 12, 15, 9, 5)});
  }
  peer.answer("/changeLog/forEntity", entries);
  model->showHistory(1);
  ASSERT_TRUE(waitUntil(opened));
  nodes = readTree(root.get());
  EXPECT_TRUE(find(nodes, "Historie — Zwarte paraplu"));
  EXPECT_TRUE(find(nodes, "Wijziging 1", QAccessible::StaticText));
  EXPECT_TRUE(find(nodes, "15-12-2026 09:05 · Anna de Vries", QAccessible::StaticText));
  EXPECT_FALSE(find(nodes, "Nog geen wijzigingen."));
  QQuickItem* list = item(root, "historyList");
  EXPECT_EQ(list->height(), 400) << "a long history scrolls";
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));

  peer.fail("/changeLog/forEntity", 500);
  model->showHistory(1);
  // Three calls: the empty history, the long one and this failing one. The pause that follows lets
  // the failure be handled, so that a sheet opened by mistake would have time to appear.
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/changeLog/forEntity") == 3; }));
  waitUntil([] { return false; }, 300);
  EXPECT_FALSE(sheet->property("visible").toBool());
}

}  // namespace
}  // namespace dzr::voorwerpen
