// Demonstration data: a believable day at the location, for trying every screen without an
// export of the venue's own. Loading it again replaces what an earlier load left, so it never
// doubles and always shows today.
#include <chrono>

#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/multi_day.hpp"
#include "dzr/server/store/booking_import.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/boxes.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/demo_data.hpp"
#include "dzr/server/store/lost_found.hpp"
#include "dzr/server/store/organizations.hpp"
#include "dzr/server/store/report_definitions.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

using namespace std::chrono_literals;
using std::chrono::days;

// The key under which the demo organisation is found again. The lookup takes no location, so a
// repeated load, also at another location, reuses one organisation instead of creating a second
// with the same number.
constexpr const char* kDemoDebtor = "DEMO-0001";

BookingCateringItem catering(std::string article, std::int64_t quantity, std::string room) {
  return {.article = std::move(article), .quantity = quantity, .room = std::move(room)};
}

BookingMaterialItem material(std::string article, std::int64_t quantity) {
  return {.article = std::move(article), .quantity = quantity};
}

// A booking of the demo organisation from `from` to `until` on `day`; its checklist follows from
// its layout and materials as an import would make it.
store::NewBooking booking(std::int64_t locationId, std::int64_t organizationId, std::string mNumber,
                          DateTime day, std::chrono::minutes from, std::chrono::minutes until,
                          std::string zaal, std::string title, std::int64_t guests,
                          std::optional<std::string> layout) {
  // The offsets count from `day`, which must therefore be a midnight: 9h and 17h give a booking
  // from 9:00 to 17:00. Catering, materials, reception and room tasks keep their defaults here;
  // seed() fills in what a booking needs before it is stored.
  store::NewBooking out{.booking = {.mNumber = std::move(mNumber),
                                    .locationId = locationId,
                                    .zaal = std::move(zaal),
                                    .startTime = day + from,
                                    .endTime = day + until,
                                    .monitorText = std::move(title),
                                    .organizationId = organizationId,
                                    .attendeeCount = guests,
                                    .setupOption = std::move(layout)}};
  return out;
}

// Derives the labels from the layout and the materials, so both must be final before this runs.
// The `add` step in seed() calls it just before storing; a material added later would be missing
// from the checklist.
void withChecklist(store::NewBooking& b) {
  b.checklist = store::setupChecklistLabels(b.booking.setupOption, b.materials);
}

// What seed() has created, for the message to the user. Bookings are not counted here, because the
// message states their number in its own text.
struct Seeded {
  std::int64_t boxEntries = 0;
  std::int64_t foundItems = 0;
};

// The duty manager's report needs sections to be tried. A location with sections of its own keeps
// them as they are; the sections are configuration, not the demo day, so removing the demo data
// leaves them.
void seedReportSections(db::Transaction& tx, std::int64_t locationId) {
  store::ReportDefinitions definitions(tx);
  // One existing section is enough to skip the whole set. This also keeps a second load from
  // doubling the sections, since it finds those of the first.
  if (!definitions.sections(locationId).empty()) return;
  using Kind = ReportSectionItemKind;
  // Each section title with its items, and for each item whether it is ticked off or filled in.
  // Sections and items are created in the order they are listed here.
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, Kind>>>> sections = {
      {"Receptie",
       {{"Kassa geteld", Kind::checkbox},
        {"Sleutels nog uit", Kind::textField},
        {"Gevonden voorwerpen geregistreerd", Kind::checkbox}}},
      {"Zalen", {{"Alle zalen nagelopen", Kind::checkbox}, {"Techniek", Kind::textField}}},
      {"Keuken", {{"Koelcellen gecontroleerd", Kind::checkbox}}},
      {"Afsluiten", {{"Ramen en deuren dicht", Kind::checkbox}, {"Alarm aan", Kind::checkbox}}},
  };
  for (const auto& [title, items] : sections) {
    // The section goes first because its items are created under the id it returns.
    const std::int64_t sectionId = definitions.createSection(locationId, title);
    for (const auto& [label, kind] : items) definitions.createItem(sectionId, label, kind);
  }
}

