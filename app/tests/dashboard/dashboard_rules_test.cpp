// The dashboard's rules: key figures, the action points in order with their texts and pages,
// which failed reads count as empty, and the quick links by group.
#include <gtest/gtest.h>

#include "dashboard/dashboard_rules.hpp"
#include "dzr/client/errors.hpp"

namespace dzr::dashboard {
namespace {

// Feeds the dashboard's pure rules with hand-built bookings, boxes, found items and read outcomes,
// and compares the resulting texts, pages and figures. The helpers build bookings with nothing
// open, so a line in a result comes from the status a test changed. Time is passed to the rules as
// an argument, which lets a case sit exactly on a limit or one second past it. A list with nothing
// open is not empty: it holds the single all-clear point, and several tests rely on that.
DateTime at(unsigned hour, unsigned minute, unsigned second = 0, unsigned day = 14) {
  return makeDateTime(2025, 3, day, hour, minute, second);
}

// The key is issued and no meal, cleaning or setup status is set, so this booking gives no action
// point until a test changes it.
BookingOverview booking(std::string mNumber, std::string zaal = "Zaal 1") {
  BookingOverview overview;
  overview.booking = {.mNumber = std::move(mNumber),
                      .zaal = std::move(zaal),
                      .startTime = at(14, 45),
                      .monitorText = "Jansen BV",
                      .attendeeCount = 10};
  overview.receptionStatus.keyStatus = KeyStatus::issued;
  return overview;
}

// The other sources keep their defaults, which count as successful reads without items, so they
// add no lines.
ActionInputs withBookings(std::vector<BookingOverview> bookings) {
  return {.bookings = {.items = std::move(bookings)}};
}

std::vector<QString> texts(const std::vector<ActionPoint>& points) {
  std::vector<QString> result;
  for (const auto& point : points) result.push_back(point.text);
  return result;
}

const QString kNothingOpen = QStringLiteral("Geen openstaande actiepunten.");

struct KeyCase {
  const char* name;
  // When set, this replaces the 14:45 start as the moment the 15 minutes are counted from.
  std::optional<DateTime> startOverride;
  DateTime now;
  bool line;
};

class KeyLine : public ::testing::TestWithParam<KeyCase> {};

// Started at 14:45, key not handed out: reported once now is more than 15 minutes later.
TEST_P(KeyLine, AppearsMoreThanFifteenMinutesAfterTheStart) {
  auto overview = booking("M1");
  overview.receptionStatus.keyStatus = KeyStatus::notIssued;
  overview.booking.startTimeOverride = GetParam().startOverride;
  const auto points = actionPoints(withBookings({overview}), GetParam().now);
  // Both branches check the whole list, so a late key removes the all-clear and a key in time
  // leaves it as the sole point.
  if (GetParam().line) {
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].text,
              QStringLiteral("Zaal 1 · Jansen BV — sleutel nog niet uitgegeven (M1)"));
    EXPECT_EQ(points[0].page, kReceptieIndex);
    EXPECT_FALSE(points[0].ok);
  } else {
    EXPECT_EQ(texts(points), std::vector<QString>{kNothingOpen});
  }
}

