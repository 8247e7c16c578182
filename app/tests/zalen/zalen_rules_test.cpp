// What a room card of the Zalen screen shows: the task rows and their hints, the cycle of a
// tap, the checklist, layout, materials and boxes of the booking the room is set up for, the
// next line, a cancelled booking in front, the chosen focus, the filter and the empty states.
#include <gtest/gtest.h>

#include "zalen/zalen_rules.hpp"

namespace dzr::zalen {
namespace {

// 14 March 2025 is a Friday.
constexpr unsigned kFriday = 14;

// Midnight unless a time is given, so on(kFriday) serves as a plain date and on(kFriday, 9) as a
// moment on it. The other days used below follow from the Friday: 13 is the Thursday before, 15
// the Saturday, 17 the Monday and 18 the Tuesday after.
DateTime on(unsigned day, unsigned hour = 0, unsigned minute = 0) {
  return makeDateTime(2025, 3, day, hour, minute);
}

// The id decides everything a card prints about the booking: id 2 gives number M-24002, text
// "Bijeenkomst 2" and 20 attendees, which is where a "20p" in an expectation comes from. Bookings
// land in the same room unless zaal is passed.
BookingOverview booking(std::int64_t id, DateTime start, DateTime end, std::string zaal = "Serre") {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(24000 + id),
               .zaal = std::move(zaal),
               .startTime = start,
               .endTime = end,
               .monitorText = "Bijeenkomst " + std::to_string(id),
               .attendeeCount = 10 * id};
  // The key status is left at its default, which the rules treat as a key that is still out. A
  // test that needs workable tasks has to wrap the booking in returned().
  b.receptionStatus.bookingId = id;
  b.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  return b;
}

// Takes its booking by value and hands back the changed copy, so calls can be nested and a booking
// reused in several cases stays as it was.
BookingOverview returned(BookingOverview b) {
  b.receptionStatus.keyStatus = KeyStatus::returned;
  return b;
}

SetupChecklistItem item(std::int64_t id, std::int64_t bookingId, std::string label,
                        bool done = false) {
  return {.id = id, .bookingId = bookingId, .label = std::move(label), .done = done};
}

// Tied to a booking only by mNumber and date; there is no booking id, so two bookings with one
// number share the same box.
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
  // Kept as members, not locals of room(), because a Room holds pointers to its bookings and is
  // still read after room() has returned.
  std::vector<BookingOverview> todays;
  std::vector<Room> rooms;

  // Rebuilds todays and rooms from range and location on each call, so a test may change those and
  // simply ask again. The assignment replaces the old rooms: a reference or pointer from an
  // earlier call must not be used after the next call to room(), card() or cardAt().
  const Room& room() {
    todays.clear();
    for (const auto& b : range) {
      // Bookings of later days stay out of the room's own list and reach rooms() only through
      // range, from which the next booking beyond today is found.
      if (startsOn(b, today)) todays.push_back(b);
    }
    rooms = zalen::rooms(todays, range, location);
    // at() throws when there is no room, so range needs at least one booking that starts today. A
    // test with several rooms would only see the first.
    return rooms.at(0);
  }
  RoomCard card(std::size_t focus) { return roomCard(room(), focus, today, boxes); }
  /// The card as the page builds it at `now`, with the due times of the whole range.
  RoomCard cardAt(std::size_t focus, DateTime now, bool canInspect = false) {
    // The reference stays valid through the two steps below because neither of them rebuilds
    // rooms.
    const Room& shown = room();
    // Computed over range and not todays: work after today's last booking can be due for a booking
    // on a later day. It is stored in the member because the options below take its address.
    due = dueTimes(range, location);
    return roomCard(shown, focus, today, boxes,
                    {.due = &due, .now = now, .canInspect = canInspect});
  }
  DueTimes due;
};

// An empty lead or setup time leaves that setting unset on the location, which differs from 0:
// zero minutes puts the due time right at the next start.
Location withTimes(std::optional<std::int64_t> lead, std::optional<std::int64_t> setup,
                   bool inspection = false) {
  return {.id = 1,
          .name = "Zeist",
          .setupLeadMinutes = lead,
          .setupMinutes = setup,
          .requireInspection = inspection};
}