// Writes the whole demo day within the caller's transaction. It does not look for earlier demo
// rows, so the caller removes those first; otherwise the same M-numbers would be stored again.
// Bookings, box entries and found items are each marked as demo data right after creation. The
// organisation and the report sections are not marked. `today` must be a midnight, as all times
// are added to it.
Seeded seed(db::Transaction& tx, std::int64_t locationId, bool openOnSaturday, DateTime today) {
  seedReportSections(tx, locationId);
  store::Organizations organizations(tx);
  std::int64_t organizationId = 0;
  // A known organisation is used as it is: its name and note are not written again, so changes
  // made to them stay.
  if (auto known = organizations.idOfDebtorNumber(kDemoDebtor)) {
    organizationId = *known;
  } else {
    organizationId = organizations.create(kDemoDebtor, "Stichting Voorbeeld (demo)",
                                          "Altijd een flipover met extra stiften klaarzetten.");
  }

  store::Bookings bookings(tx);
  store::DemoData demo(tx, locationId);
  Seeded out;
  // Every demo booking goes through here, so that none is stored without its checklist or left
  // unmarked. The booking is taken by value because the checklist is filled in on it before
  // create() gets it. The mark needs the id that create() returns, so it can only follow.
  const auto add = [&](store::NewBooking b) {
    withChecklist(b);
    const std::int64_t id = bookings.create(b);
    demo.markBooking(id);
    return id;
  };

  // Lunch in the restaurant; the key is out and the room was set up this morning.
  store::NewBooking jaarvergadering =
      booking(locationId, organizationId, "DEMO-1001", today, 9h, 17h, "Zaal 1",
              "Jaarvergadering Woningcorporatie De Linde", 24, "U-vorm");
  jaarvergadering.booking.reservationNote = "Sprekers komen om 8:30; graag water op tafel.";
  // Catering names its own room, apart from the booking's: the coffee is served in Zaal 1, where
  // the meeting is, and the lunch elsewhere.
  jaarvergadering.catering = {catering("Koffie/thee doorlopend", 24, "Zaal 1"),
                              catering("Lunchbuffet", 24, "R Restaurant")};
  jaarvergadering.materials = {material("Beamer", 1), material("Flipover", 2)};
  // Meal times are full moments, not offsets: today + 12h + 30min is 12:30 on the day of the
  // booking.
  jaarvergadering.reception = {.keyStatus = KeyStatus::issued, .lunchTime = today + 12h + 30min};
  jaarvergadering.roomTasks = {.cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::done};
  add(std::move(jaarvergadering));

  // Dinner in the room in the evening; setting up has begun.
  store::NewBooking teamdag = booking(locationId, organizationId, "DEMO-1002", today, 13h, 21h,
                                      "Zaal 3", "Teamdag Gemeente Zeist", 16, "Carré");
  teamdag.catering = {catering("Diner 3-gangen", 16, "Zaal 3"),
                      catering("Frisdranken", 16, "Zaal 3")};
  teamdag.materials = {material("Flipover", 1), material("Geluidsinstallatie", 1)};
  // Only the dinner time is set, 18:00, which lies within the booking's 13:00 to 21:00. The key
  // status keeps its default.
  teamdag.reception = {.dinnerTime = today + 18h};
  teamdag.roomTasks = {.cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::inProgress};
  add(std::move(teamdag));

  // Three days the venue is open, the one before today to the one after, with lunch in the
  // restaurant each day.
  const DateTime runDays[] = {multiDay::previousOpenDay(today, openOnSaturday), today,
                              multiDay::nextOpenDay(today, openOnSaturday)};
  // `offset` is a position in the run, not a number of calendar days, because closed days may lie
  // in between. That is why the day is read from runDays, where -1, 0 and 1 become index 0, 1 and
  // 2, and not calculated as today + offset.
  for (int offset = -1; offset <= 1; ++offset) {
    const DateTime day = runDays[offset + 1];
    // All three days carry the same M-number, so here it does not identify a single booking. Just
    // one of them falls on today.
    store::NewBooking training =
        booking(locationId, organizationId, "DEMO-1003", day, 9h, 16h + 30min, "Zaal 5",
                "Driedaagse training Leiderschap", 12, "Cabaret");
    training.catering = {catering("Lunch", 12, "R Restaurant")};
    training.materials = {material("Flipover", 1), material("Whiteboard", 1)};
    // Only the first day, offset -1, has been completed: its key is back and its lunch is done.
    // Today and the next open day still have the key in and lunch to come.
    training.reception = {.keyStatus = offset < 0 ? KeyStatus::returned : KeyStatus::notIssued,
                          .lunchTime = day + 12h,
                          .lunchDone = offset < 0};
    // Cleaning and setup share one status per day: done for the day before, to do for today and
    // the day after.
    const TaskStatus done = offset < 0 ? TaskStatus::done : TaskStatus::todo;
    training.roomTasks = {.cleaningStatus = done, .setupStatus = done};
    add(std::move(training));
  }

  // A short morning meeting with coffee and cake in the room, already over and being cleaned.
  store::NewBooking bestuur =
      booking(locationId, organizationId, "DEMO-1004", today, 8h + 30min, 11h, "Zaal 2",
              "Bestuursoverleg Stichting Groen", 8, std::nullopt);
  // This booking has no layout and gets no materials, so its checklist is derived from an empty
  // layout and an empty list.
  bestuur.catering = {catering("Koffie met koek", 8, "Zaal 2")};
  bestuur.reception = {.keyStatus = KeyStatus::returned};
  bestuur.roomTasks = {.cleaningStatus = TaskStatus::inProgress, .setupStatus = TaskStatus::done};
  add(std::move(bestuur));

  store::Boxes boxes(tx);
  // Stores one delivery for today, marks it and counts it. The number of boxes and the barcodes
  // are passed separately and are not compared here, so keep them in step: 2 boxes go with two
  // codes, 1 box with one.
  const auto delivery = [&](std::string mNumber, std::int64_t count, bool placed,
                            std::vector<std::string> codes) {
    const std::int64_t id = boxes.create({.date = today,
                                          .locationId = locationId,
                                          .mNumber = std::move(mNumber),
                                          .organizationName = "Stichting Voorbeeld (demo)",
                                          .boxCount = count,
                                          .placed = placed},
                                         codes);
    demo.markBoxEntry(id);
    ++out.boxEntries;
  };
  // One delivery still has to be placed and the other has been, so both states can be seen. Each
  // belongs to a booking made above through its M-number.
  delivery("DEMO-1001", 2, false, {"DEMO0000001", "DEMO0000002"});
  delivery("DEMO-1003", 1, true, {"DEMO0000003"});

  store::LostFound found(tx);
  store::ChangeLog changes(tx);
  // Read once, so that the claim below and its line in the history carry exactly the same moment.
  const DateTime now = venueNow();
  // Each item with the history its steps would have written.
  struct Change {
    // The moment is given with each line because the history lies partly in the past. For the same
    // reason the lines go straight to the change log: logChange, which the real calls use, takes
    // no moment.
    DateTime at;
    std::string summary;
  };
  // Stores an item with its history. The location is filled in here, so the items below leave it
  // out. The history can only be written after create(), since each line refers to the item by its
  // new id. The summaries are typed out by hand and follow the wording of the lost-and-found
  // calls; when that wording changes, these should change too.
  const auto foundItem = [&](LostFoundItem item, const std::vector<Change>& history) {
    item.locationId = locationId;
    const std::int64_t id = found.create(item);
    demo.markFoundItem(id);
    for (const Change& change : history) {
      changes.add({.locationId = locationId,
                   .entityType = kLostFoundEntity,
                   .entityId = id,
                   .userName = "Sanne de Boer",
                   .summary = change.summary,
                   .createdAt = change.at});
    }
    ++out.foundItems;
  };
  // No status is given, so this item keeps the default one. It was registered yesterday at 17:20,
  // counted from midnight.
  foundItem(
      {.date = today - days{1},
       .zaal = "Zaal 5",
       .employeeName = "Receptie",
       .itemDescription = "Zwarte paraplu",
       .mNumber = "DEMO-1003"},
      {{today - days{1} + 17h + 20min, "Geregistreerd: Zwarte paraplu, gevonden door Receptie"}});
  // A claimed item has two lines of history, registration and claim, 40 minutes apart: with a
  // claim at 14:00 the registration is at 13:20. The claim line repeats the name, contact and
  // pickup note from the fields, so they must be changed together.
  foundItem(
      {.date = today,
       .zaal = "Zaal 2",
       .employeeName = "Zaalzet",
       .itemDescription = "Laptoplader (USB-C)",
       .notes = "Lag onder de tafel bij het raam.",
       .mNumber = "DEMO-1004",
       .status = LostFoundStatus::claimed,
       .claimedByName = "J. de Vries",
       .claimedByContact = "06-12345678",
       .claimedAt = now,
       .pickupNote = "Komt vrijdag na 17u langs."},
      {{now - 40min, "Geregistreerd: Laptoplader (USB-C), gevonden door Zaalzet"},
       {now, "Geclaimd door J. de Vries (06-12345678); ophalen: Komt vrijdag na 17u langs."}});
  // Handed over yesterday: shown with "Toon opgehaald".
  foundItem({.date = today - days{2},
             .zaal = "Zaal 1",
             .employeeName = "Receptie",
             .itemDescription = "Grijze sjaal",
             .status = LostFoundStatus::pickedUp,
             .claimedByName = "M. Bakker",
             .claimedAt = today - days{1} + 10h,
             .pickedUpByEmployeeName = "Receptie",
             .pickedUpAt = today - days{1} + 16h},
            {{today - days{2} + 15h, "Geregistreerd: Grijze sjaal, gevonden door Receptie"},
             {today - days{1} + 10h, "Geclaimd door M. Bakker"},
             {today - days{1} + 16h, "Opgehaald, overhandigd door Receptie"}});
  return out;
}

}  // namespace