// The limit is strict: 15:00:00 is 15 minutes after 14:45 and gives no line, 15:00:01 does. With
// an override of 15:30 the limit moves to 15:45, so 15:01 is early and 15:46 is late.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyLine,
    ::testing::Values(KeyCase{"At1459", std::nullopt, at(14, 59), false},
                      KeyCase{"ExactlyFifteenMinutes", std::nullopt, at(15, 0), false},
                      KeyCase{"ASecondLater", std::nullopt, at(15, 0, 1), true},
                      KeyCase{"AMinuteLater", std::nullopt, at(15, 1), true},
                      KeyCase{"LaterOverrideMovesTheMoment", at(15, 30), at(15, 1), false},
                      KeyCase{"AfterTheOverride", at(15, 30), at(15, 46), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActionPoints, GroupsInTheirOrderWithTextsAndPages) {
  auto glasses = booking("M4", "Zaal 4");
  // A finished lunch without an interim tidy is what makes the glasses line.
  glasses.receptionStatus.lunchStatus = MealStatus::done;
  auto cleaning = booking("M2", "Zaal 2");
  cleaning.receptionStatus.keyStatus = KeyStatus::returned;
  cleaning.roomTaskStatus.cleaningStatus = TaskStatus::todo;
  // The override wins over Zaal 2 in the cleaning line, and also in the box line that finds its
  // room through M2.
  cleaning.booking.zaalOverride = "Zaal 7";
  auto key = booking("M1");
  key.receptionStatus.keyStatus = KeyStatus::notIssued;

  // Passed in the reverse of the expected order, so the result can only be right if the points are
  // grouped by sort of work and not by booking.
  ActionInputs inputs = withBookings({glasses, cleaning, key});
  // Four boxes, two lines. The first takes its room from booking M2; M9 has no booking here and
  // shows "?". The third is already placed and the fourth is for the next day, so both are left
  // out.
  inputs.boxes.items = {
      {.date = at(0, 0), .mNumber = "M2", .organizationName = "Acme", .boxCount = 3},
      {.date = at(0, 0), .mNumber = "M9", .organizationName = "Beta", .boxCount = 1},
      {.date = at(0, 0),
       .mNumber = "M2",
       .organizationName = "Placed",
       .boxCount = 2,
       .placed = true},
      {.date = at(0, 0, 0, 15), .mNumber = "M2", .organizationName = "Tomorrow", .boxCount = 5}};
  // One item has its room, number and claimed status, the other only a description: missing parts
  // must drop out of the text without leaving separators.
  inputs.lostFound.items = {{.zaal = "Zaal 3",
                             .itemDescription = "Paraplu",
                             .mNumber = "M3",
                             .status = LostFoundStatus::claimed},
                            {.itemDescription = "Sleutelbos"}};
  inputs.openPoints = 2;

  // 16:00 is well past 15:00, the last moment at which the key of the 14:45 booking is still in
  // time.
  const auto points = actionPoints(inputs, at(16, 0));
  EXPECT_EQ(texts(points),
            (std::vector<QString>{
                QStringLiteral("Zaal 1 · Jansen BV — sleutel nog niet uitgegeven (M1)"),
                QStringLiteral("Zaal 7 · Jansen BV — nog niet schoongemaakt (M2)"),
                QStringLiteral("Zaal 7 · Acme — 3 doos/dozen nog niet neergezet (M2)"),
                QStringLiteral("? · Beta — 1 doos/dozen nog niet neergezet (M9)"),
                QStringLiteral("Zaal 4 · Jansen BV — vieze glazen nog weg te halen (M4)"),
                QStringLiteral("Paraplu · Zaal 3 (M3) — geclaimd, nog op te halen"),
                QStringLiteral("Sleutelbos — openstaand voorwerp"),
                QStringLiteral("2 openstaande punten van het vorige dagverslag")}));
  // Runs parallel to the texts above: the fourth page belongs to the box without a known room,
  // which still leads to the rooms page.
  std::vector<std::optional<int>> pages;
  for (const auto& point : points) pages.push_back(point.page);
  EXPECT_EQ(pages, (std::vector<std::optional<int>>{kReceptieIndex, kZalenIndex, kZalenIndex,
                                                    kZalenIndex, kZalenIndex, kVoorwerpenIndex,
                                                    kVoorwerpenIndex, kDagverslagIndex}));
}

// The key is back and cleaning and setup are done, so a room is late only through the status a
// test sets back.
BookingOverview inRoom(std::int64_t id, std::string zaal, DateTime start, DateTime end) {
  BookingOverview overview = booking("M" + std::to_string(id), std::move(zaal));
  overview.booking.id = id;
  overview.booking.startTime = start;
  overview.booking.endTime = end;
  overview.receptionStatus.keyStatus = KeyStatus::returned;
  overview.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::done, .setupStatus = TaskStatus::done};
  return overview;
}

