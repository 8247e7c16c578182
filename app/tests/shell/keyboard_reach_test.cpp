// Every row by keyboard: on each list screen with 60 rows, Tab from the list's first control
// reaches the last row's controls and Shift+Tab goes back to the first row, and at every step
// the focused control lies inside the list's view. Also the rail on a short window, the reload
// keys, and what a screen reader reads of sheets, dialogs and the covered frame.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "server_peer.hpp"
#include "shell/app_shell_model.hpp"

namespace dzr::app::test {
namespace {

constexpr int kRows = 60;

DateTime today(unsigned hour) {
  return todayAsUtc() + std::chrono::hours{hour};
}

/// A day of kRows bookings, each in a room of its own, each with lunch.
std::vector<BookingOverview> bookings() {
  std::vector<BookingOverview> out;
  for (int i = 1; i <= kRows; ++i) {
    BookingOverview b;
    b.booking = {.id = i,
                 .mNumber = "M-" + std::to_string(i),
                 .locationId = 1,
                 .zaal = "Zaal " + std::to_string(100 + i),
                 .startTime = today(0),
                 .endTime = today(23) + std::chrono::minutes{59},
                 .monitorText = "Bijeenkomst " + std::to_string(i),
                 .attendeeCount = 12};
    b.receptionStatus.bookingId = i;
    b.roomTaskStatus.bookingId = i;
    b.roomTaskStatus.cleaningStatus = TaskStatus::todo;
    out.push_back(b);
  }
  return out;
}

bool inside(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p; p = p->parentItem()) {
    if (p == ancestor) return true;
  }
  return false;
}

class KeyboardReachTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    const auto day = bookings();
    peer.answer("/booking/forLocationAndDay", day);
    peer.answer("/booking/search", day);
    peer.answer("/booking/forLocationAndRange", day);
    std::vector<BoxAgendaEntryOverview> boxes;
    std::vector<LostFoundItem> items;
    std::vector<Location> locations;
    DailyReportSectionView section{.section = {.id = 1, .dailyReportId = 9},
                                   .definitionTitle = "Receptie"};
    for (int i = 1; i <= kRows; ++i) {
      BoxAgendaEntryOverview box;
      box.entry = {i, todayAsUtc(), 1, "M-" + std::to_string(i), "Organisatie " + std::to_string(i),
                   1, false};
      boxes.push_back(box);
      LostFoundItem item;
      item.id = i;
      item.locationId = 1;
      item.date = todayAsUtc();
      item.employeeName = "Anna";
      item.itemDescription = "Voorwerp " + std::to_string(i);
      items.push_back(item);
      locations.push_back(Location{.id = i, .name = "Locatie " + std::to_string(100 + i)});
      section.points.push_back({.id = 100 + i,
                                .dailyReportSectionId = 1,
                                .text = "Punt " + std::to_string(i),
                                .sortOrder = i});
    }
    peer.answer("/boxAgenda/search", boxes);
    peer.answer("/boxAgenda/forLocation", boxes);
    peer.answer("/lostFound/forLocation", items);
    peer.answer("/location/listAll", locations);
    peer.answer("/dailyReport/forLocationAndDay",
                DailyReportOverview{.report = {.id = 9, .locationId = 1, .date = todayAsUtc()},
                                    .sections = {section}});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
    globals.setCurrentAccess(MyAccess{.superadmin = true});
  }

  std::unique_ptr<QObject> shellWindow(int width, int height = 700) {
    auto root = window(R"(AppShell { objectName: "shell"; anchors.fill: parent })", width);
    if (root) {
      qobject_cast<QQuickWindow*>(root.get())->resize(width, height);
      EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    }
    return root;
  }

  shell::AppShellModel* shellModel(const std::unique_ptr<QObject>& root) {
    return item(root, "shell")->property("model").value<shell::AppShellModel*>();
  }

  ServerPeer peer;
  AppGlobals globals;
};

/// Where the focus is, as a failure message.
std::string where(const QQuickItem* focused) {
  if (!focused) return "nothing";
  return std::string(focused->metaObject()->className()) + " " +
         focused->objectName().toStdString();
}

