// What a room card of the Zalen screen shows: the task rows and their hints, the cycle of a
// tap, the checklist, layout, materials and boxes of the booking the room is set up for, the
// next line, a cancelled booking in front, the chosen focus, the filter and the empty states.
#include <gtest/gtest.h>

#include "zalen/zalen_rules.hpp"

namespace dzr::zalen {
namespace {

// 14 March 2025 is a Friday.
constexpr unsigned kFriday = 14;

DateTime on(unsigned day, unsigned hour = 0, unsigned minute = 0) {
  return makeDateTime(2025, 3, day, hour, minute);
}

BookingOverview booking(std::int64_t id, DateTime start, DateTime end, std::string zaal = "Serre") {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(24000 + id),
               .zaal = std::move(zaal),
               .startTime = start,
               .endTime = end,
               .monitorText = "Bijeenkomst " + std::to_string(id),
               .attendeeCount = 10 * id};
  b.receptionStatus.bookingId = id;
  b.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  return b;
}

BookingOverview returned(BookingOverview b) {
  b.receptionStatus.keyStatus = KeyStatus::returned;
  return b;
}

SetupChecklistItem item(std::int64_t id, std::int64_t bookingId, std::string label,
                        bool done = false) {
  return {.id = id, .bookingId = bookingId, .label = std::move(label), .done = done};
}

BoxAgendaEntry box(std::int64_t id, std::string mNumber, DateTime date, std::int64_t count = 2) {
  return {.id = id,
          .date = date,
          .locationId = 1,
          .mNumber = std::move(mNumber),
          .organizationName = "Gemeente Zeist",
          .boxCount = count};
}

/// The screen's data for one day, with the card of its only room.
struct Day {
  DateTime today = on(kFriday);
  std::vector<BookingOverview> range;
  std::vector<BoxAgendaEntry> boxes;
  std::optional<Location> location;
  std::vector<BookingOverview> todays;
  std::vector<Room> rooms;