// The open work is recorded on the booking that leaves the room, while the start shown is that of
// the next booking in the same room. Each room therefore needs a pair of bookings here.
TEST(ActionPoints, ALateRoomLeadsTheListWithItsLateWorkAndTheStartItIsFor) {
  // Zaal 3: the 13:00 guests' room is not set up at 12:40 (due 12:30). Zaal 1: cleaning and
  // setup both late for 14:00. Zaal 2: on time. Zaal 5: only the cleaning is late.
  auto zaal3 = inRoom(1, "Zaal 3", at(9, 0), at(12, 0));
  zaal3.roomTaskStatus.setupStatus = TaskStatus::inProgress;
  // The next start in Zaal 1 is 12:30, so its setup was due at 12:00 and the cleaning before that;
  // at 12:40 both are late and share one line.
  auto zaal1 = inRoom(3, "Zaal 1", at(8, 0), at(11, 0));
  zaal1.roomTaskStatus.cleaningStatus = TaskStatus::todo;
  zaal1.roomTaskStatus.setupStatus = TaskStatus::todo;
  // Setup for 13:15 is due at 12:45, so at 12:40 it is still in time although not begun. Cleaning
  // has to leave the 30 minutes that setup takes, which puts its limit at 12:15, and it is late.
  auto zaal5 = inRoom(7, "Zaal 5", at(9, 0), at(11, 0));
  zaal5.roomTaskStatus.cleaningStatus = TaskStatus::inProgress;
  zaal5.roomTaskStatus.setupStatus = TaskStatus::todo;
  ActionInputs inputs = withBookings({
      zaal3,
      inRoom(2, "Zaal 3", at(13, 0), at(17, 0)),
      zaal1,
      inRoom(4, "Zaal 1", at(12, 30), at(17, 0)),
      inRoom(5, "Zaal 2", at(9, 0), at(12, 0)),
      inRoom(6, "Zaal 2", at(15, 0), at(17, 0)),
      zaal5,
      inRoom(8, "Zaal 5", at(13, 15), at(17, 0)),
  });
  // The location sets up 30 minutes ahead and takes 30 minutes to do it.
  inputs.location = Location{.id = 1, .name = "Zeist", .setupLeadMinutes = 30, .setupMinutes = 30};
  inputs.openPoints = 1;
  // At 12:40 the 12:30 guests of Zaal 1 should already be in; a start that has passed does not
  // remove the line.
  const auto points = actionPoints(inputs, at(12, 40));
  // The rooms come in order of room, not of input, where Zaal 3 is first. The ordinary cleaning
  // line for M3 stays beside the late-room line; Zaal 5 has none, because cleaning in progress is
  // not reported there.
  EXPECT_EQ(texts(points), (std::vector<QString>{
                               QStringLiteral("Zaal 1: schoonmaak en zetten te laat — start 12:30"),
                               QStringLiteral("Zaal 3: zetten te laat — start 13:00"),
                               QStringLiteral("Zaal 5: schoonmaak te laat — start 13:15"),
                               QStringLiteral("Zaal 1 · Jansen BV — nog niet schoongemaakt (M3)"),
                               QStringLiteral("1 openstaand punt van het vorige dagverslag")}));
  EXPECT_EQ(points[0].page, kZalenIndex);

  // Longer lead time: Zaal 2's setup (due 14:00 at 60 minutes) is late at 14:10, once done
  // no longer.
  inputs.location->setupLeadMinutes = 60;
  // Index 4 is the morning booking of Zaal 2, the one before the 15:00 start. Its setup must be
  // set back here, as it was done in the first part.
  inputs.bookings.items[4].roomTaskStatus.setupStatus = TaskStatus::todo;
  // Index 1 because the list runs by room: Zaal 2 comes right after Zaal 1, although its 15:00
  // start is the latest of the four.
  EXPECT_EQ(texts(lateRoomPoints(inputs.bookings.items, inputs.location, at(14, 10)))[1],
            QStringLiteral("Zaal 2: zetten te laat — start 15:00"));
  inputs.bookings.items[4].roomTaskStatus.setupStatus = TaskStatus::done;
  // Zaal 1, 3 and 5 remain: their work is still not done at 14:10, after their guests' start
  // times.
  EXPECT_EQ(lateRoomPoints(inputs.bookings.items, inputs.location, at(14, 10)).size(), 3u);
}

TEST(ActionPoints, OneOpenPointIsSingular) {
  // The other sources are empty, so the count of open points is the one thing that can keep the
  // all-clear away.
  ActionInputs inputs;
  inputs.openPoints = 1;
  const auto points = actionPoints(inputs, at(9, 0));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].text, QStringLiteral("1 openstaand punt van het vorige dagverslag"));
  EXPECT_EQ(points[0].page, kDagverslagIndex);
}

TEST(ActionPoints, CleaningInProgressAndTidiedGlassesAreNotOpen) {
  auto cleaning = booking("M2");
  cleaning.receptionStatus.keyStatus = KeyStatus::returned;
  // Begun is enough to close the cleaning line; only work not yet started is reported there.
  cleaning.roomTaskStatus.cleaningStatus = TaskStatus::inProgress;
  auto glasses = booking("M4");
  glasses.receptionStatus.dinnerStatus = MealStatus::done;
  // With dinner done the glasses would be reported; the interim tidy is what takes the line away.
  glasses.roomTaskStatus.interimTidyDone = true;
  const auto points = actionPoints(withBookings({cleaning, glasses}), at(16, 0));
  ASSERT_EQ(points.size(), 1u);
  // Compares the whole point: the all-clear is marked ok and carries no page to go to.
  EXPECT_EQ(points[0], (ActionPoint{.text = kNothingOpen, .ok = true}));
}