TEST_F(KeyboardReachTest, TabAndShiftTabReachEveryRowOfEveryListInView) {
  const struct {
    int page;
    const char* list;
  } screens[] = {
      {2, "roomList"},   {1, "bookingList"},  {4, "boxList"},      {5, "itemList"},
      {6, "reportList"}, {7, "planningList"}, {8, "bookingsList"}, {9, "locationList"},
  };
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  // Every room, not only those that need action now (the page is made when first shown).
  ASSERT_TRUE(globals.switchTab(2));
  QQuickItem* zalen = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (zalen = findItem(root.get(), "ZalenPage")) != nullptr; }));
  zalen->property("model").value<QObject*>()->setProperty("actionNeededOnly", false);
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.list);
    ASSERT_TRUE(globals.switchTab(screen.page));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      list = findItem(root.get(), QString::fromLatin1(screen.list));
      return list && list->isVisible() && list->property("count").toInt() >= kRows;
    })) << (list ? list->property("count").toInt() : -1);
    // The header's cards are laid out once the data are in.
    QTest::qWait(50);
    const int count = list->property("count").toInt();
    const auto* content = list->property("contentItem").value<QQuickItem*>();
    const auto row = [&](int index) {
      QQuickItem* found = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, found),
                                Q_ARG(int, index));
      return found;
    };
    // The list's first control, as a Tab from the control before it reaches it.
    QQuickItem* first = list->nextItemInFocusChain(true);
    ASSERT_TRUE(first && inside(first, content)) << where(first);
    first->forceActiveFocus(Qt::TabFocusReason);

    // One step: the focus stays in the list and in its view.
    const auto rowOf = [&](QQuickItem* item) {
      for (int r = 0; r < count; ++r) {
        if (QQuickItem* built = row(r); built && inside(item, built)) return r;
      }
      return -1;
    };
    const auto step = [&](Qt::Key key) {
      QQuickItem* previous = focused(root);
      const int before = rowOf(previous);
      QTest::keyClick(qobject_cast<QWindow*>(root.get()), key);
      QQuickItem* focusedItem = focused(root);
      if (!focusedItem || !inside(focusedItem, content)) {
        ADD_FAILURE() << "the focus left the list after row " << before << " for "
                      << where(focusedItem) << " from " << where(previous);
        return static_cast<QQuickItem*>(nullptr);
      }
      // In view once the rows built on the way are laid out, as the next frame shows them.
      QRectF box;
      EXPECT_TRUE(waitUntil(
          [&] {
            box = focusedItem->mapRectToItem(
                list, QRectF(0, 0, focusedItem->width(), focusedItem->height()));
            return box.top() >= -0.5 && box.bottom() <= list->height() + 0.5;
          },
          1000))
          << where(focusedItem) << " in row " << rowOf(focusedItem) << " at " << box.top() << " to "
          << box.bottom() << " of " << list->height();
      return focusedItem;
    };
    bool reachedLast = false;
    for (int i = 0; i < count * 12 && !reachedLast; ++i) {
      QQuickItem* now = step(Qt::Key_Tab);
      if (!now) break;
      QQuickItem* last = row(count - 1);
      reachedLast = last && inside(now, last);
    }
    EXPECT_TRUE(reachedLast);
    bool reachedFirst = false;
    for (int i = 0; i < count * 12 && reachedLast && !reachedFirst; ++i) {
      QQuickItem* now = step(Qt::Key_Backtab);
      if (!now) break;
      QQuickItem* top = row(0);
      reachedFirst = top && inside(now, top);
    }
    EXPECT_TRUE(reachedFirst);
  }
}

}  // namespace
}  // namespace dzr::app::test

namespace dzr::app::test {
namespace {

// A window of 480 high: Tab walks the rail to its last destination, which scrolls into view.
TEST_F(KeyboardReachTest, RailScrollsToTheFocusedDestinationOnAShortWindow) {
  const auto root = shellWindow(1280, 480);
  ASSERT_TRUE(root);
  QQuickItem* rail = item(root, "railScroller");
  ASSERT_TRUE(waitUntil([&] { return rail->height() == 480; }));
  EXPECT_TRUE(rail->property("interactive").toBool());
  std::set<QString> reached;
  for (int i = 0; i < 20 && !reached.count("Locatie"); ++i) {
    key(root, Qt::Key_Tab);
    QQuickItem* now = focused(root);
    if (!now || !inside(now, rail)) continue;
    reached.insert(QAccessible::queryAccessibleInterface(now)->text(QAccessible::Name));
    const QRectF box = now->mapRectToItem(rail, QRectF(0, 0, now->width(), now->height()));
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), rail->height());
  }
  EXPECT_TRUE(reached.count("Boekingen"));
  EXPECT_TRUE(reached.count("Locatie"));
}