BookingOverview withTasks(BookingOverview b, TaskStatus cleaning, TaskStatus setup) {
  b.roomTaskStatus.cleaningStatus = cleaning;
  b.roomTaskStatus.setupStatus = setup;
  return b;
}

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
  // Done wins over a hint, and a hint wins over "N.v.t." even on a tappable row. A row that is
  // neither workable nor done and has no hint falls back to "N.v.t.", also when its stored status
  // is in progress.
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
    // Whether a row can be tapped is passed through as given; the status never changes it.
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
  // The room is free from Friday 12:00 until Monday 17 March, so the setup need not happen today
  // if there is a later open day in between.
  day.range = {returned(booking(1, on(kFriday, 9), on(kFriday, 12))),
               booking(2, on(17, 9), on(17, 12))};
  day.location = Location{.id = 1, .name = "Zeist", .openOnSaturday = true};
  // Points into day.rooms and therefore holds only until room() is called again.
  const Room* room = &day.room();
  // With Saturday open, the 15th is the last open day before Monday the 17th, so the row names
  // that day and cannot be tapped on Friday.
  EXPECT_EQ(setupRow(*room, day.todays[0], day.today),
            (TaskRow{"Vanaf 15-03", Tone::neutral, false}));

  // The screen stays open into Saturday: the same data, the setup is due.
  EXPECT_EQ(setupRow(*room, day.todays[0], on(15)), (TaskRow{"Te doen", Tone::warn, true}));

  // With Saturday closed, Friday itself is the last open day before Monday, so the same setup
  // becomes due today.
  day.location->openOnSaturday = false;
  // The location is an input of rooms(), so the room is built again and the pointer taken anew;
  // the old one refers to a replaced room.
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
    // The waiting hint goes along in each case, also the tappable ones, so the marks prove that a
    // row showing the hint credits nobody even though a change is known.
    const TaskRow row =
        taskRow(c.status, c.tappable, QStringLiteral("Wacht op sleutelinlevering"), c.mark);
    EXPECT_EQ(row.mark, c.expected);
  }

  BookingOverview b = returned(booking(1, on(kFriday, 9), on(kFriday, 12)));
  b.roomTaskStatus.cleaningStatus = TaskStatus::done;
  b.roomTaskStatus.cleaningChange = piet;
  // A different person on the setup, so that a cleaning row reading the wrong change would show
  // Anna instead of Piet.
  b.roomTaskStatus.setupChange = anna;
  EXPECT_EQ(cleaningRow(b).mark, "Klaar · Piet · 10:40");

  // The mark needs both the done flag and a known change. The three checks take them in turn:
  // change only, both, flag only.
  RoomTaskStatus glasses{.interimTidyChange = piet};
  EXPECT_EQ(interimTidyMark(glasses), "");  // taken back: nothing to credit
  glasses.interimTidyDone = true;
  EXPECT_EQ(interimTidyMark(glasses), "Klaar · Piet · 10:40");
  glasses.interimTidyChange.reset();
  EXPECT_EQ(interimTidyMark(glasses), "");

  SetupChecklistItem ticked = item(10, 1, "Beamer aangesloten", true);
  ticked.lastChange = anna;
  EXPECT_EQ(checklistMark(ticked), "Afgevinkt · Anna de Vries · 08:05");
  // Unticking leaves lastChange in place, yet the line must no longer say that someone ticked it.
  ticked.done = false;
  EXPECT_EQ(checklistMark(ticked), "");
}

// ---- The card ---------------------------------------------------------------------------------

