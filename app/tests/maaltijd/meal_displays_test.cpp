// The meal displays other screens share: the quarter bars and doorzitters as the lists their
// cards draw, and the cards drawing them, readable by a screen reader and taking no room when
// empty.
#include <algorithm>
#include <functional>

#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "list_rows.hpp"
#include "maaltijd/meal_displays.hpp"
#include "theme.hpp"

namespace dzr::maaltijd {
namespace {

using app::test::rowOf;

// All times lie on one fixed date with zero seconds, so the quarters differ by hour and minute
// alone and a label such as 12:15 can be checked without the real clock.
DateTime at(unsigned hour, unsigned minute) {
  return makeDateTime(2025, 3, 14, hour, minute, 0);
}

// The totals are fields of their own and have to be kept in step with the slots by hand: 30 + 0 +
// 8 = 38 done and 10 + 0 + 4 = 14 expected. The middle slot is empty on purpose, to cover a
// quarter in which nothing is drawn.
const LunchQuarterOverview kOverview{
    .slots = {{.time = at(12, 0), .doneCount = 30, .expectedCount = 10},
              {.time = at(12, 15), .doneCount = 0, .expectedCount = 0},
              {.time = at(12, 30), .doneCount = 8, .expectedCount = 4}},
    .totalDone = 38,
    .totalExpected = 14};

const MultiDayBooking kThirdOfFour{.mNumber = "M100",
                                   .zaal = "Zaal 4",
                                   .monitorText = "Cursus Leiderschap",
                                   .organizationName = "Gemeente Leiden",
                                   .dayIndex = 3,
                                   .totalDays = 4};

// The busiest quarter sets the scale. Its total of 40 fills 57 + 19 = 76, which is 1.9 per lunch,
// so the 12:30 quarter gets 8 × 1.9 = 15.2 and 4 × 1.9 = 7.6. Changing one slot of kOverview can
// therefore change the expected heights of the others.
TEST(QuarterBarsModel, ScalesEveryBarToTheLargestTotal) {
  QuarterBarsModel value;
  value.show(kOverview);
  EXPECT_TRUE(value.shown());
  EXPECT_EQ(value.doneTotal(), 38);
  // The number after "van" is done plus expected, 38 + 14 = 52, and not the expected count alone.
  EXPECT_EQ(value.ofText(), " van 52 binnen");
  ASSERT_EQ(value.bars().rowCount(), 3);

  struct Expected {
    const char* time;
    int total;
    double doneHeight, expectedHeight;
    bool doneInside, expectedInside;
  };
  // A count is written inside its part only where the part is high enough: 15.2 still holds its
  // number, while 7.6 and an empty part do not.
  const Expected expected[] = {{"12:00", 40, 57, 19, true, true},
                               {"12:15", 0, 0, 0, false, false},
                               {"12:30", 12, 15.2, 7.6, true, false}};
  for (int i = 0; i < 3; ++i) {
    const QVariantMap bar = rowOf(value.bars(), i);
    const Expected& e = expected[i];
    EXPECT_EQ(bar["timeText"].toString(), e.time);
    EXPECT_EQ(bar["total"].toInt(), e.total) << e.time;
    EXPECT_EQ(bar["done"].toInt() + bar["expected"].toInt(), e.total) << e.time;
    // The heights come from a division and values such as 15.2 have no exact binary form, so they
    // are compared within a tolerance.
    EXPECT_NEAR(bar["doneHeight"].toDouble(), e.doneHeight, 1e-9) << e.time;
    EXPECT_NEAR(bar["expectedHeight"].toDouble(), e.expectedHeight, 1e-9) << e.time;
    EXPECT_NEAR(bar["height"].toDouble(), e.doneHeight + e.expectedHeight, 1e-9) << e.time;
    EXPECT_EQ(bar["doneCountInside"].toBool(), e.doneInside) << e.time;
    EXPECT_EQ(bar["expectedCountInside"].toBool(), e.expectedInside) << e.time;
  }
}

TEST(QuarterBarsModel, NothingShownWithoutSlots) {
  // Two kinds of nothing are tried: no overview at all, and an overview that is there but has no
  // slots.
  for (const auto& overview :
       {std::optional<LunchQuarterOverview>(), std::optional(LunchQuarterOverview{})}) {
    QuarterBarsModel value;
    // Filling the model first makes the second show() prove that old bars are cleared; a fresh
    // model would be empty anyway.
    value.show(kOverview);
    value.show(overview);
    EXPECT_FALSE(value.shown());
    EXPECT_EQ(value.bars().rowCount(), 0);
  }
}

// With dayIndex 3 of 4, days 1 and 2 lie behind, day 3 is today and day 4 is still to come. The
// index counts from 1, while the marks are read from position 0.
TEST(DoorzittersModel, ThirdDayOfFour) {
  DoorzittersModel doorzitters;
  doorzitters.show({kThirdOfFour});
  ASSERT_EQ(doorzitters.rows().rowCount(), 1);
  const QVariantMap row = rowOf(doorzitters.rows(), 0);
  EXPECT_EQ(row["monitorText"].toString(), "Cursus Leiderschap");
  EXPECT_EQ(row["subtitle"].toString(), "Zaal 4 · Gemeente Leiden");
  EXPECT_EQ(row["badgeText"].toString(), "dag 3 van 4");
  const QVariantList marks = row["marks"].toList();
  ASSERT_EQ(marks.size(), 4);
  const char* states[] = {"past", "past", "today", "toCome"};
  // This concerns the line leading up to a mark. The first day has none before it, the lines into
  // days 2 and 3 start from a day already past, and the line into day 4 starts from today, so it
  // is not past yet.
  const bool linesPast[] = {false, true, true, false};
  for (int i = 0; i < 4; ++i) {
    const QVariantMap mark = marks[i].toMap();
    EXPECT_EQ(mark["day"].toInt(), i + 1);
    EXPECT_EQ(mark["state"].toString(), states[i]) << i + 1;
    EXPECT_EQ(mark["lineBeforePast"].toBool(), linesPast[i]) << i + 1;
  }
  doorzitters.show({});
  EXPECT_EQ(doorzitters.rows().rowCount(), 0);
}

using MealDisplaysWindowTest = app::test::WindowTest;

// The whole check runs once for each theme, with new models and a new window, so neither pass
// leans on what the other left behind.
TEST_F(MealDisplaysWindowTest, CardsDrawTheirValuesReadablyAndTakeNoRoomWhenEmpty) {
  auto& theme = theme::Theme::instance();
  for (const auto mode : {theme::ThemeMode::light, theme::ThemeMode::dark}) {
    theme.setMode(mode);
    // Before the window, which they outlive.
    QuarterBarsModel overview;
    DoorzittersModel runs;
    const auto root = window(R"(
      Column {
        width: 500
        QuarterBarsCard { objectName: "bars"; width: parent.width }
        DoorzittersCard { objectName: "doorzitters"; width: parent.width }
      })");
    ASSERT_TRUE(root);
    QQuickItem* bars = item(root, "bars");
    QQuickItem* doorzitters = item(root, "doorzitters");
    // No model is bound to the cards yet, and this already has to count as empty.
    for (QQuickItem* card : {bars, doorzitters}) {
      EXPECT_FALSE(card->isVisible());
      EXPECT_EQ(card->height(), 0);
    }

    overview.show(kOverview);
    runs.show({kThirdOfFour});
    // The cards receive a pointer to the model, not a copy, which is why the later runs.show({})
    // reaches the card without setting the property again.
    bars->setProperty("overview", QVariant::fromValue(&overview));
    doorzitters->setProperty("doorzitters", QVariant::fromValue(&runs));
    // The bars stand in a 92 high area above their times, once laid out.
    EXPECT_TRUE(app::test::waitUntil([&] { return bars->height() > 92; }));
    EXPECT_TRUE(bars->isVisible());
    EXPECT_TRUE(doorzitters->isVisible());
    EXPECT_GT(doorzitters->height(), 0);

    // The parts drawn are the rule's heights; an empty part is not drawn.
    std::vector<qreal> drawn;
    // The lambda calls itself to reach parts nested at any depth, which needs a named
    // std::function. It follows childItems(), the visual tree, rather than the QObject children.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* parent) {
      for (QQuickItem* child : parent->childItems()) {
        // QML adds a generated suffix to the class name of a type, so only the start of the name
        // is compared.
        if (QString::fromLatin1(child->metaObject()->className()).startsWith("QuarterBarPart") &&
            child->isVisible()) {
          drawn.push_back(child->height());
        }
        collect(child);
      }
    };
    collect(bars);
    // Sorting makes the check independent of the order in which the parts are found. Three bars
    // have six parts; the two of the empty 12:15 quarter are hidden, which leaves four.
    std::sort(drawn.begin(), drawn.end());
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_NEAR(drawn[0], 7.6, 1e-6);
    EXPECT_NEAR(drawn[1], 15.2, 1e-6);
    EXPECT_NEAR(drawn[2], 19, 1e-6);
    EXPECT_NEAR(drawn[3], 57, 1e-6);

    const auto nodes = app::test::readTree(root.get());
    EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
    // The 12:15 quarter draws no parts, yet its text must still be there for a screen reader.
    for (const char* text :
         {"Lunch per kwartier — 38 van 52 binnen", "live",
          "12:00: 30 geweest, 10 nog te verwachten", "12:15: 0 geweest, 0 nog te verwachten",
          "12:30: 8 geweest, 4 nog te verwachten", "nog te verwachten", "Doorzitters",
          "Cursus Leiderschap, Zaal 4 · Gemeente Leiden, dag 3 van 4", "dag 3 van 4", "vandaag",
          "nog te komen"}) {
      EXPECT_TRUE(app::test::find(nodes, QString::fromUtf8(text), QAccessible::StaticText)) << text;
    }

    // Emptied again (the day's last doorzitter gone): no room taken.
    runs.show({});
    EXPECT_FALSE(doorzitters->isVisible());
    EXPECT_EQ(doorzitters->height(), 0);
  }
  // The theme is one shared instance, so the mode set in the loop would otherwise carry over into
  // later tests.
  theme.setMode(theme::ThemeMode::system);
}

TEST_F(MealDisplaysWindowTest, ABusyDayShowsItsFirstRunsAndAButtonForTheRest) {
  DoorzittersModel runs;
  std::vector<MultiDayBooking> bookings;
  for (int i = 1; i <= 6; ++i) {
    bookings.push_back({.zaal = "Zaal " + std::to_string(i),
                        .monitorText = "Cursus " + std::to_string(i),
                        .dayIndex = 1,
                        .totalDays = 2});
  }
  runs.show(bookings);
  const auto root = window(R"(DoorzittersCard { objectName: "doorzitters"; width: 500 })");
  ASSERT_TRUE(root);
  item(root, "doorzitters")->setProperty("doorzitters", QVariant::fromValue(&runs));
  // The tree is read anew on every call, so the same lambda serves before and after unfolding. A
  // row's name reads like "Cursus 1, Zaal 1, dag 1 van 2"; the part before the first comma
  // identifies the run.
  const auto shown = [&] {
    QStringList names;
    for (const auto& node : app::test::readTree(root.get())) {
      if (node.name.startsWith("Cursus ")) names << node.name.section(',', 0, 0);
    }
    return names;
  };
  EXPECT_EQ(shown(), (QStringList{"Cursus 1", "Cursus 2", "Cursus 3", "Cursus 4"}));
  QQuickItem* more = item(root, "doorzittersMore");
  ASSERT_TRUE(more);
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(more->property("text").toString(), "Alle 6 doorzitters tonen");

  // The button is pressed through its accessible action, so this also proves that a screen reader
  // user can unfold the list.
  doAction(more, QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(app::test::waitUntil([&] { return shown().size() == 6; }));
  EXPECT_EQ(more->property("text").toString(), "Minder tonen");
  // A reload down to five runs keeps them all: nothing left to fold.
  bookings.pop_back();
  runs.show(bookings);
  EXPECT_TRUE(app::test::waitUntil([&] { return shown().size() == 5; }));
  // Five is one more than the four rows of the folded list, and even so the button has to go.
  EXPECT_FALSE(more->isVisible());
}

}  // namespace
}  // namespace dzr::maaltijd
