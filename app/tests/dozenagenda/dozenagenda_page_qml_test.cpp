// The Dozenagenda page on screen against the server stand-in, as a screen reader and the keyboard
// meet it: the rows' lines and status, every control named; the add dialog keeping one chip per
// scanned code, each with its delete cross, and never going below one box; the barcode look-up
// closing on its first code and opening the booking of the delivery found; the delete
// confirmation sending the delete only on "Verwijderen". Any QML warning fails the test.
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dozenagenda/dozenagenda_page_model.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "server_peer.hpp"

namespace dzr::dozenagenda {
namespace {

using app::test::findItem;
using app::test::Node;
using app::test::readTree;
using app::test::ServerPeer;
using app::test::waitUntil;

// Starts each test with two deliveries of today: M-1 with two barcodes, and M-2, marked as placed
// and without barcodes. Their day comes from the real date, since no clock is set here and the
// page must count them in the period it shows.
class DozenagendaOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    PageOnScreen::SetUp();
    const DateTime today = app::todayAsUtc();
    boxes.entry = {1, today, 1, "M-1", "Stichting Noord", 2, false};
    boxes.barcodes = {{11, 1, "ABC-0001"}, {12, 1, "ABC-0002"}};
    placed.entry = {2, today, 1, "M-2", "Vereniging Zuid", 1, true};
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer("/boxAgenda/search", std::vector<BoxAgendaEntryOverview>{boxes, placed});
  }

  // Shows the page and waits for the row of delivery 2, so that a tree read afterwards has the
  // list in it. Returns null when the page could not be shown, which callers must check. Answers
  // needed while the page loads have to be set before this call.
  std::unique_ptr<QObject> page() {
    auto root = showPage("DozenagendaPage", model, 1000);
    if (!root) return root;
    EXPECT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("boxRow_2")); }));
    return root;
  }

  BoxAgendaEntryOverview boxes;
  BoxAgendaEntryOverview placed;
  DozenagendaPageModel* model = nullptr;
};

TEST_F(DozenagendaOnScreen, RowsReadTheirLinesAndNameEveryControl) {
  const auto root = page();
  ASSERT_TRUE(root);
  // The tree is read at one moment; what appears later needs a new reading.
  const auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  const QString day = app::fmtFullDate(app::todayAsUtc());
  // The delivery's day is stored as midnight, hence the 00:00. The last flag of the entry decides
  // the status: false reads "Aanwezig" for M-1, true reads "Gezet" for M-2.
  for (const QString& text :
       {QStringLiteral("Stichting Noord"), day + " 00:00 · 2 doos/dozen",
        QStringLiteral("Barcode ABC-0001"), QStringLiteral("Aanwezig"), QStringLiteral("Gezet")}) {
    const Node* node = find(nodes, text);
    ASSERT_TRUE(node) << text.toStdString();
    EXPECT_EQ(node->role, QAccessible::StaticText) << text.toStdString();
  }
  for (const char* button : {"Barcode zoeken", "Doos toevoegen", "Meer voor M-1"}) {
    EXPECT_TRUE(find(nodes, button, QAccessible::Button)) << button;
  }
  EXPECT_TRUE(find(nodes, "Boeking M-1", QAccessible::Link));
  for (const char* chip : {"Deze week", "Deze maand", "Alles"}) EXPECT_TRUE(find(nodes, chip));
  EXPECT_TRUE(find(nodes, "Zoek op M-nummer, organisatie of barcode", QAccessible::EditableText));

  // Typing part of a barcode leaves its delivery.
  item(root, "boxSearch")->forceActiveFocus();
  // The keys go to whatever has the focus, so the field is focused first. The text is the second
  // barcode of M-1 in lower case, so the match must look past the first code and ignore case.
  type(root, "abc-0002");
  ASSERT_TRUE(waitUntil([&] { return !findItem(root.get(), QStringLiteral("boxRow_2")); }));
  EXPECT_TRUE(findItem(root.get(), QStringLiteral("boxRow_1")));
}