  const Room& room() {
    todays.clear();
    for (const auto& b : range) {
      if (startsOn(b, today)) todays.push_back(b);
    }
    rooms = zalen::rooms(todays, range, location);
    return rooms.at(0);
  }
  RoomCard card(std::size_t focus) { return roomCard(room(), focus, today, boxes); }
};

// ---- Task rows --------------------------------------------------------------------------------

TEST(ZalenTaskRow, ShowsTheStatusOnceWorkableElseWhyNot) {
  const QString hint = QStringLiteral("Wacht op sleutelinlevering");
  struct Case {
    TaskStatus status;
    bool tappable;
    std::optional<QString> hint;
    QString text;
    Tone tone;
  };
  const Case cases[] = {
      {TaskStatus::todo, true, std::nullopt, "Te doen", Tone::warn},
      {TaskStatus::inProgress, true, std::nullopt, "Bezig", Tone::brand},
      {TaskStatus::done, true, std::nullopt, "Klaar", Tone::ok},
      {TaskStatus::notApplicable, true, std::nullopt, "N.v.t.", Tone::neutral},
      {TaskStatus::notApplicable, true, hint, hint, Tone::neutral},
      // Not workable: the hint, unless the task is done already.
      {TaskStatus::todo, false, hint, hint, Tone::neutral},
      {TaskStatus::inProgress, false, std::nullopt, "N.v.t.", Tone::neutral},
      {TaskStatus::done, false, hint, "Klaar", Tone::ok},
  };
  for (const Case& c : cases) {
    const TaskRow row = taskRow(c.status, c.tappable, c.hint);
    EXPECT_EQ(row.text, c.text) << static_cast<int>(c.status) << " " << c.tappable;
    EXPECT_EQ(row.tone, c.tone) << static_cast<int>(c.status) << " " << c.tappable;
    EXPECT_EQ(row.tappable, c.tappable);
  }
}

TEST(ZalenTaskRow, ATapCyclesAndATaskThatDidNotApplyStartsAtTodo) {
  EXPECT_EQ(nextTaskStatus(TaskStatus::todo), TaskStatus::inProgress);
  EXPECT_EQ(nextTaskStatus(TaskStatus::inProgress), TaskStatus::done);
  EXPECT_EQ(nextTaskStatus(TaskStatus::done), TaskStatus::todo);
  EXPECT_EQ(nextTaskStatus(TaskStatus::notApplicable), TaskStatus::todo);
}

TEST(ZalenTaskRow, CleaningWaitsForTheKeyAndNotApplicableIsOneTapFromTodo) {
  BookingOverview b = booking(1, on(kFriday, 9), on(kFriday, 12));
  EXPECT_EQ(cleaningRow(b), (TaskRow{"Wacht op sleutelinlevering", Tone::neutral, false}));
  b = returned(b);
  b.roomTaskStatus.cleaningStatus = TaskStatus::notApplicable;
  EXPECT_EQ(cleaningRow(b), (TaskRow{"N.v.t.", Tone::neutral, true}));
}

TEST(ZalenTaskRow, ADeferredSetupNamesTheLastOpenDayBeforeTheNextBooking) {
  Day day;
  day.range = {returned(booking(1, on(kFriday, 9), on(kFriday, 12))),
               booking(2, on(17, 9), on(17, 12))};
  day.location = Location{.id = 1, .name = "Zeist", .openOnSaturday = true};
  const Room* room = &day.room();
  EXPECT_EQ(setupRow(*room, day.todays[0], day.today),
            (TaskRow{"Vanaf 15-03", Tone::neutral, false}));

  // The screen stays open into Saturday: the same data, the setup is due.
  EXPECT_EQ(setupRow(*room, day.todays[0], on(15)), (TaskRow{"Te doen", Tone::warn, true}));

  day.location->openOnSaturday = false;
  room = &day.room();
  EXPECT_EQ(setupRow(*room, day.todays[0], day.today), (TaskRow{"Te doen", Tone::warn, true}));
}

TEST(ZalenChangeMarks, TaskRowsGlassesAndTickedItemsSayWhoAndWhen) {
  const ChangeMark piet{"Piet", on(kFriday, 10, 40)};
  const ChangeMark anna{"Anna de Vries", on(kFriday, 8, 5)};
  struct Case {
    const char* name;
    TaskStatus status;
    bool tappable;
    std::optional<ChangeMark> mark;
    QString expected;
  };
  const Case tasks[] = {
      {"done", TaskStatus::done, true, piet, "Klaar · Piet · 10:40"},
      {"in progress, the name as stored", TaskStatus::inProgress, true, anna,
       "Bezig · Anna de Vries · 08:05"},
      {"set back", TaskStatus::todo, true, piet, "Te doen · Piet · 10:40"},
      {"done before the key came back", TaskStatus::done, false, piet, "Klaar · Piet · 10:40"},
      // A row that shows why it waits, or that the task does not apply, names nobody.
      {"waiting", TaskStatus::todo, false, piet, ""},
      {"not applicable", TaskStatus::notApplicable, true, piet, ""},
      {"nobody known", TaskStatus::done, true, std::nullopt, ""},
  };
  for (const Case& c : tasks) {
    SCOPED_TRACE(c.name);
    const TaskRow row =
        taskRow(c.status, c.tappable, QStringLiteral("Wacht op sleutelinlevering"), c.mark);
    EXPECT_EQ(row.mark, c.expected);
  }

  BookingOverview b = returned(booking(1, on(kFriday, 9), on(kFriday, 12)));
  b.roomTaskStatus.cleaningStatus = TaskStatus::done;
  b.roomTaskStatus.cleaningChange = piet;
  b.roomTaskStatus.setupChange = anna;
  EXPECT_EQ(cleaningRow(b).mark, "Klaar · Piet · 10:40");

  RoomTaskStatus glasses{.interimTidyChange = piet};
  EXPECT_EQ(interimTidyMark(glasses), "");  // taken back: nothing to credit
  glasses.interimTidyDone = true;
  EXPECT_EQ(interimTidyMark(glasses), "Klaar · Piet · 10:40");
  glasses.interimTidyChange.reset();
  EXPECT_EQ(interimTidyMark(glasses), "");

  SetupChecklistItem ticked = item(10, 1, "Beamer aangesloten", true);
  ticked.lastChange = anna;
  EXPECT_EQ(checklistMark(ticked), "Afgevinkt · Anna de Vries · 08:05");
  ticked.done = false;
  EXPECT_EQ(checklistMark(ticked), "");
}

// ---- The card ---------------------------------------------------------------------------------

TEST(ZalenRoomCard, SetsUpForTheNextBookingWithItsChecklistLayoutNoteAndMaterials) {
  Day day;
  BookingOverview first = returned(booking(1, on(kFriday, 9), on(kFriday, 12)));
  first.booking.setupOption = "U-vorm";
  first.setupChecklist = {item(10, 1, "Beamer aan")};
  first.materialItems = {{.article = "Flipover", .quantity = 1}};
  BookingOverview second = booking(2, on(kFriday, 13), on(kFriday, 17));
  second.setupChecklist = {item(20, 2, "Tafels in carré", true), item(21, 2, "Water op tafel")};
  second.materialItems = {{.article = "Flipover", .quantity = 2, .note = "  met stiften "},
                          {.article = "Beamer", .quantity = 1, .note = "   "}};
  second.organization = Organization{.name = "Gemeente Zeist",
                                     .standingMaterialsNote = "  Altijd extra koffie "};
  day.range = {first, second};

  day.range[1].setupChecklist[0].lastChange = ChangeMark{"Piet", on(kFriday, 10, 40)};
  const RoomCard card = day.card(0);
  EXPECT_TRUE(card.checklistShown);
  ASSERT_EQ(card.checklist.size(), 2u);
  EXPECT_EQ(card.checklist[0],
            (ChecklistLine{20, "Tafels in carré", true, "Afgevinkt · Piet · 10:40"}));
  EXPECT_EQ(card.checklist[1].label, "Water op tafel");
  EXPECT_EQ(card.changeFrom, "10p · U-vorm");
  EXPECT_EQ(card.changeTo, "20p · —");
  EXPECT_EQ(card.standingNote, "⚠ Vast profiel: Altijd extra koffie");
  EXPECT_EQ(card.materials, (std::vector<QString>{"•  2× met stiften", "•  1× Beamer"}));
  EXPECT_EQ(card.nextLine, "Volgende: 13:00 — Bijeenkomst 2");

  // The last booking, nothing after it within the range: the room is set up for itself.
  const RoomCard last = day.card(1);
  EXPECT_FALSE(last.checklistShown);  // its key is still out
  EXPECT_TRUE(last.changeTo.isEmpty());
  EXPECT_TRUE(last.nextLine.isEmpty());
  EXPECT_EQ(last.setup.text, "Wacht op sleutelinlevering");
}

TEST(ZalenRoomCard, TheNextLineNamesTheDayOfABookingBeyondTodayAlsoBeforeTheKeyIsBack) {
  Day day;
  day.range = {booking(1, on(kFriday, 9), on(kFriday, 12)), booking(2, on(18, 8, 30), on(18, 12))};
  const RoomCard card = day.card(0);
  EXPECT_EQ(card.nextLine, "Volgende: 18-03 08:30 — Bijeenkomst 2");
  // No next booking before the key is back: no checklist, no change of layout.
  EXPECT_FALSE(card.checklistShown);
  EXPECT_TRUE(card.changeTo.isEmpty());
}

TEST(ZalenRoomCard, BoxesOfBothBookingsAreListedOnceAndOnlyOnTheirDay) {
  Day day;
  day.range = {returned(booking(1, on(kFriday, 9), on(kFriday, 12))),
               booking(2, on(kFriday, 13), on(kFriday, 17))};
  day.range[1].booking.mNumber = day.range[0].booking.mNumber;  // one client, two sessions
  BoxAgendaEntry placed = box(7, "M-24001", on(kFriday), 3);
  placed.placed = true;
  day.boxes = {box(5, "M-24001", on(kFriday, 8)), box(6, "M-24001", on(13)), placed};

  const RoomCard card = day.card(0);
  ASSERT_EQ(card.boxes.size(), 2u);
  EXPECT_EQ(card.boxes[0],
            (BoxLine{5, "2 doos/dozen (M-24001, Gemeente Zeist) — neerzetten bij zetten", false}));
  EXPECT_EQ(card.boxes[1],
            (BoxLine{7, "3 doos/dozen (M-24001, Gemeente Zeist) — neergezet", true}));
}

TEST(ZalenRoomCard, TheGlassesRowComesWithAMealAndTheTimelineWithASecondBooking) {
  Day day;
  day.range = {booking(1, on(kFriday, 9), on(kFriday, 12))};
  RoomCard card = day.card(0);
  EXPECT_FALSE(card.interimShown);
  EXPECT_TRUE(card.timeline.empty());

  day.range[0].receptionStatus.dinnerStatus = MealStatus::done;
  day.range[0].roomTaskStatus.setupStatus = TaskStatus::notApplicable;
  day.range[0].roomTaskStatus.cleaningStatus = TaskStatus::done;
  day.range.push_back(booking(2, on(kFriday, 13), on(kFriday, 17)));
  card = day.card(0);
  EXPECT_TRUE(card.interimShown);
  EXPECT_FALSE(card.interimDone);
  ASSERT_EQ(card.timeline.size(), 2u);
  EXPECT_EQ(card.timeline[0], (TimelineChip{"09:00", true, false}));
  EXPECT_EQ(card.timeline[1], (TimelineChip{"13:00", false, false}));
  EXPECT_EQ(card.status, RoomStatus::todo);  // the glasses after dinner
  EXPECT_EQ(card.interimMark, "");

  day.range[0].roomTaskStatus.interimTidyDone = true;
  day.range[0].roomTaskStatus.interimTidyChange = ChangeMark{"Piet", on(kFriday, 14, 2)};
  EXPECT_EQ(day.card(0).interimMark, "Klaar · Piet · 14:02");
}

TEST(ZalenRoomCard, ACancelledBookingInFrontIsMarkedAndLeavesNoWork) {
  Day day;
  BookingOverview gone = returned(booking(1, on(kFriday, 9), on(kFriday, 12)));
  gone.booking.cancelled = true;
  day.range = {gone, booking(2, on(kFriday, 13), on(kFriday, 17))};
  day.boxes = {box(5, "M-24001", on(kFriday))};

  const RoomCard card = day.card(0);
  EXPECT_TRUE(card.cancelled);
  EXPECT_FALSE(card.worked);
  EXPECT_TRUE(card.boxes.empty());
  EXPECT_TRUE(card.checklist.empty());
  EXPECT_TRUE(card.timeline[0].cancelled);
  EXPECT_EQ(card.nextLine, "Volgende: 13:00 — Bijeenkomst 2");
  EXPECT_EQ(card.status, RoomStatus::klaar);
}

TEST(ZalenRoomCard, AChosenBookingStaysInFrontWhileTheRoomStillHasIt) {
  Day day;
  day.range = {booking(1, on(kFriday, 9), on(kFriday, 12)),
               booking(2, on(kFriday, 13), on(kFriday, 17))};
  const DateTime now = on(kFriday, 10);
  EXPECT_EQ(focusIndex(day.room(), std::nullopt, now, day.today), 0u);
  EXPECT_EQ(focusIndex(day.room(), 1, now, day.today), 1u);
  // A reload took a booking away: the default again.
  day.range.pop_back();
  EXPECT_EQ(focusIndex(day.room(), 1, now, day.today), 0u);
}

// ---- Filter and empty states ------------------------------------------------------------------

TEST(ZalenFilter, SearchesThePartOfTheNameInAnyCaseAndHidesFinishedRoomsOnRequest) {
  struct Case {
    const char* search;
    RoomStatus status;
    bool actionOnly;
    bool shown;
  };
  const Case cases[] = {
      {"", RoomStatus::todo, true, true},         {"", RoomStatus::klaar, true, false},
      {"", RoomStatus::klaar, false, true},       {"", RoomStatus::bezig, true, true},
      {"  SERRE ", RoomStatus::todo, true, true}, {"zaal", RoomStatus::todo, true, false},
      {"rre", RoomStatus::klaar, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passesFilter("Grote Serre", c.status, c.search, c.actionOnly), c.shown)
        << c.search << " " << static_cast<int>(c.status) << " " << c.actionOnly;
  }
}

TEST(ZalenFilter, TheEmptyStateSaysWhyNoRoomIsShown) {
  EXPECT_EQ(emptyKind(false, 0, true), EmptyKind::noBookings);
  EXPECT_EQ(emptyKind(true, 0, true), EmptyKind::noneNeedAction);
  EXPECT_EQ(emptyKind(true, 0, false), EmptyKind::nothingFound);
  EXPECT_EQ(emptyKind(true, 3, true), EmptyKind::none);
  EXPECT_EQ(emptyText(EmptyKind::noneNeedAction).title, "Geen zalen met actie nodig");
  EXPECT_EQ(emptyText(EmptyKind::nothingFound).title, "Geen zalen gevonden");
  EXPECT_EQ(emptyText(EmptyKind::noBookings).title, "Geen boekingen vandaag");
}

}  // namespace
}  // namespace dzr::zalen
