// The Logboek tab and who added a point, on screen against the server stand-in: a point's line
// under its text; the tab only for holders of the right; the rows, the chips and the search as
// a user presses and types them, the empty texts, the keyboard reaching chips and rows, every
// control named; scrolling to the end asks for the next page. Any QML warning fails the test.

#include <QQuickItem>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"

namespace dzr::dagverslag {
namespace {

using app::test::findItem;
using app::test::waitUntil;

const QByteArray kOverview = "/dailyReport/forLocationAndDay";
const QByteArray kLog = "/changeLog/forLocationAndDay";

// A moment today, counted from midnight and shown as the same wall clock: at(9, 12) appears as
// "09:12".
DateTime at(int hour, int minute) {
  return app::todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

// Point 21 has a mark of who added it and point 22 has none, so one report covers both the line
// and its absence.
DailyReportOverview report() {
  DailyReportOverview o;
  o.report = {.id = 9, .locationId = 1, .date = app::todayAsUtc()};
  DailyReportSectionView receptie{.section = {.id = 1, .dailyReportId = 9},
                                  .definitionTitle = "Receptie"};
  receptie.points = {{.id = 21,
                      .dailyReportSectionId = 1,
                      .text = "Lamp kapot",
                      .added = ChangeMark{"Anna de Vries", at(9, 12)}},
                     {.id = 22, .dailyReportSectionId = 1, .text = "Koffie op"}};
  o.sections = {receptie};
  return o;
}

// The type and field together decide under which chip an entry falls; nullopt stands for an entry
// that names no field.
ChangeLogEntry entry(std::int64_t id, std::string type, std::optional<std::string> field,
                     std::string user, std::string summary, DateTime when) {
  ChangeLogEntry e{.id = id,
                   .locationId = 1,
                   .entityType = std::move(type),
                   .entityId = 5,
                   .userName = std::move(user),
                   .summary = std::move(summary),
                   .createdAt = when};
  e.field = std::move(field);
  return e;
}

// Newest first, with descending ids. The three entries fall under three different chips: keyStatus
// under Receptie, setupStatus under Zalen, and the box entry under Dozen. Three is also less than
// a full page, so the day counts as complete and scrolling asks for nothing more.
const std::vector<ChangeLogEntry> kDay = {
    entry(13, "booking", "keyStatus", "Anna de Vries", "M-2041 Sleutel: Nog niet → Uitgegeven",
          at(16, 5)),
    entry(12, "booking", "setupStatus", "Piet Bakker", "M-2041 Zetten: Bezig → Klaar", at(10, 40)),
    entry(11, "box_agenda_entry", std::nullopt, "Bram Jansen", "Doos bezorgd", at(8, 2)),
};

class LogboekOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    peer.answer(kOverview, report());
    peer.answer(kLog, kDay);
    // Location 1 gets the right that offers the log. A test for a user without it replaces this
    // access before opening the page.
    globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"dagverslag"}}}});
  }

  // Waits for the report's rows, not for those of the log; a test that needs log rows waits for
  // them itself.
  std::unique_ptr<QObject> pageWindow() {
    auto root = showPage("DagverslagPage", model, 900, 900);
    if (root) {
      EXPECT_TRUE(model && waitUntil([&] { return model->rows().count() > 0; }));
    }
    return root;
  }

  // Waits until the item is both there and visible, and returns null with a recorded failure on a
  // timeout. Items expected to be hidden are looked up with findItem instead.
  QQuickItem* shown(QObject* root, const QString& name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(waitUntil([&] {
      found = findItem(root, name);
      return found && found->isVisible();
    })) << name.toStdString();
    return found;
  }

  /// The names of the log rows on screen, top to bottom.
  QStringList rowNames(QObject* root) {
    QStringList names;
    // Goes by the model's order and keeps the rows that have a visible item. A list view creates
    // items only around the part in view, so with a long log this returns fewer names than the
    // model has rows.
    for (const LogRow& row : model->logRows().records()) {
      if (auto* item = findItem(root, QStringLiteral("logRow_%1").arg(row.id));
          item && item->isVisible()) {
        names << item->property("objectName").toString();
      }
    }
    return names;
  }

  DagverslagPageModel* model = nullptr;
};