TEST_F(DozenagendaOnScreen, AddDialogKeepsOneChipPerCodeAndNeverGoesBelowOneBox) {
  BookingOverview booking;
  booking.booking.id = 5;
  booking.booking.mNumber = "M-77";
  booking.booking.monitorText = "Jaarvergadering";
  // The organisation's name differs from the booking's monitor text, so the check further down
  // shows which of the two fills the organisation field.
  booking.organization = Organization{3, "D3", "Stichting West", std::nullopt};
  peer.answer("/booking/forLocationAndDay", std::vector<BookingOverview>{booking});
  const auto root = page();
  ASSERT_TRUE(root);
  doAction(item(root, "addBoxButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = object(root, "addBoxDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_EQ(dialog->property("title").toString(), "Doos toevoegen");
  // The bookings come from the server, so the tree is read only once the choice shows; otherwise
  // the combo box could still be missing from it.
  ASSERT_TRUE(waitUntil([&] { return item(root, "bookingChoice")->isVisible(); }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Boeking", QAccessible::ComboBox));
  // A new draft starts at one box, the least allowed, and with both texts empty, so neither fewer
  // boxes nor saving is offered yet.
  EXPECT_FALSE(item(root, "fewerBoxes")->isEnabled());
  EXPECT_FALSE(item(root, "addBoxSave")->isEnabled());

  // The booking fills both fields.
  auto* draft = dialog->property("draft").value<BoxDraft*>();
  ASSERT_TRUE(draft);
  // The server gave one booking and it is chosen with 1, so position 0 is not a booking.
  draft->chooseBooking(1);
  EXPECT_EQ(item(root, "boxMNumberField")->property("text").toString(), "M-77");
  EXPECT_EQ(item(root, "boxOrganizationField")->property("text").toString(), "Stichting West");
  EXPECT_TRUE(item(root, "addBoxSave")->isEnabled());

  doAction(item(root, "moreBoxes"), QAccessibleActionInterface::pressAction());
  EXPECT_EQ(item(root, "boxCount")->property("text").toString(), "2");
  EXPECT_TRUE(item(root, "fewerBoxes")->isEnabled());

  // The same code scanned twice: one chip; its cross takes it out.
  QQuickItem* field = findItem(item(root, "boxBarcodeField"), QStringLiteral("barcodeInput"));
  ASSERT_TRUE(field);
  field->forceActiveFocus();
  // Each scan ends with Return, and the field is not focused again in between. It must therefore
  // keep the focus and empty itself, or the next code would be typed behind the last. The padded
  // second scan equals the first once trimmed, so three scans leave two chips.
  for (const char* scan : {"ABC-9", " ABC-9 ", "XYZ-1"}) {
    type(root, QString::fromLatin1(scan));
    key(root, Qt::Key_Return);
  }
  ASSERT_TRUE(waitUntil([&] { return draft->barcodes().size() == 2; }));
  EXPECT_EQ(draft->barcodes(), (QStringList{"ABC-9", "XYZ-1"}));
  // A code the server would refuse is not added, and the dialog says why.
  type(root, QString(kBarcodeChars + 1, u'7'));
  // The typed code is one character over kBarcodeChars: 101 sevens against the 100 named in the
  // message.
  key(root, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return item(root, "barcodeProblem")->isVisible(); }));
  EXPECT_EQ(item(root, "barcodeProblem")->property("text").toString(),
            "Barcode is te lang (maximaal 100 tekens).");
  EXPECT_EQ(draft->barcodes().size(), 2);
  // The chips were made after the first reading, so their crosses are only in a new one.
  nodes = readTree(root.get());
  const Node* cross = find(nodes, "Barcode ABC-9 verwijderen", QAccessible::Button);
  ASSERT_TRUE(cross);
  doAction(cross->object, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return draft->barcodes() == QStringList{"XYZ-1"}; }));

  // Saved with the booking's texts, the count and the codes left.
  BoxAgendaEntryOverview created;
  created.entry = {9, draft->day(), 1, "M-77", "Stichting West", 2, false};
  created.barcodes = {{90, 9, "XYZ-1"}};
  peer.answer("/boxAgenda/create", created);
  doAction(item(root, "addBoxSave"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  // The canned search answer still holds deliveries 1 and 2 only, so row 9 must come from the
  // answer to the create.
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("boxRow_9")); }));
  // This takes the last request for the create, so a request sent after it would be read here
  // instead.
  const QJsonObject sent = QJsonDocument::fromJson(peer.requests().back().body).object();
  EXPECT_EQ(sent["mNumber"].toString(), "M-77");
  EXPECT_EQ(sent["organizationName"].toString(), "Stichting West");
  EXPECT_EQ(sent["boxCount"].toInt(), 2);
  // ABC-9 was taken out by its cross before saving, so one code is left to send.
  EXPECT_EQ(sent["barcodes"].toArray(), (QJsonArray{"XYZ-1"}));
}

