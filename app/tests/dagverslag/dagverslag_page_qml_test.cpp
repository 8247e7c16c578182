// The Dagverslag page on screen against the server stand-in: the warnings and the section cards;
// a text item's field keeps what was typed, in its own item, when answers come back and when a
// reload lists the items in another order; a closed report turns every row read-only; a report
// without sections says where they are made. Any QML warning fails the test.

#include <functional>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::dagverslag {
namespace {

using app::test::findItem;
using app::test::waitUntil;

// Request path of the day's report: the tests set its answer under this key, and the fold test
// counts its calls by it.
const QByteArray kOverview = "/dailyReport/forLocationAndDay";

// An open report for today, built anew on each call, so a test can change its copy without
// touching another's. Item 11 starts with an empty text, which lets the typing test compare the
// field with exactly what it typed.
DailyReportOverview report() {
  DailyReportOverview o;
  o.report = {.id = 9, .locationId = 1, .date = app::todayAsUtc()};
  DailyReportSectionView receptie{.section = {.id = 1, .dailyReportId = 9},
                                  .definitionTitle = "Receptie"};
  // The order matters: the two text items come first, so the reload test can swap them by
  // exchanging items[0] and items[1].
  receptie.items = {{.item = {.id = 11, .dailyReportSectionId = 1, .text = ""},
                     .label = "Sleutels",
                     .kind = ReportSectionItemKind::textField},
                    {.item = {.id = 12, .dailyReportSectionId = 1, .text = "Rustig"},
                     .label = "Bijzonderheden",
                     .kind = ReportSectionItemKind::textField},
                    {.item = {.id = 13, .dailyReportSectionId = 1, .checked = true},
                     .label = "Kassa geteld",
                     .kind = ReportSectionItemKind::checkbox}};
  receptie.points = {{.id = 21, .dailyReportSectionId = 1, .text = "Lamp kapot"}};
  o.sections = {receptie};
  o.incompleteTaskLines = {"Serre: schoonmaak"};
  return o;
}

class DagverslagOnScreen : public app::test::PageOnScreen {
 protected:
  // The base class sets up first, then the answers are put in place before a page exists, so the
  // first load finds them. A test that needs another report calls peer.answer again before it
  // opens its window.
  void SetUp() override {
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    peer.answer(kOverview, report());
    // One open point on the previous report is enough to make the warning show.
    peer.answer("/dailyReport/openItemsFromPreviousReport", std::int64_t{1});
  }

  // Returns once the report's rows are in the model, so tests can look for row items straight
  // away. A report without sections yields no rows and would fail this wait; the test for that
  // case builds its window itself.
  std::unique_ptr<QObject> pageWindow() {
    auto window = showPage("DagverslagPage", model, 900, 1000);
    if (window) {
      EXPECT_TRUE(model && waitUntil([&] { return model->rows().count() > 0; }));
    }
    return window;
  }

  // Waits until the item exists, since row items appear some time after the window does. It says
  // nothing about visibility, which callers check themselves. On a timeout it records a failure
  // and returns null. For an item that must be absent, use findItem.
  QQuickItem* item(QObject* root, const QString& name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (found = findItem(root, name)) != nullptr; }))
        << name.toStdString();
    return found;
  }

  /// Types into a field as a user does: focus, then keystrokes.
  static void type(QQuickItem* field, const QString& text) {
    // The key clicks go to the window, which passes them to the item with active focus, so focus
    // has to come first. Characters outside Latin-1 cannot be typed this way, as toLatin1 turns
    // them into 0.
    field->forceActiveFocus();
    for (const QChar c : text) QTest::keyClick(field->window(), c.toLatin1());
  }

  // Filled in by showPage; stays null in a test that creates its window without pageWindow().
  DagverslagPageModel* model = nullptr;
};

TEST_F(DagverslagOnScreen, TheTypedTextStaysInItsOwnItemThroughAnswersAndReloads) {
  // The server answers with what it stored before: the field must not follow it.
  peer.answer("/dailyReport/setItemText",
              DailyReportSectionItem{.id = 11, .dailyReportSectionId = 1, .text = "3"});
  const auto window = pageWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(item(window.get(), "previousPointsWarning")->property("visible"), true);
  EXPECT_TRUE(item(window.get(), "incompleteTasks")->isVisible());
  auto* sleutels = item(window.get(), "itemText_11");
  EXPECT_EQ(item(window.get(), "itemText_12")->property("text").toString(), "Rustig");

  type(sleutels, "3 uit");
  // The check waits for the saves to finish, so that the stored "3" has come back before the field
  // is compared.
  ASSERT_TRUE(waitUntil([&] { return globals.textSaves().idle(); }));
  EXPECT_EQ(sleutels->property("text").toString(), "3 uit");

  // A reload that swaps the two text items: each field shows its own item's text.
  DailyReportOverview swapped = report();
  // This report still carries an empty text for item 11, so "3 uit" after the reload can only come
  // from what was typed.
  std::swap(swapped.sections[0].items[0], swapped.sections[0].items[1]);
  peer.answer(kOverview, swapped);
  // A change at location 1, the one on the page, makes it fetch the report again. The swapped
  // answer must be set before this.
  peer.pushChange(1);
  // Row 0 is the section's heading and row 1 its first item: 11 before the reload, 12 after it.
  // This is how the test knows the new order has arrived.
  ASSERT_TRUE(waitUntil([&] { return model->rows().records()[1].id == 12; }));
  // The field is looked up again on each try, because the earlier pointer need not be the item's
  // field after the reorder.
  ASSERT_TRUE(waitUntil([&] {
    auto* field = findItem(window.get(), "itemText_11");
    return field && field->property("text").toString() == "3 uit";
  }));
  EXPECT_EQ(item(window.get(), "itemText_12")->property("text").toString(), "Rustig");
}