TEST_F(LogboekOnScreen, APointSaysWhoAddedIt) {
  const auto root = pageWindow();
  ASSERT_TRUE(root);
  EXPECT_EQ(shown(root.get(), "pointAdded_21")->property("text").toString(),
            "Anna de Vries · 09:12");
  // The line exists for a point without a mark but stays hidden, hence the check for null before
  // the one for visibility.
  auto* none = findItem(root.get(), "pointAdded_22");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->isVisible());
  const auto nodes = app::test::readTree(root.get());
  // The accessible name adds "Toegevoegd door", which the text on screen leaves out.
  EXPECT_TRUE(app::test::find(nodes, "Toegevoegd door Anna de Vries · 09:12"));
}

TEST_F(LogboekOnScreen, TheTabListsTheDayAndFiltersByChipAndSearch) {
  const auto root = pageWindow();
  ASSERT_TRUE(root);
  auto* tab = shown(root.get(), "logboekTab");
  ASSERT_TRUE(tab);
  // Both lists exist from the start; the tab decides which of them is visible.
  EXPECT_FALSE(findItem(root.get(), "logboekList")->isVisible());
  // Pressed through the accessibility interface, so this also proves the tab can be used that way.
  doAction(tab, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(shown(root.get(), "logboekList"));
  EXPECT_FALSE(findItem(root.get(), "reportList")->isVisible());
  ASSERT_TRUE(waitUntil([&] { return rowNames(root.get()).size() == 3; }));

  auto nodes = app::test::readTree(root.get());
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // controls that lack a name.
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  // A row is read out as one sentence made of time, name and summary; 16:05 comes from at(16, 5)
  // in the sample day.
  const auto* row = app::test::find(
      nodes, "16:05, Anna de Vries: M-2041 Sleutel: Nog niet → Uitgegeven", QAccessible::ListItem);
  ASSERT_TRUE(row);
  for (const char* kind :
       {"Receptie", "Zalen", "Keuken", "Dozen", "Voorwerpen", "Verslag", "Beheer"}) {
    EXPECT_TRUE(app::test::find(nodes, QStringLiteral("Filter ") + kind)) << kind;
  }
  EXPECT_TRUE(app::test::find(nodes, "Zoek op naam, M-nummer of tekst"));

  // Two chips chosen: the rows of either kind.
  doAction(shown(root.get(), "logKind_Zalen"), QAccessibleActionInterface::pressAction());
  doAction(shown(root.get(), "logKind_Dozen"), QAccessibleActionInterface::pressAction());
  // Entry 13 falls under Receptie, which is not chosen, so 12 and 11 remain in their old order.
  ASSERT_TRUE(waitUntil([&] {
    return rowNames(root.get()) == QStringList({"logRow_12", "logRow_11"});
  }));
  EXPECT_TRUE(shown(root.get(), "logKind_Zalen")->property("checked").toBool());

  // Typed into the search: within the chosen kinds, whatever the case.
  auto* search = shown(root.get(), "logSearch");
  // Typed keys go to whatever has focus, so the field needs it first.
  search->forceActiveFocus();
  type(root, "bram");
  EXPECT_EQ(model->logSearch(), "bram");
  // Entry 11 is by Bram Jansen: the lower-case "bram" finds it, and its kind, Dozen, is still
  // chosen.
  ASSERT_TRUE(waitUntil([&] { return rowNames(root.get()) == QStringList({"logRow_11"}); }));
  // These keys are added to what is there, making "bramxyz", which matches no entry.
  type(root, "xyz");
  EXPECT_EQ(shown(root.get(), "logEmpty")->property("text").toString(),
            "Geen regels voor dit filter");
  key(root, Qt::Key_Escape);  // empties the field
  // Pressing a chosen chip again releases it. With no chip chosen and the search empty, all three
  // rows return.
  doAction(shown(root.get(), "logKind_Zalen"), QAccessibleActionInterface::pressAction());
  doAction(shown(root.get(), "logKind_Dozen"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return rowNames(root.get()).size() == 3; }));
  // Still the one call from opening the page: chips and search work on the entries already loaded.
  EXPECT_EQ(peer.calls(kLog), 1);

  // Tab from the search field reaches the rows, Shift+Tab the chips.
  search->forceActiveFocus();
  // Sent through QTest directly because of the Shift modifier. Going back from the search field
  // lands on Beheer, the last of the chips.
  QTest::keyClick(qobject_cast<QWindow*>(root.get()), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(focused(root));
  EXPECT_EQ(focused(root)->objectName(), "logKind_Beheer");
  search->forceActiveFocus();
  // Forward from the search field comes the newest row, and the next Tab moves one row down.
  key(root, Qt::Key_Tab);
  ASSERT_TRUE(focused(root));
  EXPECT_EQ(focused(root)->objectName(), "logRow_13");
  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root)->objectName(), "logRow_12");

  // A day without entries.
  peer.answer(kLog, std::vector<ChangeLogEntry>{});
  // The empty answer is set first, since changing the day fetches that day's log at once.
  model->dayBar().previousDay();
  // The text is checked along with visibility, because the same item also shows the message for a
  // filter without matches.
  ASSERT_TRUE(waitUntil([&] {
    auto* empty = findItem(root.get(), "logEmpty");
    return empty && empty->isVisible() &&
           empty->property("text").toString() == "Nog niets gebeurd op deze dag";
  }));
}