TEST(ZalenRoomCard, SetsUpForTheNextBookingWithItsChecklistLayoutNoteAndMaterials) {
  Day day;
  // The first booking gets a checklist and materials of its own. None of them may show up on its
  // card, because with the key back the room is being set up for the second booking.
  BookingOverview first = returned(booking(1, on(kFriday, 9), on(kFriday, 12)));
  first.booking.setupOption = "U-vorm";
  first.setupChecklist = {item(10, 1, "Beamer aan")};
  first.materialItems = {{.article = "Flipover", .quantity = 1}};
  BookingOverview second = booking(2, on(kFriday, 13), on(kFriday, 17));
  second.setupChecklist = {item(20, 2, "Tafels in carré", true), item(21, 2, "Water op tafel")};
  // A note replaces the article name and is trimmed, so this line reads "2× met stiften". The
  // second note holds only spaces and counts as no note, so that line falls back to the article,
  // "1× Beamer".
  second.materialItems = {{.article = "Flipover", .quantity = 2, .note = "  met stiften "},
                          {.article = "Beamer", .quantity = 1, .note = "   "}};
  second.organization =
      Organization{.name = "Gemeente Zeist", .standingMaterialsNote = "  Altijd extra koffie "};
  day.range = {first, second};

  // Changed through day.range because the bookings were copied into it; a change to the local
  // second would no longer reach the card.
  day.range[1].setupChecklist[0].lastChange = ChangeMark{"Piet", on(kFriday, 10, 40)};
  const RoomCard card = day.card(0);
  EXPECT_TRUE(card.checklistShown);
  ASSERT_EQ(card.checklist.size(), 2u);
  EXPECT_EQ(card.checklist[0],
            (ChecklistLine{20, "Tafels in carré", true, "Afgevinkt · Piet · 10:40"}));
  EXPECT_EQ(card.checklist[1].label, "Water op tafel");
  // Attendees and layout of the booking in front, 10 times id 1, against those of the next, 10
  // times id 2. A booking without a layout shows a dash.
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
  // The next booking is on Tuesday the 18th, so its line carries the date; a next booking on the
  // same day shows only the time.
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
  // Both bookings now match box 5, so a card that collected boxes per booking without removing
  // duplicates would list it twice.
  day.range[1].booking.mNumber = day.range[0].booking.mNumber;  // one client, two sessions
  BoxAgendaEntry placed = box(7, "M-24001", on(kFriday), 3);
  placed.placed = true;
  // Box 5 has a time of 08:00 and must still match, so only the day counts. Box 6 is dated the day
  // before and drops out, which leaves two of the three.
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
  // Carries the cancelled booking's number and today's date, so it would be listed if the booking
  // still counted.
  day.boxes = {box(5, "M-24001", on(kFriday))};

  const RoomCard card = day.card(0);
  EXPECT_TRUE(card.cancelled);
  EXPECT_FALSE(card.worked);
  EXPECT_TRUE(card.boxes.empty());
  EXPECT_TRUE(card.checklist.empty());
  EXPECT_TRUE(card.timeline[0].cancelled);
  EXPECT_EQ(card.nextLine, "Volgende: 13:00 — Bijeenkomst 2");
  // The cancelled booking adds no work and the second one still has its key out, so nothing in the
  // room can be done now.
  EXPECT_EQ(card.status, RoomStatus::klaar);
}

TEST(ZalenRoomCard, AChosenBookingStaysInFrontWhileTheRoomStillHasIt) {
  Day day;
  day.range = {booking(1, on(kFriday, 9), on(kFriday, 12)),
               booking(2, on(kFriday, 13), on(kFriday, 17))};
  // Falls within the first booking, which makes that one the default focus.
  const DateTime now = on(kFriday, 10);
  EXPECT_EQ(focusIndex(day.room(), std::nullopt, now, day.today), 0u);
  // The chosen focus is an index and not a booking id: 1 selects the second booking, whose id is
  // 2.
  EXPECT_EQ(focusIndex(day.room(), 1, now, day.today), 1u);
  // A reload took a booking away: the default again.
  day.range.pop_back();
  // Index 1 now lies past the end of a room with one booking, so the choice is dropped instead of
  // being used to read outside the list.
  EXPECT_EQ(focusIndex(day.room(), 1, now, day.today), 0u);
}

// ---- The crew's clock ---------------------------------------------------------------------------