TEST_F(DozenagendaOnScreen, LookUpClosesOnTheFirstCodeAndOpensTheBooking) {
  BookingOverview booking;
  booking.booking.id = 5;
  booking.booking.mNumber = "M-1";
  booking.booking.monitorText = "Jaarvergadering";
  booking.booking.zaal = "Zaal 2";
  booking.booking.startTime = makeDateTime(2026, 12, 16, 9, 0);
  booking.booking.endTime = makeDateTime(2026, 12, 16, 17, 0);
  booking.booking.attendeeCount = 40;
  // The two answers form a chain: the code gives delivery M-1, and its M-number is then used to
  // ask for the booking.
  peer.answer("/boxAgenda/findByBarcode", boxes);
  peer.answer("/booking/findByMNumber", booking);
  const auto root = page();
  ASSERT_TRUE(root);
  doAction(find(readTree(root.get()), "Barcode zoeken", QAccessible::Button)->object,
           QAccessibleActionInterface::pressAction());
  QObject* lookup = object(root, "barcodeLookupDialog");  // made on open
  ASSERT_TRUE(waitUntil([&] { return lookup->property("opened").toBool(); }));
  EXPECT_TRUE(find(readTree(root.get()), "Barcode scannen of typen", QAccessible::EditableText));
  // The field has the focus at once.
  type(root, " ABC-0001 ");
  key(root, Qt::Key_Return);
  // No button is pressed: the Return after the code is enough to close the dialog.
  ASSERT_TRUE(waitUntil([&] { return !lookup->property("visible").toBool(); }));
  QObject* bookingDialog = nullptr;
  // The booking dialog opens only after both answers are in, so the search for it is repeated
  // until it exists and is open.
  ASSERT_TRUE(waitUntil([&] {
    bookingDialog = root->findChild<QObject*>(QStringLiteral("boxBookingDialog"));
    return bookingDialog && bookingDialog->property("opened").toBool();
  }));
  EXPECT_EQ(bookingDialog->property("title").toString(), "Jaarvergadering");
  const auto nodes = readTree(root.get());
  // The period line holds a dash outside ASCII, so the texts are converted as UTF-8.
  for (const char* line :
       {"M-nummer: M-1", "Zaal: Zaal 2", "16-12-2026 09:00–16-12-2026 17:00", "Aantal: 40"}) {
    EXPECT_TRUE(find(nodes, QString::fromUtf8(line))) << line;
  }
  // Gives the body of the first request whose path starts with the given one. Without such a
  // request it gives an empty object, so the comparison fails with an empty text.
  const auto asked = [&](const QByteArray& path) {
    for (const auto& r : peer.requests()) {
      if (r.path.startsWith(path)) return QJsonDocument::fromJson(r.body).object();
    }
    return QJsonObject();
  };
  EXPECT_EQ(asked("/boxAgenda/findByBarcode")["code"].toString(), "ABC-0001");
  EXPECT_EQ(asked("/booking/findByMNumber")["mNumber"].toString(), "M-1");
  doAction(item(root, "boxBookingClose"), QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(waitUntil([&] { return !bookingDialog->property("visible").toBool(); }));
}

TEST_F(DozenagendaOnScreen, DeleteIsSentOnlyOnConfirmation) {
  const auto root = page();
  ASSERT_TRUE(root);
  // A QML function with untyped parameters takes them as QVariant, so the id has to be passed as
  // one for the call to be found.
  QMetaObject::invokeMethod(item(root, "page"), "deleteBox", Q_ARG(QVariant, 1));
  QObject* dialog = object(root, "deleteBoxDialog");  // made on open
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_EQ(dialog->property("title").toString(), "Doos verwijderen?");
  EXPECT_TRUE(find(readTree(root.get()), "M-1 · Stichting Noord, 2 doos/dozen wordt verwijderd.",
                   QAccessible::StaticText));
  key(root, Qt::Key_Escape);
  // The dialog must be fully closed before the calls are counted, so that the zero covers
  // everything the Escape set off.
  ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  EXPECT_EQ(peer.calls("/boxAgenda/delete"), 0);

  peer.answerNothing("/boxAgenda/delete");
  QMetaObject::invokeMethod(item(root, "page"), "deleteBox", Q_ARG(QVariant, 1));
  // Looked up again, because the dialog is made on opening and the earlier pointer need not be the
  // one now shown.
  dialog = object(root, "deleteBoxDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  doAction(item(root, "deleteBoxConfirm"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return !findItem(root.get(), QStringLiteral("boxRow_1")); }));
  // One call over both openings: the cancelled one added nothing and the confirmation sent a
  // single delete.
  EXPECT_EQ(peer.calls("/boxAgenda/delete"), 1);
  EXPECT_TRUE(findItem(root.get(), QStringLiteral("boxRow_2")));
}

}  // namespace
}  // namespace dzr::dozenagenda