TEST_F(LogboekOnScreen, WithoutTheRightThereIsNoTab) {
  // Set before the page opens, so the log is not asked for even once, as the last check confirms.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"receptie"}}}});
  const auto root = pageWindow();
  ASSERT_TRUE(root);
  auto* tabs = findItem(root.get(), "dagverslagTabs");
  ASSERT_TRUE(tabs);
  // The whole tab bar is hidden, not just the Logboek tab, and the report's list stays in view.
  EXPECT_FALSE(tabs->isVisible());
  EXPECT_TRUE(findItem(root.get(), "reportList")->isVisible());
  EXPECT_EQ(peer.calls(kLog), 0);
}

TEST_F(LogboekOnScreen, ScrollingToTheEndLoadsTheNextPage) {
  std::vector<ChangeLogEntry> full;
  // Ids 900 down to 401 make 500 entries, exactly a full page, so the log cannot yet be taken as
  // complete.
  for (std::int64_t id = 900; id > 400; --id) {
    full.push_back(entry(id, "booking", "keyStatus", "Anna", "Sleutel", at(9, 0)));
  }
  peer.answer(kLog, full);
  const auto root = pageWindow();
  ASSERT_TRUE(root);
  doAction(shown(root.get(), "logboekTab"), QAccessibleActionInterface::pressAction());
  auto* list = shown(root.get(), "logboekList");
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 500; }));
  EXPECT_EQ(peer.calls(kLog), 1);  // a screen of rows is far from the end

  // The older page must be ready before the scroll asks for it. Its single entry makes it a short
  // page, which ends the day.
  peer.answer(kLog, std::vector<ChangeLogEntry>{
                        entry(400, "daily_report", "point", "Piet", "Punt", at(8, 0))});
  // Jumps to the end of the list, which is what triggers the request for older entries.
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kLog) == 2; }));
  // The oldest entry held is 401, and the next page is asked for as everything before it.
  EXPECT_EQ(peer.sent(kLog).back().value("beforeId").toInteger(), 401);
  // The older entry is added to the 500 already there instead of replacing them.
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 501; }));
  EXPECT_TRUE(model->logComplete());
}

}  // namespace
}  // namespace dzr::dagverslag