TEST(ZalenDueLine, SaysByWhenUntilTheDueTimeAndThenHowLate) {
  const DateTime due = on(kFriday, 12, 30);
  struct Case {
    std::optional<DateTime> due;
    TaskStatus status;
    DateTime now;
    QString line;
    bool late;
  };
  // The due moment itself already counts as late, but with zero minutes passed no amount is shown.
  // From an hour on the delay is split: 13:55 is 85 minutes after 12:30, so "1 u 25 min", and
  // 14:35 is 125 minutes after, so "2 u 05 min" with the minutes padded to two digits.
  const Case cases[] = {
      {due, TaskStatus::todo, on(kFriday, 12, 0), "Klaar vóór 12:30", false},
      {due, TaskStatus::inProgress, on(kFriday, 12, 29), "Klaar vóór 12:30", false},
      {due, TaskStatus::todo, on(kFriday, 12, 30), "Te laat", true},
      {due, TaskStatus::inProgress, on(kFriday, 12, 55), "Te laat · 25 min", true},
      {due, TaskStatus::todo, on(kFriday, 13, 55), "Te laat · 1 u 25 min", true},
      {due, TaskStatus::todo, on(kFriday, 14, 35), "Te laat · 2 u 05 min", true},
      // Done, or nothing to do, or nothing after it: no line and never late.
      {due, TaskStatus::done, on(kFriday, 14, 0), "", false},
      {due, TaskStatus::notApplicable, on(kFriday, 14, 0), "", false},
      {std::nullopt, TaskStatus::todo, on(kFriday, 23, 0), "", false},
      // Due on another day: the day is named.
      {on(17, 8, 30), TaskStatus::todo, on(kFriday, 12, 0), "Klaar vóór 17-03 08:30", false},
  };
  for (const Case& c : cases) {
    // The last argument is the day the screen shows; a due time on another day gets its date in
    // front.
    EXPECT_EQ(dueLine(c.due, c.status, c.now, on(kFriday)), c.line) << c.line.toStdString();
    EXPECT_EQ(taskIsLate(c.due, c.status, c.now), c.late) << c.line.toStdString();
  }
}

// Due times count back from the next start. Setup is due the lead time before it and cleaning the
// setup time before that: with 30 and 30 minutes a 13:00 start gives 12:30 and 12:00. With 60 and
// 45, setup is due at 12:00, so at 12:10 it is 10 minutes late.
TEST(ZalenCrewClock, TheTaskRowsSayByWhenAndALateOneTakesTheErrorColour) {
  struct Case {
    std::optional<Location> location;
    TaskStatus cleaning;
    TaskStatus setup;
    DateTime now;
    QString cleaningDue;
    QString setupDue;
    Tone setupTone;
    bool late;
  };
  // Booking 1 ends at 12:00, booking 2 starts in the same room at 13:00.
  const Case cases[] = {
      // No location: 30 and 30 minutes.
      {std::nullopt, TaskStatus::todo, TaskStatus::todo, on(kFriday, 11, 45), "Klaar vóór 12:00",
       "Klaar vóór 12:30", Tone::warn, false},
      {withTimes(30, 30), TaskStatus::done, TaskStatus::todo, on(kFriday, 12, 55), "",
       "Te laat · 25 min", Tone::danger, true},
      {withTimes(30, 30), TaskStatus::inProgress, TaskStatus::todo, on(kFriday, 12, 10),
       "Te laat · 10 min", "Klaar vóór 12:30", Tone::warn, true},
      // A longer lead time and setup move both due times.
      {withTimes(60, 45), TaskStatus::done, TaskStatus::inProgress, on(kFriday, 12, 10), "",
       "Te laat · 10 min", Tone::danger, true},
      {withTimes(0, 0), TaskStatus::done, TaskStatus::inProgress, on(kFriday, 12, 55), "",
       "Klaar vóór 13:00", Tone::brand, false},
      {withTimes(30, 30), TaskStatus::done, TaskStatus::done, on(kFriday, 14, 0), "", "", Tone::ok,
       false},
  };
  for (const Case& c : cases) {
    Day day;
    day.location = c.location;
    day.range = {
        withTasks(returned(booking(1, on(kFriday, 9), on(kFriday, 12))), c.cleaning, c.setup),
        booking(2, on(kFriday, 13), on(kFriday, 17))};
    const RoomCard card = day.cardAt(0, c.now);
    const std::string label = c.setupDue.toStdString();
    EXPECT_EQ(card.cleaning.due, c.cleaningDue) << label;
    EXPECT_EQ(card.setup.due, c.setupDue) << label;
    EXPECT_EQ(card.setup.tone, c.setupTone) << label;
    // The danger tone replaces the tone of the status only on the late row itself. The card as a
    // whole is late as soon as one row is, as in the case where only the cleaning has run over.
    EXPECT_EQ(card.setup.late, c.setupTone == Tone::danger) << label;
    EXPECT_EQ(card.late, c.late) << label;
  }
}