// Uncancelled, this booking would give a key line and a glasses line at 16:00. The box for M1 is
// still reported, but with "?" because a cancelled booking lends it no room.
TEST(ActionPoints, CancelledBookingsGiveNoLinesAndNameNoRoom) {
  auto cancelled = booking("M1");
  cancelled.booking.cancelled = true;
  cancelled.receptionStatus.keyStatus = KeyStatus::notIssued;
  cancelled.receptionStatus.lunchStatus = MealStatus::done;
  ActionInputs inputs = withBookings({cancelled});
  inputs.boxes.items = {
      {.date = at(0, 0), .mNumber = "M1", .organizationName = "Acme", .boxCount = 2}};
  EXPECT_EQ(
      texts(actionPoints(inputs, at(16, 0))),
      std::vector<QString>{QStringLiteral("? · Acme — 2 doos/dozen nog niet neergezet (M1)")});
}

TEST(KeyFigures, CountActiveBookingsAndShowDinnerUnlessTheLocationOffersNone) {
  auto lunch = booking("M1");
  lunch.booking.attendeeCount = 12;
  // A meal counts from its status being set, whatever its stage: upcoming and done both count for
  // lunch, late counts for dinner.
  lunch.receptionStatus.lunchStatus = MealStatus::upcoming;
  auto both = booking("M2");
  both.booking.attendeeCount = 8;
  both.receptionStatus.lunchStatus = MealStatus::done;
  both.receptionStatus.dinnerStatus = MealStatus::late;
  // Copied after the guests and both meals were filled in, so counting it by mistake would change
  // every number.
  auto cancelled = both;
  cancelled.booking.cancelled = true;
  auto stillOn = booking("M3");
  // An explicit false must count the same as a field never set.
  stillOn.booking.cancelled = false;
  stillOn.booking.attendeeCount = 5;
  const SourceRead<BookingOverview> bookings{.items = {lunch, cancelled, both, stillOn}};

  // Without the cancelled one: three bookings, 12 + 8 + 5 = 25 guests, lunch for M1 and M2, dinner
  // for M2.
  const KeyFigures expected{
      .bookings = 3, .guests = 25, .lunch = 2, .dinner = 1, .showsDinner = true};
  EXPECT_EQ(keyFigures(bookings, std::nullopt), expected);
  // A location that does not say whether it offers dinner is treated as one that does; only an
  // explicit false hides the figure.
  EXPECT_EQ(keyFigures(bookings, Location{.name = "A"}), expected);
  EXPECT_EQ(keyFigures(bookings, Location{.name = "A", .offersDinner = true}), expected);
  EXPECT_FALSE(keyFigures(bookings, Location{.name = "A", .offersDinner = false})->showsDinner);
}

TEST(ReadOutcome, OnlyARefusalOfRightsCountsAsEmpty) {
  // The server refuses rights with a Dutch message and 403.
  for (const auto& refusal :
       {std::make_exception_ptr(client::ClientForbidden()),
        std::make_exception_ptr(client::AppException(
            dzr::AppException{"Je hebt geen rechten voor deze actie."}, 403))}) {
    EXPECT_EQ(readOutcomeOf(refusal), ReadOutcome::refused);
  }
  // Two of these have the same type as the refusal above and differ in status, 503 and 400, so the
  // type alone must not decide. An exception that is not the client's also ends up here.
  for (const auto& failure :
       {std::make_exception_ptr(client::ClientUnknownHttpError(503, "busy")),
        std::make_exception_ptr(client::AppException(
            dzr::AppException{"De server is even te druk. Probeer het zo dadelijk opnieuw."}, 503)),
        std::make_exception_ptr(
            client::AppException(dzr::AppException{"Locatie niet gevonden."}, 400)),
        std::make_exception_ptr(client::ClientNetworkError("connection refused")),
        std::make_exception_ptr(client::ClientInternalServerError()),
        std::make_exception_ptr(std::runtime_error("anything else"))}) {
    EXPECT_EQ(readOutcomeOf(failure), ReadOutcome::unavailable);
  }
}