// F5 and Ctrl+R load the shown page again, with its spinner, as "Opnieuw proberen" does.
TEST_F(KeyboardReachTest, ReloadKeysLoadTheShownPageAgain) {
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  ASSERT_TRUE(globals.switchTab(4));
  const QByteArray path = "/boxAgenda/search";
  ASSERT_TRUE(waitUntil([&] { return peer.calls(path) >= 1; }));
  auto* model = findItem(root.get(), "DozenagendaPage")->property("model").value<QObject*>();
  ASSERT_TRUE(waitUntil([&] { return !model->property("loading").toBool(); }));
  int calls = peer.calls(path);
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_R, Qt::ControlModifier}}) {
    peer.hold(path);
    QTest::keyClick(qobject_cast<QWindow*>(root.get()), key, modifiers);
    EXPECT_TRUE(waitUntil([&] { return model->property("loading").toBool(); }));
    EXPECT_TRUE(findItem(findItem(root.get(), "DozenagendaPage"), "pageBusy")->isVisible());
    peer.release(path);
    EXPECT_TRUE(waitUntil([&] { return !model->property("loading").toBool(); }));
    EXPECT_EQ(peer.calls(path), ++calls);
  }
}

// What a screen reader reads: the "Meer" sheet by its name on the dialog itself, the user
// menu's e-mail address, and nothing of the frame under a pushed page.
TEST_F(KeyboardReachTest, SheetsMenuHeaderAndCoveredFrameReadAsTheyShow) {
  const auto root = shellWindow(600);
  ASSERT_TRUE(root);
  QObject* sheet = object(root, "moreSheet");
  QMetaObject::invokeMethod(sheet, "open");
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  const auto sheetNodes = readTree(root.get());
  EXPECT_TRUE(find(sheetNodes, "Meer", QAccessible::Dialog));
  QMetaObject::invokeMethod(sheet, "close");
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));

  QObject* menu = object(root, "userMenu");
  QMetaObject::invokeMethod(menu, "open");
  ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
  const auto menuNodes = readTree(root.get());
  EXPECT_TRUE(find(menuNodes, "Anna de Vries", QAccessible::MenuItem));
  EXPECT_TRUE(find(menuNodes, "anna@example.com", QAccessible::StaticText));
  QMetaObject::invokeMethod(menu, "close");
  ASSERT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));

  ASSERT_TRUE(globals.switchTab(1));  // Receptie, made when first shown
  QQuickItem* receptie = nullptr;
  ASSERT_TRUE(
      waitUntil([&] { return (receptie = findItem(root.get(), "ReceptiePage")) != nullptr; }));
  QMetaObject::invokeMethod(receptie, "importRequested");
  ASSERT_TRUE(waitUntil([&] { return find(readTree(root.get()), "Terug", QAccessible::Button); }));
  const auto covered = readTree(root.get());
  EXPECT_FALSE(find(covered, "Dashboard", QAccessible::PageTab));
  EXPECT_FALSE(find(covered, "Toon alleen openstaand"));
}

// A dialog and a sheet are named by their titles.
TEST_F(KeyboardReachTest, DialogsAndSheetsAreNamedByTheirTitles) {
  const auto root = window(R"(
    Item {
      Dialog { objectName: "dialog"; title: "Doos toevoegen" }
      BottomSheet { objectName: "sheet"; title: "Kies een week" }
    })");
  ASSERT_TRUE(root);
  for (const auto& [name, title] :
       {std::pair{"dialog", "Doos toevoegen"}, std::pair{"sheet", "Kies een week"}}) {
    SCOPED_TRACE(name);
    QObject* popup = object(root, name);
    QMetaObject::invokeMethod(popup, "open");
    ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }));
    EXPECT_TRUE(find(readTree(root.get()), title, QAccessible::Dialog));
    QMetaObject::invokeMethod(popup, "close");
    ASSERT_TRUE(waitUntil([&] { return !popup->property("visible").toBool(); }));
  }
}

}  // namespace
}  // namespace dzr::app::test