TEST(ZalenCrewClock, TheLastBookingsWorkIsDueOnTheNextBookingsDayAndNotBefore) {
  Day day;
  // No location is set, so 30 and 30 minutes apply: Monday 09:00 gives setup by 08:30 and cleaning
  // by 08:00, both with the date because they are not today.
  day.range = {returned(booking(1, on(kFriday, 9), on(kFriday, 12))),
               booking(2, on(17, 9), on(17, 12))};
  RoomCard card = day.cardAt(0, on(kFriday, 23, 0));
  EXPECT_EQ(card.setup.due, "Klaar vóór 17-03 08:30");
  EXPECT_EQ(card.cleaning.due, "Klaar vóór 17-03 08:00");
  EXPECT_FALSE(card.late);

  // Nothing after it: no due time, never late.
  day.range.pop_back();
  // cardAt() works the due times out again from the shortened range, so the times for the removed
  // Monday booking do not linger.
  card = day.cardAt(0, on(kFriday, 23, 0));
  EXPECT_EQ(card.setup.due, "");
  EXPECT_FALSE(card.late);
}

TEST(ZalenCrewClock, ALateRoomNamesItsFirstLateWorkAndTheStartItIsFor) {
  struct Case {
    const char* name;
    std::vector<BookingOverview> bookings;
    DateTime now;
    std::optional<LateWork> late;
  };
  // With 30 and 30 minutes, the work after the first booking is due at 10:00 and 10:30 for the
  // 11:00 start, and the work after the second at 14:00 and 14:30 for the 15:00 start. The case
  // times sit on these limits or just before them.
  const BookingOverview first = returned(booking(1, on(kFriday, 8), on(kFriday, 10)));
  const BookingOverview second = returned(booking(2, on(kFriday, 11), on(kFriday, 13)));
  const BookingOverview third = booking(3, on(kFriday, 15), on(kFriday, 17));
  BookingOverview cancelledSecond = second;
  cancelledSecond.booking.cancelled = true;
  // When the second booking is cancelled, the work after the first is due for 15:00 instead, so at
  // 14:00 only its cleaning is late. A setup that does not apply counts as nothing left to do, and
  // the third booking has no successor and so no due time.
  const Case cases[] = {
      {"on time", {first, second, third}, on(kFriday, 9, 59), std::nullopt},
      {"cleaning late for 11:00",
       {first, second, third},
       on(kFriday, 10, 0),
       LateWork{.cleaning = true, .setup = false, .nextStart = on(kFriday, 11)}},
      {"both late for 11:00",
       {first, second, third},
       on(kFriday, 10, 30),
       LateWork{.cleaning = true, .setup = true, .nextStart = on(kFriday, 11)}},
      {"the first pair done, the second late",
       {withTasks(first, TaskStatus::done, TaskStatus::done), second, third},
       on(kFriday, 14, 30),
       LateWork{.cleaning = true, .setup = true, .nextStart = on(kFriday, 15)}},
      {"a cancelled booking is passed over",
       {first, cancelledSecond, third},
       on(kFriday, 14, 0),
       LateWork{.cleaning = true, .setup = false, .nextStart = on(kFriday, 15)}},
      {"all done",
       {withTasks(first, TaskStatus::done, TaskStatus::done),
        withTasks(second, TaskStatus::done, TaskStatus::notApplicable), third},
       on(kFriday, 16, 0),
       std::nullopt},
  };
  for (const Case& c : cases) {
    Day day;
    day.range = c.bookings;
    const Room& room = day.room();
    EXPECT_EQ(lateWork(room, dueTimes(day.range, day.location), c.now), c.late) << c.name;
  }
}

TEST(ZalenCrewClock, AnOverriddenRoomIsTheRoomItsWorkIsDueIn) {
  Day day;
  // Booked in another room but moved to Serre by the override. If the override were ignored, the
  // first booking would have no successor in its room and its setup no due time, instead of being
  // due at 12:30.
  BookingOverview moved = booking(2, on(kFriday, 13), on(kFriday, 17), "Zaal 3");
  moved.booking.zaalOverride = "Serre";
  day.range = {returned(booking(1, on(kFriday, 9), on(kFriday, 12))), moved};
  EXPECT_EQ(day.cardAt(0, on(kFriday, 12, 40)).setup.due, "Te laat · 10 min");
}