TEST(ReadOutcome, AnUnavailableSourceIsShownAndNeverPassesForNothingToDo) {
  ActionInputs inputs;
  // The list of items is empty as well, so only the outcome tells this apart from a day without
  // found items.
  inputs.lostFound.outcome = ReadOutcome::unavailable;
  EXPECT_EQ(texts(actionPoints(inputs, at(9, 0))),
            std::vector<QString>{QStringLiteral("Kan de voorwerpen nu niet ophalen")});

  // Replaces the inputs as a whole, which also puts lost and found back to a successful, empty
  // read.
  inputs = {.bookings = {.outcome = ReadOutcome::unavailable},
            .boxes = {.outcome = ReadOutcome::unavailable},
            .openPoints = 1};
  // A failed source does not hold back the others: the open point still follows the two failure
  // lines.
  const auto points = actionPoints(inputs, at(9, 0));
  EXPECT_EQ(texts(points),
            (std::vector<QString>{QStringLiteral("Kan de boekingen van vandaag nu niet ophalen"),
                                  QStringLiteral("Kan de dozenagenda nu niet ophalen"),
                                  QStringLiteral("1 openstaand punt van het vorige dagverslag")}));
  // The line reports a failed read and not work to be done, so it leads to no page.
  EXPECT_FALSE(points[0].page.has_value());
  // No figures at all instead of zeros, which would read as a day without bookings.
  EXPECT_FALSE(keyFigures(inputs.bookings, std::nullopt).has_value());
}

TEST(ReadOutcome, RefusedSourcesCountAsEmpty) {
  const ActionInputs inputs{.bookings = {.outcome = ReadOutcome::refused},
                            .boxes = {.outcome = ReadOutcome::refused},
                            .lostFound = {.outcome = ReadOutcome::refused}};
  EXPECT_EQ(texts(actionPoints(inputs, at(9, 0))), std::vector<QString>{kNothingOpen});
  // In contrast to an unavailable source, a refused one does give figures, with nothing counted in
  // them.
  EXPECT_EQ(keyFigures(inputs.bookings, std::nullopt), KeyFigures{});
}

// Links 1 and 3 join in A although 2 stands between them. Links without a label form a group of
// their own, placed where the first of them appears, here between A and B.
TEST(QuickLinkGroups, GroupsByFirstAppearanceLinksInListOrder) {
  const std::vector<QuickLink> links{{.label = "1", .groupLabel = "A"},
                                     {.label = "2"},
                                     {.label = "3", .groupLabel = "A"},
                                     {.label = "4", .groupLabel = "B"},
                                     {.label = "5"}};
  const auto groups = quickLinkGroups(links);
  // Reduces each group to its label and its links' labels, so one comparison covers the order of
  // the groups and the order within them.
  std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> shape;
  for (const auto& group : groups) {
    std::vector<std::string> labels;
    for (const auto& link : group.links) labels.push_back(link.label);
    shape.emplace_back(group.label, labels);
  }
  using Shape = decltype(shape);
  EXPECT_EQ(shape, (Shape{{"A", {"1", "3"}}, {std::nullopt, {"2", "5"}}, {"B", {"4"}}}));
  EXPECT_TRUE(quickLinkGroups({}).empty());
}

struct LinkCase {
  const char* name;
  const char* url;
  bool opens;
};

class QuickLinkTarget : public ::testing::TestWithParam<LinkCase> {};

TEST_P(QuickLinkTarget, OpensOnlyWebAndMailAddresses) {
  // The address is given as raw text; an empty result means the link is not to be opened.
  const auto target = quickLinkTarget(GetParam().url);
  EXPECT_EQ(target.has_value(), GetParam().opens);
  if (target) {  // the address as typed; only the scheme's case may differ
    EXPECT_EQ(target->toString().compare(QString::fromUtf8(GetParam().url).trimmed(),
                                         Qt::CaseInsensitive),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickLinkTarget,
    ::testing::Values(LinkCase{"Https", "https://rooster.example.nl/vandaag?locatie=2", true},
                      LinkCase{"UpperCaseScheme", "HTTP://intranet.example.nl/", true},
                      LinkCase{"SurroundingSpaces", "  https://example.nl/  ", true},
                      LinkCase{"Mailto", "mailto:receptie@example.nl", true},
                      LinkCase{"Empty", "", false},
                      LinkCase{"PlainText", "rooster van vandaag", false},
                      LinkCase{"RelativePath", "/vandaag", false},
                      LinkCase{"NoHost", "https://", false},
                      LinkCase{"BadPercentEscape", "https://example.nl/%zz", false},
                      LinkCase{"LocalFile", "file:///etc/passwd", false},
                      LinkCase{"Script", "javascript:alert(1)", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dzr::dashboard