namespace dzr::app::test {
namespace {

/// The last item in the content, in the order Tab visits them: the last one, depth first, that
/// takes the focus by Tab and shows.
QQuickItem* lastControl(QQuickItem* item) {
  const auto children = item->childItems();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (QQuickItem* found = (*it)->isVisible() ? lastControl(*it) : nullptr) return found;
  }
  return item->activeFocusOnTab() && item->isVisible() && item->isEnabled() ? item : nullptr;
}

// The scrolling pages that are no list of rows (the Dashboard's links under its few action
// points, Maaltijd's day with every doorzitter shown and its week, a role's quick links and the
// personal ones): Tab from their first control reaches their last one, and the focused control
// is in view at every step.
TEST_F(KeyboardReachTest, TabReachesTheLastControlOfEveryScrollingPageInView) {
  // Two locations, so the location chips lead the pages' content.
  peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
  std::vector<QuickLink> links;
  std::vector<MultiDayBooking> doorzitters;
  std::vector<WeekDoorzitter> weekDoorzitters;
  for (int i = 1; i <= kRows; ++i) {
    links.push_back({.id = i,
                     .label = "Link " + std::to_string(i),
                     .url = "https://example.com/" + std::to_string(i),
                     .sortOrder = i,
                     .groupLabel = "Groep " + std::to_string(i % 6)});
    doorzitters.push_back({.mNumber = "M-" + std::to_string(i),
                           .locationId = 1,
                           .zaal = "Zaal " + std::to_string(100 + i),
                           .monitorText = "Training " + std::to_string(i),
                           .dayIndex = 2,
                           .totalDays = 3});
    weekDoorzitters.push_back({.mNumber = "M-" + std::to_string(i),
                               .zaal = "Zaal " + std::to_string(100 + i),
                               .monitorText = "Training " + std::to_string(i),
                               .startDate = todayAsUtc(),
                               .totalDays = 3});
  }
  // Maaltijd shows its day only when a booking has a meal.
  auto meals = bookings();
  meals[0].receptionStatus.lunchTime = today(12);
  meals[0].receptionStatus.lunchStatus = MealStatus::upcoming;
  peer.answer("/booking/forLocationAndDay", meals);
  peer.answer("/quickLink/forCurrentUser", links);
  peer.answer("/quickLink/mine", links);
  peer.answer("/role/forLocation",
              std::vector<Role>{{.id = 11, .name = "Receptie", .locationId = 1}});
  peer.answer("/quickLink/forRole", links);
  peer.answer("/booking/multiDayBookingsFor", doorzitters);
  peer.answer("/booking/multiDayBookingsForWeek", weekDoorzitters);
  const struct {
    int page;
    const char* view;
    const char* press;  // what to press first by its name, if anything
  } screens[] = {
      {0, "dashboardList", nullptr}, {3, "todayList", "Alle 60 doorzitters tonen"},
      {3, "weekList", "Week"},       {9, "quickLinksList", "Snelle links"},
      {10, "myLinksList", nullptr},
  };
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.view);
    ASSERT_TRUE(globals.switchTab(screen.page));
    if (screen.press) {
      const Node* control = nullptr;
      std::vector<Node> nodes;
      ASSERT_TRUE(waitUntil([&] {
        nodes = readTree(root.get());
        return (control = find(nodes, QString::fromUtf8(screen.press))) != nullptr;
      })) << screen.press;
      doAction(control->object, QAccessibleActionInterface::pressAction());
    }
    QQuickItem* view = nullptr;
    QQuickItem* last = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      view = findItem(root.get(), QString::fromLatin1(screen.view));
      if (!view || !view->isVisible()) return false;
      last = lastControl(view->property("contentItem").value<QQuickItem*>());
      // Laid out once the data are in.
      return last != nullptr && view->property("contentHeight").toReal() > view->height();
    }));
    QTest::qWait(50);
    auto* content = view->property("contentItem").value<QQuickItem*>();
    QQuickItem* first = view->nextItemInFocusChain(true);
    ASSERT_TRUE(first && inside(first, content)) << where(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    last = lastControl(content);
    bool reachedLast = focused(root) == last;
    for (int i = 0; i < kRows * 12 && !reachedLast; ++i) {
      QTest::keyClick(qobject_cast<QWindow*>(root.get()), Qt::Key_Tab);
      QQuickItem* now = focused(root);
      ASSERT_TRUE(now && inside(now, content)) << "the focus left for " << where(now);
      QRectF box;
      EXPECT_TRUE(waitUntil(
          [&] {
            box = now->mapRectToItem(view, QRectF(0, 0, now->width(), now->height()));
            return box.top() >= -0.5 && box.bottom() <= view->height() + 0.5;
          },
          1000))
          << where(now) << " at " << box.top() << " to " << box.bottom() << " of "
          << view->height();
      reachedLast = now == last;
    }
    EXPECT_TRUE(reachedLast) << where(last);
  }
}

// With two locations the chips head each list; a list first shows at its top, chips in view,
// however its header grew while its data came in.
TEST_F(KeyboardReachTest, EveryListFirstShowsAtItsTopWithTheLocationChips) {
  peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
  const struct {
    int page;
    const char* list;
  } screens[] = {
      {0, "dashboardList"},
      {1, "bookingList"},
      {6, "reportList"},
      {7, "planningList"},
  };
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.list);
    ASSERT_TRUE(globals.switchTab(screen.page));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      list = findItem(root.get(), QString::fromLatin1(screen.list));
      return list && list->isVisible() && list->property("count").toInt() > 0;
    }));
    QQuickItem* chip = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (chip = findItem(list, "locationChip_Zeist")) != nullptr; }));
    QTest::qWait(100);  // laid out with the data
    EXPECT_GE(chip->mapToItem(list, QPointF(0, 0)).y(), 0);
  }
}