void registerDemoDataMethods(CallService& calls) {
  using namespace api::demoData;

  calls.write<seedDemoData>([](CallContext& ctx, const seedDemoData& args) {
    // Comes before anything is removed, so that a refused caller leaves the demo data as it was.
    // The location is also needed for its Saturday setting.
    const Location location = authorizedLocation(ctx, args.locationId);
    // Removing and seeding share one transaction, so a load that fails halfway does not leave the
    // location with half a demo day.
    store::DemoData(ctx.tx, args.locationId).remove();
    // A location without a Saturday setting counts as open on Saturday. This only affects which
    // days the training falls on.
    const Seeded seeded =
        seed(ctx.tx, args.locationId, location.openOnSaturday.value_or(true), venueToday());
    ctx.changed(args.locationId);
    // The 4 is part of the text and must follow seed(): DEMO-1001, 1002 and 1004 plus today's day
    // of 1003. The other two numbers are counted, at present 2 deliveries and 3 found items.
    return "Demo-data geladen: 4 boekingen voor vandaag (een daarvan loopt drie dagen), " +
           std::to_string(seeded.boxEntries) + " dozenleveringen en " +
           std::to_string(seeded.foundItems) + " gevonden voorwerpen.";
  });

  calls.write<removeDemoData>([](CallContext& ctx, const removeDemoData& args) {
    // Called for its check alone; the location it returns is not needed.
    authorizedLocation(ctx, args.locationId);
    // The count that remove() returns is the answer to the caller.
    const std::int64_t removed = store::DemoData(ctx.tx, args.locationId).remove();
    ctx.changed(args.locationId);
    return removed;
  });
}

}  // namespace dzr::server