// The planner moves the 11:00 booking to 15:00: the room's order, its next bookings and the
// due times all take the planner's start, so the card sets up for the booking the due time is
// for.
TEST(ZalenCrewClock, APlannersStartOrdersTheRoomAsItDatesItsWork) {
  Day day;
  BookingOverview moved = booking(2, on(kFriday, 11), on(kFriday, 12));
  moved.booking.startTimeOverride = on(kFriday, 15);
  moved.booking.endTimeOverride = on(kFriday, 16);
  // By the planner's start the room's order is 1 at 08:00, 3 at 13:00 and 2 at 15:00. Booking 4 on
  // Monday is not part of the day's list but is the next one after booking 2.
  day.range = {returned(booking(1, on(kFriday, 8), on(kFriday, 10))), returned(moved),
               returned(booking(3, on(kFriday, 13), on(kFriday, 14))),
               booking(4, on(17, 9), on(17, 12))};
  const Room& room = day.room();
  ASSERT_EQ(room.bookings.size(), 3U);
  const DueTimes due = dueTimes(day.range, day.location);
  // The next booking and the due time are found by separate functions. For each booking they must
  // name the same successor, or a card would show the checklist of one booking with the deadline
  // of another.
  for (std::size_t i = 0; i < room.bookings.size(); ++i) {
    const BookingOverview* next = nextBooking(room, i, day.today);
    const TaskDueTimes* times = due.of(*room.bookings[i]);
    // Stops the test when one of the three is missing, before the pointers and the optional are
    // read below.
    ASSERT_TRUE(next && times && times->setUpFor) << i;
    EXPECT_EQ(next->booking.id, times->setUpFor) << i;
  }
  EXPECT_EQ(room.bookings[1]->booking.id, 3);
  EXPECT_EQ(room.nextBeyond->booking.id, 4);

  // cardAt() rebuilds the rooms, so the reference room above must not be used from here on.
  RoomCard card = day.cardAt(0, on(kFriday, 9));
  EXPECT_EQ(card.nextLine, "Volgende: 13:00 — Bijeenkomst 3");
  EXPECT_EQ(card.setup.due, "Klaar vóór 12:30");
  card = day.cardAt(1, on(kFriday, 9));
  EXPECT_EQ(card.nextLine, "Volgende: 15:00 — Bijeenkomst 2");
  EXPECT_EQ(card.setup.due, "Klaar vóór 14:30");
  // The card shows the planner's times for the moved booking, not the 11:00 to 12:00 it was booked
  // for.
  EXPECT_EQ(day.cardAt(2, on(kFriday, 9)).times, "15:00–16:00");
}

TEST(ZalenInspection, ASetupCountsAsReadyOnlyOnceInspectedWhereTheLocationAsks) {
  struct Case {
    bool required;
    TaskStatus setup;
    bool inspected;
    RoomStatus status;
  };
  // Cleaning is done in each case, so only the setup and its inspection decide the status. A
  // finished setup without inspection waits only where the location requires one.
  const Case cases[] = {
      {false, TaskStatus::done, false, RoomStatus::klaar},
      {true, TaskStatus::done, false, RoomStatus::wachtOpControle},
      {true, TaskStatus::done, true, RoomStatus::klaar},
      // Work still to do wins over the wait.
      {true, TaskStatus::todo, false, RoomStatus::todo},
  };
  for (const Case& c : cases) {
    Day day;
    // Only the inspection setting matters here, so the lead and setup times are left unset.
    day.location = withTimes(std::nullopt, std::nullopt, c.required);
    BookingOverview b =
        withTasks(returned(booking(1, on(kFriday, 9), on(kFriday, 12))), TaskStatus::done, c.setup);
    if (c.inspected) {
      b.roomTaskStatus.inspectedAt = on(kFriday, 12, 40);
      b.roomTaskStatus.inspectedByName = "Piet";
    }
    day.range = {b};
    EXPECT_EQ(status(day.room(), day.today), c.status)
        << c.required << " " << static_cast<int>(c.setup) << " " << c.inspected;
  }
  EXPECT_EQ(statusText(RoomStatus::wachtOpControle), "Wacht op controle");
  EXPECT_EQ(statusTone(RoomStatus::wachtOpControle), Tone::inspect);
}