/// The accessible description of the node's object.
QString descriptionOf(const Node& node) {
  return QAccessible::queryAccessibleInterface(node.object)->text(QAccessible::Description);
}

// A Dagverslag point opens its edit dialog by Enter and by Space; a tick item is a check box to a
// screen reader, ticked or not; the chosen chip of a room's timeline says it is chosen.
TEST_F(KeyboardReachTest, PointsOpenByKeyTickItemsAreCheckBoxesAndTheChosenChipSaysSo) {
  DailyReportSectionView section{.section = {.id = 1, .dailyReportId = 9},
                                 .definitionTitle = "Receptie"};
  for (const auto& [id, label, checked] :
       {std::tuple{1, "Kassa geteld", true}, std::tuple{2, "Post rondgebracht", false}}) {
    section.items.push_back(
        {.item = {.id = id, .dailyReportSectionId = 1, .itemDefinitionId = id, .checked = checked},
         .label = label});
  }
  section.points.push_back(
      {.id = 101, .dailyReportSectionId = 1, .text = "Lamp knippert", .sortOrder = 1});
  peer.answer("/dailyReport/forLocationAndDay",
              DailyReportOverview{.report = {.id = 9, .locationId = 1, .date = todayAsUtc()},
                                  .sections = {section}});
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  ASSERT_TRUE(globals.switchTab(6));
  QQuickItem* point = nullptr;
  ASSERT_TRUE(
      waitUntil([&] { return (point = findItem(root.get(), "pointText_101")) != nullptr; }));

  for (const auto& [name, ticked] :
       {std::pair{"Kassa geteld", true}, std::pair{"Post rondgebracht", false}}) {
    std::vector<Node> nodes;
    ASSERT_TRUE(waitUntil([&] {
      nodes = readTree(root.get());
      return find(nodes, name, QAccessible::CheckBox) != nullptr;
    })) << name
        << (find(nodes, name) ? " as " + describe(*find(nodes, name)) : " not read");
    EXPECT_EQ(bool(find(nodes, name, QAccessible::CheckBox)->state.checked), ticked) << name;
  }

  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    point->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(qobject_cast<QWindow*>(root.get()), key);
    QObject* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      dialog = root->findChild<QObject*>(QStringLiteral("pointTextDialog"));
      return dialog && dialog->property("opened").toBool();
    }));
    EXPECT_EQ(item(root, "pointTextField")->property("text").toString(), "Lamp knippert");
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  }

  // Zalen: a room with two bookings shows them as chips on its timeline, and only the chosen one
  // says it is chosen.
  auto room = bookings();
  room.resize(2);
  room[0].booking.endTime = today(12);
  room[1].booking.zaal = room[0].booking.zaal;
  room[1].booking.startTime = today(13);
  peer.answer("/booking/forLocationAndRange", room);
  ASSERT_TRUE(globals.switchTab(2));
  QQuickItem* zalen = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (zalen = findItem(root.get(), "ZalenPage")) != nullptr; }));
  zalen->property("model").value<QObject*>()->setProperty("actionNeededOnly", false);
  QQuickItem* timeline = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    timeline = findItem(root.get(), "timeline");
    return timeline && timeline->isVisible();
  }));
  int chips = 0;
  int chosen = 0;
  for (const Node& node : readTree(root.get())) {
    const auto* chip = qobject_cast<QQuickItem*>(node.object);
    if (!chip || !inside(chip, timeline)) continue;
    ++chips;
    if (descriptionOf(node) != QStringLiteral("gekozen")) continue;
    ++chosen;
    EXPECT_TRUE(chip->property("checked").toBool()) << describe(node);
  }
  EXPECT_EQ(chips, 2);
  EXPECT_EQ(chosen, 1);

  // A box to put in the room is a tick row on its card: a check box as well, not yet ticked.
  const auto nodes = readTree(root.get());
  const auto box = std::ranges::find_if(nodes, [](const Node& node) {
    return isControl(node.role) && node.name.startsWith(QStringLiteral("1 doos/dozen (M-2"));
  });
  ASSERT_NE(box, nodes.end());
  EXPECT_EQ(box->role, QAccessible::CheckBox) << describe(*box);
  EXPECT_FALSE(box->state.checked);
}

}  // namespace
}  // namespace dzr::app::test