TEST_F(DagverslagOnScreen, AClosedReportIsReadOnly) {
  DailyReportOverview closed = report();
  closed.report.closed = true;
  // A report can close only when every section is done, so the sample is made to match that.
  closed.sections[0].section.status = ReportSectionStatus::done;
  peer.answer(kOverview, closed);
  const auto window = pageWindow();
  ASSERT_TRUE(window);
  EXPECT_FALSE(item(window.get(), "itemText_11")->isEnabled());
  EXPECT_FALSE(item(window.get(), "item_13")->isEnabled());
  EXPECT_FALSE(item(window.get(), "pointDone_21")->isEnabled());
  EXPECT_FALSE(item(window.get(), "deletePoint_21")->isVisible());
  // findItem is used directly, as item() would wait for the missing row and fail. A closed report
  // has no such row at all, while the delete button above exists but is hidden.
  EXPECT_EQ(findItem(window.get(), "addPoint_1"), nullptr);
  EXPECT_TRUE(item(window.get(), "closedText")->isVisible());
  EXPECT_TRUE(item(window.get(), "reopenReport")->isVisible());  // today's report
  EXPECT_FALSE(item(window.get(), "closeReport")->isVisible());
}

TEST_F(DagverslagOnScreen, AReportWithoutSectionsSaysWhereToMakeThem) {
  peer.answer(kOverview, DailyReportOverview{.report = {.id = 9, .locationId = 1}});
  const auto window = create(R"(
      import QtQuick
      import QtQuick.Window
      import Dazururare
      Window {
        width: 600
        height: 800
        visible: true
        DagverslagPage { anchors.fill: parent }
      })");
  ASSERT_TRUE(window);
  auto* noSections = item(window.get(), "noSections");
  // The item can exist before the report has arrived, so its visibility is waited for.
  ASSERT_TRUE(waitUntil([&] { return noSections->isVisible(); }));
  EXPECT_FALSE(item(window.get(), "closeReport")->isVisible());
  EXPECT_FALSE(item(window.get(), "closedText")->isVisible());
  // The page opens on today, and there is no going past it.
  EXPECT_FALSE(item(window.get(), "nextDay")->isEnabled());
}

TEST_F(DagverslagOnScreen, ALongOpenTasksCardFoldsAndUnfolds) {
  DailyReportOverview busy = report();
  // Six lines, because the folded card shows four: two stay hidden until the button is pressed.
  busy.incompleteTaskLines = {"Serre: schoonmaak",  "Zaal 1: zetten", "Zaal 2: zetten",
                              "Zaal 3: schoonmaak", "Zaal 4: zetten", "Zaal 5: schoonmaak"};
  peer.answer(kOverview, busy);
  const auto window = pageWindow();
  ASSERT_TRUE(window);
  auto* card = item(window.get(), "incompleteTasks");
  // A Repeater's rows are found by the visual tree.
  const std::function<void(QQuickItem*, QStringList&)> collect = [&](QQuickItem* at,
                                                                     QStringList& lines) {
    // An item without a text property gives an empty string here, so it is passed over while its
    // children are still searched.
    const QString text = at->property("text").toString();
    // mid(3) drops the bullet and its two spaces: "•  Zaal 1: zetten" becomes "Zaal 1: zetten".
    // Hidden lines are left out, so the result is what the user sees.
    if (text.startsWith(QStringLiteral("•  ")) && at->isVisible()) lines << text.mid(3);
    for (QQuickItem* child : at->childItems()) collect(child, lines);
  };
  // Walks the card anew on every call, so it can be compared before and after folding.
  const auto linesShown = [&] {
    QStringList lines;
    collect(card, lines);
    return lines;
  };
  auto* more = item(window.get(), "incompleteTasksMore");
  EXPECT_EQ(linesShown(), QStringList({"Serre: schoonmaak", "Zaal 1: zetten", "Zaal 2: zetten",
                                       "Zaal 3: schoonmaak"}));
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(more->property("text").toString(), QStringLiteral("Alle 6 openstaande taken tonen"));

  QMetaObject::invokeMethod(more, "clicked");
  EXPECT_EQ(linesShown().size(), 6);
  EXPECT_EQ(more->property("text").toString(), QStringLiteral("Minder tonen"));

  // Unfolded stays unfolded through a silent reload.
  ASSERT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
  // The wait above comes first because an event sent before the page watches its location would
  // not reach it.
  peer.pushChange(1);
  // The second call is the reload; waiting for loading to end as well means the card is checked
  // after the answer was handled.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kOverview) >= 2 && !model->loading(); }));
  EXPECT_EQ(linesShown().size(), 6);
}

}  // namespace
}  // namespace dzr::dagverslag