TEST(ZalenInspection, WhoMayInspectTicksAFinishedSetupAndEveryoneSeesWhoDid) {
  struct Case {
    bool canInspect;
    TaskStatus setup;
    bool inspected;
    bool shown;
    bool inspectable;
    QString mark;
  };
  // No location is set, so what shows does not depend on whether inspection is required. Someone
  // who may inspect gets the tick once the setup is done, and keeps it afterwards; someone who may
  // not sees the row only after an inspection, as a mark that cannot be changed.
  const Case cases[] = {
      {true, TaskStatus::done, false, true, true, ""},
      {true, TaskStatus::inProgress, false, false, false, ""},
      {false, TaskStatus::done, false, false, false, ""},
      {false, TaskStatus::done, true, true, false, "Gecontroleerd · Piet · 12:40"},
      {true, TaskStatus::done, true, true, true, "Gecontroleerd · Piet · 12:40"},
  };
  for (const Case& c : cases) {
    Day day;
    BookingOverview b =
        withTasks(returned(booking(1, on(kFriday, 9), on(kFriday, 12))), TaskStatus::done, c.setup);
    if (c.inspected) {
      b.roomTaskStatus.inspectedAt = on(kFriday, 12, 40);
      b.roomTaskStatus.inspectedByName = "Piet";
    }
    day.range = {b};
    const RoomCard card = day.cardAt(0, on(kFriday, 13), c.canInspect);
    EXPECT_EQ(card.inspectionShown, c.shown) << c.canInspect << c.inspected;
    EXPECT_EQ(card.inspectable, c.inspectable) << c.canInspect << c.inspected;
    EXPECT_EQ(card.inspected, c.inspected);
    EXPECT_EQ(card.inspectionMark, c.mark);
  }
}

TEST(ZalenSummary, CountsLateRoomsBesideTheirStatusAndPutsThemFirstUnderActieNodig) {
  // Cards are filled in by hand with just order, status and late, since the summary and the
  // sorting need nothing else.
  std::vector<RoomCard> cards(4);
  cards[0] = {.order = 0, .status = RoomStatus::todo};
  cards[1] = {.order = 1, .status = RoomStatus::bezig, .late = true};
  cards[2] = {.order = 2, .status = RoomStatus::wachtOpControle};
  cards[3] = {.order = 3, .status = RoomStatus::todo, .late = true};
  // Late is counted on top of the status and not instead of it: the four statuses add up to the 4
  // cards, while cards 1 and 3 are counted a second time as late.
  EXPECT_EQ(summarize(cards),
            (Summary{.klaar = 0, .bezig = 1, .todo = 2, .wachtOpControle = 1, .late = 2}));

  // The last argument is the "Actie nodig" filter. With it on, late card 3 goes ahead of card 0
  // despite its higher order.
  EXPECT_TRUE(shownBefore(cards[3], cards[0], true));
  EXPECT_FALSE(shownBefore(cards[0], cards[3], true));
  EXPECT_TRUE(shownBefore(cards[1], cards[3], true));   // among late rooms, the room order
  EXPECT_TRUE(shownBefore(cards[0], cards[3], false));  // "Alles" keeps the room order
  EXPECT_TRUE(passesFilter("Serre", RoomStatus::wachtOpControle, "", true));
  // Late while the guests still have the key: nothing to do yet, but someone has to act.
  EXPECT_TRUE(passesFilter("Serre", RoomStatus::klaar, "", true, true));
  // Being late gets a finished room past the action filter but not past the search: "Serre" does
  // not contain "zaal".
  EXPECT_FALSE(passesFilter("Serre", RoomStatus::klaar, "zaal", true, true));
}

// ---- Filter and empty states ------------------------------------------------------------------

TEST(ZalenFilter, SearchesThePartOfTheNameInAnyCaseAndHidesFinishedRoomsOnRequest) {
  struct Case {
    const char* search;
    RoomStatus status;
    bool actionOnly;
    bool shown;
  };
  // The search text is trimmed and compared without regard to case, so "  SERRE " finds "Grote
  // Serre", and any part of the name will do, as "rre" shows. An empty search matches, which
  // leaves the decision to the status; a matching name does not help a room the action filter
  // hides, and the reverse holds for "zaal".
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
  // The absence of bookings is reported first, even with the action filter on, because changing
  // the filter would not bring up a room. Only when there are bookings does the filter decide
  // which text explains an empty list.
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
