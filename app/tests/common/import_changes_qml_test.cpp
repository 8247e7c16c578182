// The import banner and its sheet on Receptie against the server stand-in: the banner counts
// the unseen changes that concern the reception, the changed row carries "Gewijzigd" with its
// old room and times struck through, the sheet lists the changes per booking, and "Gezien"
// marks exactly what it listed as seen, after which banner and mark are gone. Any QML warning
// fails the test.

#include <QQuickItem>

#include <gtest/gtest.h>

#include "common/import_changes.hpp"
#include "common/local_date.hpp"
#include "dzr/protocol/values.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"

namespace dzr::app {
namespace {

using test::waitUntil;

// Puts the Receptie page on screen with one booking, number 7, and follows its changes from the
// server's answer to the banner, the row and the sheet. Items are found by object name and read
// through their properties, as the user would see them. The tests wait for an item to appear
// before they read it, because the page fills only when the answers are in. Times are built here
// as today's date plus hours and minutes, the same form the booking and the changes carry.
DateTime today(unsigned hour, unsigned minute = 0) {
  return todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

ChangeLogEntry change(std::int64_t id, std::int64_t booking, std::string field,
                      std::string summary, std::optional<std::string> before = {},
                      std::optional<std::string> after = {}) {
  ChangeLogEntry e;
  e.id = id;
  e.locationId = 1;
  e.entityType = "booking";
  e.entityId = booking;
  e.bookingId = booking;
  e.userName = "Anna de Vries";
  e.field = std::move(field);
  e.summary = std::move(summary);
  e.createdAt = today(7, 42);
  e.before = std::move(before);
  e.after = std::move(after);
  e.importRunId = 3;
  e.seen = false;
  return e;
}

class ImportChangesOnScreen : public test::PageOnScreen {
 protected:
  void SetUp() override {
    // The base fixture comes first. The day starts out empty, and then only the booking list gets
    // an answer of its own.
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    BookingOverview b;
    b.booking.id = 7;
    b.booking.mNumber = "M-7";
    b.booking.monitorText = "Teamdag";
    // The booking already has its new room and its new start of 09:30, as after an import; the old
    // values can reach the row only through the changes.
    b.booking.zaal = "Zaal 5";
    b.booking.startTime = today(9, 30);
    b.booking.endTime = today(17);
    b.receptionStatus.bookingId = 7;
    peer.answer("/booking/forLocationAndDay", std::vector<BookingOverview>{b});
  }

  // A missing item fails the test under its own name, but the null pointer still comes back, since
  // an EXPECT does not leave the function.
  static QQuickItem* item(QObject* root, const QString& name) {
    auto* found = test::findItem(root, name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }

  receptie::ReceptiePageModel* model = nullptr;
};

TEST_F(ImportChangesOnScreen, TheBannerOpensTheSheetAndGezienMarksWhatItListed) {
  // The summary is ready to read and goes into the sheet as it is. The before of a time is in
  // formatDateTime's form, and the row has to turn it into "09:00" itself.
  peer.answer("/changeLog/importChangesForLocationAndDay",
              std::vector<ChangeLogEntry>{
                  change(12, 7, "room", "Zaal 1 \u2192 Zaal 5", "Zaal 1", "Zaal 5"),
                  change(11, 7, "startTime", "Begintijd 09:00 \u2192 09:30",
                         formatDateTime(today(9)), formatDateTime(today(9, 30))),
                  // Of the kitchen: not the reception's.
                  change(10, 7, "cateringItem", "Lunch 12:00 \u2192 12:30"),
              });
  peer.answer("/changeLog/markSeen", std::int64_t{2});

  const auto window = showPage("ReceptiePage", model, 900);
  ASSERT_TRUE(window);
  QQuickItem* banner = nullptr;
  // Waits for visibility as well as existence, because the banner item is also there when it has
  // nothing to show, as the second test finds.
  ASSERT_TRUE(waitUntil([&] {
    banner = test::findItem(window.get(), "importBanner");
    return banner && banner->isVisible();
  }));
  EXPECT_EQ(item(banner, "importBannerText")->property("text").toString(),
            "2 wijzigingen uit de import van 07:42");

  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = test::findItem(window.get(), "bookingRow_7")); }));
  EXPECT_TRUE(item(row, "changedMark")->isVisible());
  std::vector<QString> old;
  // The row may hold an oldValue item for a field that did not change, so only visible ones are
  // collected. The start shows as "09:00" with a dash, the first half of a time range; the end did
  // not change and adds nothing.
  for (QQuickItem* child : row->findChildren<QQuickItem*>(QStringLiteral("oldValue"))) {
    if (child->isVisible()) old.push_back(child->property("text").toString());
  }
  EXPECT_EQ(old, (std::vector<QString>{"Zaal 1", "09:00\u2013"}));

  QMetaObject::invokeMethod(banner, "openSheet");
  auto* sheet = window->findChild<QObject*>(QStringLiteral("importChangesSheet"));
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  auto* group = item(window.get(), "importChangeGroup_7");
  ASSERT_TRUE(group);
  std::vector<QString> lines;
  // The group's direct children in their order: first the booking's monitorText as the title, then
  // a line per change, newest first. Children without a text are skipped.
  for (QQuickItem* label : group->childItems()) {
    const QString text = label->property("text").toString();
    if (!text.isEmpty()) lines.push_back(text);
  }
  EXPECT_EQ(lines, (std::vector<QString>{"Teamdag", "Zaal 1 \u2192 Zaal 5",
                                         "Begintijd 09:00 \u2192 09:30"}));

  // Raises the button's signal directly, without a mouse event. Once the sheet has closed, the
  // banner and the mark must be gone without a reload by the test.
  QMetaObject::invokeMethod(item(window.get(), "importSeenButton"), "clicked");
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
  EXPECT_FALSE(banner->isVisible());
  EXPECT_FALSE(item(row, "changedMark")->isVisible());
  ASSERT_EQ(peer.calls("/changeLog/markSeen"), 1);
  for (const auto& request : peer.requests()) {
    if (!request.path.startsWith("/changeLog/markSeen")) continue;
    const QByteArray body = request.body;
    // A plain search in the body is enough because none of the three ids is part of another. Id 10
    // was in the server's answer but not in the sheet, so it must stay unseen.
    EXPECT_TRUE(body.contains("12") && body.contains("11")) << body.toStdString();
    EXPECT_FALSE(body.contains("10")) << body.toStdString();
  }
}

TEST_F(ImportChangesOnScreen, ChangesSeenElsewhereOrOfAnotherScreenShowNoBanner) {
  ChangeLogEntry seen = change(12, 7, "room", "Zaal 1 \u2192 Zaal 5", "Zaal 1");
  seen.seen = true;
  // Each entry drops out for a different reason: the room concerns the reception but was seen, and
  // the layout is unseen but belongs to other screens.
  peer.answer("/changeLog/importChangesForLocationAndDay",
              std::vector<ChangeLogEntry>{seen, change(10, 7, "layout", "Opstelling: U-vorm")});
  const auto window = showPage("ReceptiePage", model, 900);
  ASSERT_TRUE(window);
  QQuickItem* row = nullptr;
  // The row is the sign that the page has loaded. Without this wait the two checks below could
  // pass before any answer was in.
  ASSERT_TRUE(waitUntil([&] { return (row = test::findItem(window.get(), "bookingRow_7")); }));
  EXPECT_FALSE(item(window.get(), "importBanner")->isVisible());
  EXPECT_FALSE(item(row, "changedMark")->isVisible());
}

}  // namespace
}  // namespace dzr::app
