/*
 * Builds an invented week of bookings for one venue and lays it out as the rows of its exports.
 * planWeek has a Planner go through the rooms day by day and sorts what comes out; laterWeek takes
 * such a week and returns a copy with some bookings changed. weekLists turns either one into four
 * lists drawn from the same bookings, so that their numbers, days and counts agree. Chance comes
 * from one seeded Dice per call, which makes the number and order of draws part of the result: one
 * draw more or less changes what is drawn after it. Times stay minutes since midnight until the
 * rows are written.
 */
#include "week_workbook.hpp"

#include <algorithm>
#include <array>
#include <random>
#include <span>
#include <tuple>

#include "dzr/import/cells.hpp"

namespace dzr::week {

namespace {

using namespace std::chrono;
using import::testing::Empty;
using import::testing::Value;

/// Draws from the seed with plain arithmetic on the engine's numbers, which the standard fixes,
/// unlike its distributions: the same week on every compiler.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  // Gives 0 up to and including n - 1, so n must be above zero.
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  // Takes one draw whatever the percentage; with 3, the draws 0, 1 and 2 out of 0 to 99 count as a
  // hit.
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(std::span<const T> from) {
    // The list must not be empty, since below(0) would divide by zero.
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

 private:
  std::mt19937 engine_;
};

// Minutes since midnight, so at(8, 30) is 510 and times can be compared and added as plain
// numbers.
constexpr int at(int hours, int minutes = 0) {
  return hours * 60 + minutes;
}

struct Room {
  std::string name;
  int capacity;
};

// Gives 62 rooms: 40 numbered, 19 named and 3 large ones. Their order counts, because the Planner
// keeps its runs by index and both planWeek and laterWeek draw while going by this list.
std::vector<Room> rooms() {
  std::vector<Room> out;
  for (int n = 1; n <= 40; ++n) {
    // Zaal 1 to 12 hold 12 people, 13 to 30 hold 30, and 31 to 40 hold 60.
    out.push_back({"Zaal " + std::to_string(n), n <= 12 ? 12 : n <= 30 ? 30 : 60});
  }
  for (const char* name :
       {"Serre", "Tuinkamer", "Bibliotheek", "Kelder 1", "Kelder 2", "Orangerie", "Koetshuis",
        "Boardroom", "Studio", "Atelier", "Vide", "Torenkamer", "Salon", "Wintertuin", "Leeskamer",
        "Directiekamer", "Paviljoen", "Zolder", "Kapel"}) {
    out.push_back({name, 40});
  }
  for (const char* name : {"Grote Zaal", "Theaterzaal", "Zaal Amersfoort – Eemzijde"}) {
    out.push_back({name, 120});
  }
  return out;
}

// An empty debtorNote means there is none and becomes an empty cell in the draaiboek.
struct Organization {
  const char* name;
  const char* debtorNote;
};

// The position of an entry also sets its debtor number, so inserting one in the middle renumbers
// those after it.
constexpr std::array<Organization, 48> kOrganizations = {{
    {"Gemeente Zeist", ""},
    {"Rabobank Utrecht", "Factuur naar afdeling Facilitair, o.v.v. kostenplaats 4410"},
    {"Provincie Utrecht", ""},
    {"UMC Utrecht", "Vaste klant: bij voorkeur dezelfde zaal als vorige keer"},
    {"Hogeschool Utrecht", ""},
    {"Belastingdienst", "Inkoopordernummer verplicht op de factuur"},
    {"ProRail", ""},
    {"Gemeente Amersfoort", ""},
    {"Gemeente Nieuwegein", ""},
    {"Gemeente Houten", "Contactpersoon wisselt; altijd bevestiging sturen"},
    {"Waterschap Vallei en Veluwe", ""},
    {"GGD regio Utrecht", ""},
    {"Politie Midden-Nederland", "Geen namen op het welkomstbord"},
    {"Universiteit Utrecht", ""},
    {"Het Utrechts Archief", ""},
    {"Stichting Present", "Maatschappelijk tarief"},
    {"Vitens", ""},
    {"Stedin", ""},
    {"Kadaster", ""},
    {"RIVM", "Factuur digitaal via het inkoopportaal"},
    {"Rijkswaterstaat Midden-Nederland", ""},
    {"Triodos Bank", ""},
    {"de Volksbank", ""},
    {"Centraal Beheer", ""},
    {"Achmea", "Raamovereenkomst 2026"},
    {"ASR Nederland", ""},
    {"Jaarbeurs", ""},
    {"KNVB", ""},
    {"VNG", ""},
    {"Berenschot", ""},
    {"Twynstra Gudde", ""},
    {"Arcadis", ""},
    {"Royal HaskoningDHV", ""},
    {"Sweco", ""},
    {"Antea Group", ""},
    {"BAM Bouw en Techniek", "Bouwplaatsmedewerkers: veiligheidsschoenen bij de ingang laten"},
    {"Heijmans", ""},
    {"Dura Vermeer", ""},
    {"Humanitas Utrecht", ""},
    {"Leger des Heils", ""},
    {"Zorggroep Charim", ""},
    {"Altrecht GGZ", ""},
    {"Stichting Vluchtelingenwerk Midden-Nederland", ""},
    {"Rode Kruis afdeling Utrecht-Stad", ""},
    {"Scouting Nederland regio Eemland", ""},
    {"Koninklijke Nederlandse Vereniging van Bijenhouders", ""},
    {"Bibliotheek Eemland", ""},
    {"Ondernemersvereniging Amersfoort-Centrum", ""},
}};

// The size must match the number of entries: with fewer, the rest would be null pointers, which
// cannot be made into a title.
constexpr std::array<const char*, 30> kActivities = {
    "Teamdag",
    "Heidag",
    "Cursus EHBO",
    "BHV-herhaling",
    "Vergadering",
    "Bestuursvergadering",
    "Ledenvergadering",
    "Kick-off",
    "Strategiesessie",
    "Training Timemanagement",
    "Workshop Agile werken",
    "Intervisie",
    "Masterclass Leiderschap",
    "Klantendag",
    "Netwerkbijeenkomst",
    "Sollicitatiegesprekken",
    "Examen",
    "Opleiding VCA",
    "Themamiddag",
    "Inspiratiesessie",
    "Brainstorm",
    "Directieoverleg",
    "Training Gespreksvaardigheden",
    "Cursus Excel gevorderd",
    "Symposium",
    "Congres",
    "Teambuilding",
    "Evaluatiedag",
    "Tweedaagse training Leidinggeven aan verandering – module 3 van 5",
    "Ondernemingsraad"};

// The last note is one entry: its adjacent literals are joined. A comma forgotten between two
// notes would join those in the same way and leave a null pointer at the end.
constexpr std::array<const char*, 12> kReservationNotes = {
    "Graag water en glazen op tafel",
    "Gasten komen via de achteringang",
    "Spreker neemt eigen laptop mee (USB-C)",
    "Parkeerkaarten klaarleggen bij de receptie",
    "Rolstoeltoegankelijk; één deelnemer in rolstoel",
    "Welkomstbord bij de ingang",
    "Zaal graag een halfuur eerder open",
    "Geen catering in de zaal tijdens het examen",
    "Ramen open voor de start, de groep is groot",
    "Contactpersoon ter plaatse: mevrouw De Vries, 06-12345678",
    "Garderobe bemensen",
    "Lange notitie: de groep komt in twee delen aan; de eerste helft om kwart voor negen, de "
    "tweede helft pas na de lunch, graag beide keren koffie klaarzetten en de zaal tussendoor "
    "luchten"};

// Used as the remark on a catering line.
constexpr std::array<const char*, 6> kDiets = {
    "2x vegetarisch", "1x glutenvrij, 1x lactosevrij", "1x halal",
    "3x vegan",       "1x notenallergie (ernstig)",    "1x vegetarisch, 1x zonder varkensvlees"};

// Chooses from the layouts that suit the size of the group: up to 12, up to 40, or more.
std::string layoutFor(Dice& dice, int attendees) {
  // An entry listed twice is drawn twice as often, so Carré comes up two times in three.
  static constexpr std::array<const char*, 3> kSmall = {"U-vorm", "Carré", "Carré"};
  static constexpr std::array<const char*, 4> kMiddle = {"U-vorm", "Carré", "School", "Cabaret"};
  static constexpr std::array<const char*, 3> kLarge = {"Theater", "Cabaret", "School"};
  // The type is spelled out because it cannot be deduced from an array where a span is expected.
  if (attendees <= 12) return dice.pick<const char*>(kSmall);
  if (attendees <= 40) return dice.pick<const char*>(kMiddle);
  return dice.pick<const char*>(kLarge);
}

using Slots = std::vector<std::pair<int, int>>;

/// A room's day: its bookings' times, from a handful of patterns a venue sees.
Slots daySlots(Dice& dice) {
  // Within a pattern the slots go up in time and don't overlap, which keeps a room from being
  // booked twice at once.
  static const std::array<Slots, 5> kPatterns = {{
      {{at(8, 30), at(10)},
       {at(10, 15), at(11, 45)},
       {at(12), at(13)},
       {at(13, 30), at(15)},
       {at(15, 15), at(16, 45)},
       {at(17), at(18)},
       {at(19), at(21, 30)}},
      {{at(8), at(10)},
       {at(10, 30), at(12, 30)},
       {at(13), at(15)},
       {at(15, 30), at(17, 30)},
       {at(18), at(20)},
       {at(20, 15), at(22)}},
      {{at(9), at(11)}, {at(11, 15), at(12, 45)}, {at(13, 30), at(17)}, {at(19), at(21, 30)}},
      {{at(9), at(12, 30)}, {at(13, 30), at(17)}, {at(19), at(22)}},
      {{at(9), at(17)}, {at(19, 30), at(22)}},
  }};
  // Percentages by pattern. They must add up to 100, or a high roll would run past the end in the
  // loop below.
  static constexpr std::array<int, 5> kWeights = {35, 35, 15, 10, 5};
  // Each weight passed is taken off the roll. A roll of 72 becomes 37 and then 2, which is below
  // 15, so it picks the third pattern.
  int roll = dice.below(100);
  std::size_t pattern = 0;
  while (roll >= kWeights[pattern]) roll -= kWeights[pattern++];
  Slots out;
  for (const auto& slot : kPatterns[pattern]) {
    // Drops about one slot in twenty, so that rooms with the same pattern still differ and have
    // gaps.
    if (!dice.chance(5)) out.push_back(slot);
  }
  return out;
}

// Plans one week and is then used up: plan() moves the bookings out, and the counter and runs are
// not reset.
class Planner {
 public:
  explicit Planner(const WeekPlan& plan) : dice_(plan.seed), monday_(mondayOf(plan.monday)) {}

  std::vector<BookingDay> plan() {
    const std::vector<Room> all = rooms();
    runs_.resize(all.size());
    for (int weekday = 0; weekday < 5; ++weekday) {
      for (std::size_t r = 0; r < all.size(); ++r) {
        const Room& room = all[r];
        const Day day = monday_ + days(weekday);
        // Comes before the other choices, because a run holds its room from 09:00 to 17:00 and a
        // day pattern would overlap it.
        if (runs_[r].daysLeft > 0) {
          continueRun(r, room, day);
          continue;
        }
        if (weekday < 4 && room.capacity >= 30 && dice_.chance(8)) {
          // A run lasts two or three days but ends on Friday at the latest. On Thursday, weekday
          // 3, the limit is 5 - 3 = 2 days; Friday is barred above because one day is no run.
          startRun(r, room, day, std::min(2 + dice_.below(2), 5 - weekday));
          continue;
        }
        for (const auto& [start, end] : daySlots(dice_)) add(room, day, start, end);
      }
    }
    // Saturday: a few large rooms.
    const Day saturday = monday_ + days(5);
    for (const Room& room : all) {
      // Small rooms are passed over before the draw, so they take nothing from the dice.
      if (room.capacity < 40 || !dice_.chance(30)) continue;
      add(room, saturday, at(10), at(16));
      if (dice_.chance(40)) add(room, saturday, at(18), at(23, 30));
    }
    // The move is written out because a returned member would otherwise be copied.
    return std::move(out_);
  }

 private:
  // A multi-day booking under way in one room; daysLeft counts the days still to be written, and
  // zero means the room has no run.
  struct Run {
    int daysLeft = 0;
    BookingDay first;
  };

  // Numbers count up from M-250001. A run takes one number for all its days, which is how its days
  // belong together.
  std::string nextMNumber() { return "M-" + std::to_string(250001 + counter_++); }

  // Makes a booking without catering or materials; add and continueRun see to those, as they
  // depend on the headcount and times set here.
  BookingDay booking(const Room& room, Day day, int start, int end) {
    BookingDay b;
    b.mNumber = nextMNumber();
    b.day = day;
    b.start = start;
    b.end = end;
    b.room = room.name;
    // From 4 people up to a full room: a capacity of 12 gives 4 + (0 to 8). The capacity must
    // therefore be above 3.
    b.attendees = 4 + dice_.below(room.capacity - 3);
    const char* activity = dice_.pick<const char*>(kActivities);
    if (dice_.chance(85)) {
      const auto index = static_cast<std::size_t>(dice_.below(int(kOrganizations.size())));
      const Organization& org = kOrganizations[index];
      b.organization = org.name;
      // Derived from the index, so an organization has the same number in all its bookings; index
      // 1 gives 100237.
      b.debtorNumber = std::to_string(100200 + index * 37);
      b.debtorNote = org.debtorNote;
      b.title = std::string(activity) + " " + org.name;
    } else {
      b.title = activity;
    }
    if (dice_.chance(85)) b.layout = layoutFor(dice_, b.attendees);
    if (dice_.chance(25)) b.reservationNote = dice_.pick<const char*>(kReservationNotes);
    b.cancelled = dice_.chance(3);
    return b;
  }

  void add(const Room& room, Day day, int start, int end) {
    BookingDay b = booking(room, day, start, end);
    // Tells cater whether the day is Saturday, when a dinner is certain instead of likely.
    cater(b, day == monday_ + days(5));
    equip(b);
    out_.push_back(std::move(b));
  }

  void startRun(std::size_t r, const Room& room, Day day, int length) {
    BookingDay b = booking(room, day, at(9), at(17));
    b.title = "Meerdaagse " + b.title;
    b.cancelled = false;  // a run is cancelled whole or not at all; not in this week
    // Stored before it has catering or materials, so each day adds its own to the same number,
    // title, headcount and layout.
    runs_[r] = {length, b};
    // Writes the first day at once; plan() calls continueRun for the days after it.
    continueRun(r, room, day);
  }

  void continueRun(std::size_t r, const Room& room, Day day) {
    Run& run = runs_[r];
    BookingDay b = run.first;
    b.day = day;
    b.catering.clear();
    b.materials.clear();
    // Counted down before the check for dinner below. With two days, the first leaves 1 and gets
    // dinner, the second leaves 0 and gets none.
    --run.daysLeft;
    b.catering.push_back({"Koffie/thee", b.attendees, -1, room.name, ""});
    b.catering.push_back({"Lunch buffet", b.attendees, at(12, 30), "R Restaurant", ""});
    // The guests stay the night: dinner on every day but the last.
    if (run.daysLeft > 0) {
      b.catering.push_back({"Diner 3 gangen", b.attendees, at(18), "R Restaurant",
                            dice_.chance(40) ? dice_.pick<const char*>(kDiets) : ""});
    }
    equip(b);
    out_.push_back(std::move(b));
    // The run ends at 17:00, so the evening can go to another booking, with a number of its own.
    if (dice_.chance(40)) add(room, day, at(19, 30), at(22));
  }

  void cater(BookingDay& b, bool saturday) {
    const std::string& room = b.room;
    // Minus one means no set time; keukenlijst writes an empty cell for it.
    if (dice_.chance(90)) b.catering.push_back({"Koffie/thee", b.attendees, -1, room, ""});
    if (dice_.chance(8)) b.catering.push_back({"Gebak bij de koffie", b.attendees, -1, room, ""});
    // Lunch in the middle of a day's booking, at the end of a morning, or to start an afternoon.
    const bool overLunch = b.start <= at(12) && b.end >= at(13);
    // A slot can fit more than one case: 12:00 to 13:00 fits all three, and then has a second
    // chance of lunch when the first draw fails.
    const bool morning = b.end >= at(12) && b.end <= at(13);
    const bool afternoon = b.start >= at(12) && b.start <= at(13, 30);
    if ((overLunch && dice_.chance(75)) || ((morning || afternoon) && dice_.chance(55))) {
      static constexpr std::array<const char*, 4> kLunches = {"Lunch buffet", "Lunch (broodjes)",
                                                              "Luxe lunch", "Walking lunch"};
      // A booking from 09:00 to 17:00 has lunch at 12:00, 12:30 or 13:00. One that ends before
      // 13:30 draws from the first two. A morning to 12:30 eats at 12:30, an afternoon from 13:30
      // at 13:30.
      const int time = overLunch ? at(12) + 30 * dice_.below(b.end >= at(13, 30) ? 3 : 2)
                       : morning ? b.end
                                 : b.start;
      // The draws inside the braces are made from left to right by the rules of the language, so
      // their order is the same on every compiler.
      b.catering.push_back({dice_.pick<const char*>(kLunches), b.attendees, time,
                            dice_.chance(60) ? "R Restaurant" : room,
                            dice_.chance(25) ? dice_.pick<const char*>(kDiets) : ""});
    }
    const bool overDinner =
        (b.start <= at(17) && b.end >= at(19)) || (b.start >= at(18) && b.start <= at(19, 30));
    if (overDinner && (saturday || dice_.chance(60))) {
      static constexpr std::array<const char*, 3> kDinners = {"Diner 3 gangen", "Buffet diner",
                                                              "Walking dinner"};
      const int time = b.start >= at(18) ? b.start : at(17, 30) + 30 * dice_.below(3);
      b.catering.push_back({dice_.pick<const char*>(kDinners), b.attendees, time, "R Restaurant",
                            dice_.chance(25) ? dice_.pick<const char*>(kDiets) : ""});
    }
    if (dice_.chance(10)) {
      b.catering.push_back({"Dieetwensen", 2, -1, room, dice_.pick<const char*>(kDiets)});
    }
    if (dice_.chance(5)) {
      // One for every eight people, plus one: 30 people get 30 / 8 + 1 = 4, an hour after the
      // start.
      b.catering.push_back({"Taart", b.attendees / 8 + 1, b.start + 60, room, "Verjaardag"});
    }
  }

  // Runs anew for each day of a run, so the materials may differ from day to day. The headcount
  // must be set first, as microphones need more than 30 people and the sound set more than 60.
  void equip(BookingDay& b) {
    if (dice_.chance(55)) {
      b.materials.push_back({"Beamer", 1, dice_.chance(20) ? "HDMI en clicker" : ""});
    }
    if (dice_.chance(50)) {
      b.materials.push_back(
          {"Flipover", 1 + dice_.below(2), dice_.chance(30) ? "met stiften" : ""});
    }
    if (dice_.chance(15)) b.materials.push_back({"Laptop", 1, ""});
    if (b.attendees > 30 && dice_.chance(60)) {
      b.materials.push_back(
          {"Microfoon", 1 + dice_.below(3), dice_.chance(50) ? "headset" : "handheld"});
    }
    if (dice_.chance(10)) b.materials.push_back({"Whiteboard", 1, ""});
    if (b.attendees > 60 && dice_.chance(40)) {
      b.materials.push_back({"Geluidsset", 1, "inclusief technicus"});
    }
  }

  Dice dice_;
  Day monday_;
  int counter_ = 0;
  std::vector<Run> runs_;  // by room
  std::vector<BookingDay> out_;
};

Value text(std::string value) {
  return value;
}
// Writes a missing value as a truly empty cell, not as a text of no characters.
Value textOrEmpty(const std::string& value) {
  return value.empty() ? Value(Empty{}) : Value(value);
}
/// Dates and times as the exports hold them: Excel serials and fractions of a day.
Value excelDay(Day day) {
  // Counting from 30 December 1899 matches Excel for dates from 1 March 1900 on, because Excel
  // counts a 29 February 1900 that did not exist. 1 January 2000 becomes 36526.
  return static_cast<double>((day - sys_days(1899y / December / 30)).count());
}
Value excelTime(int minutes) {
  // 09:00 is 540 / 1440 = 0.375. The cast comes first, as whole numbers would divide to zero.
  return static_cast<double>(minutes) / (24 * 60);
}

// Gives the title, the period and a blank row, so the column names land on the fourth row. The
// period is read from the first and last booking, which is right only when they are sorted by day;
// an empty week leaves it blank.
Rows titleRows(const char* list, const std::string& location, const std::vector<BookingDay>& all) {
  const std::string period = all.empty() ? std::string()
                                         : import::formatDay(all.front().day) + " t/m " +
                                               import::formatDay(all.back().day);
  return {{text(std::string(list) + " " + location)}, {text("Periode"), text(period)}, {}};
}

// One row per booking day, cancelled ones included. With earlier set, these still read as
// definite, so importing the second export after the first brings the cancellations.
Rows draaiboek(const std::vector<BookingDay>& all, const std::string& location, bool earlier) {
  Rows rows = titleRows("Draaiboek", location, all);
  rows.push_back({text("M-nummer"), text("Datum"), text("Begintijd"), text("Eindtijd"),
                  text("Zaal"), text("Omschrijving"), text("Organisatie"), text("Debiteurnummer"),
                  text("Aantal personen"), text("Opstelling"), text("Reserveringsnotitie"),
                  text("Debiteurnotitie"), text("Status")});
  for (const BookingDay& b : all) {
    const bool cancelled = b.cancelled && !earlier;
    rows.push_back({text(b.mNumber), excelDay(b.day), excelTime(b.start), excelTime(b.end),
                    text(b.room), text(b.title), textOrEmpty(b.organization),
                    textOrEmpty(b.debtorNumber), static_cast<double>(b.attendees),
                    textOrEmpty(b.layout), textOrEmpty(b.reservationNote),
                    textOrEmpty(b.debtorNote), text(cancelled ? "Geannuleerd" : "Definitief")});
  }
  return rows;
}

// One row per catering line, tied to its booking by number and day. The day is needed because a
// run uses one number on several days.
Rows keukenlijst(const std::vector<BookingDay>& all, const std::string& location) {
  Rows rows = titleRows("Keukenlijst", location, all);
  rows.push_back({text("M-nummer"), text("Datum"), text("Tijd"), text("Artikel"), text("Aantal"),
                  text("Ruimte"), text("Opmerking")});
  for (const BookingDay& b : all) {
    if (b.cancelled) continue;
    for (const CateringLine& line : b.catering) {
      rows.push_back({text(b.mNumber), excelDay(b.day),
                      line.minutes < 0 ? Value(Empty{}) : excelTime(line.minutes),
                      text(line.article), static_cast<double>(line.count), text(line.room),
                      textOrEmpty(line.remark)});
    }
  }
  return rows;
}

Rows hulpmiddelenlijst(const std::vector<BookingDay>& all, const std::string& location) {
  Rows rows = titleRows("Hulpmiddelenlijst", location, all);
  rows.push_back({text("M-nummer"), text("Datum"), text("Artikel"), text("Aantal"),
                  text("Opstelling"), text("Opmerking")});
  for (const BookingDay& b : all) {
    if (b.cancelled) continue;
    // The layout rides on the first line, or on a line of its own when there are none.
    if (b.materials.empty()) {
      if (!b.layout.empty()) {
        // Article and count stay empty here, to keep the layout in its own column.
        rows.push_back({text(b.mNumber), excelDay(b.day), Empty{}, Empty{}, text(b.layout)});
      }
      continue;
    }
    for (std::size_t i = 0; i < b.materials.size(); ++i) {
      const MaterialLine& line = b.materials[i];
      // The layout is given once per booking; later lines leave the cell empty.
      rows.push_back({text(b.mNumber), excelDay(b.day), text(line.article),
                      static_cast<double>(line.count),
                      i == 0 ? textOrEmpty(b.layout) : Value(Empty{}), textOrEmpty(line.remark)});
    }
  }
  return rows;
}

}  // namespace

Day mondayOf(Day day) {
  const weekday wd{day};
  // Sunday is 0 in c_encoding, so adding 6 modulo 7 gives the days since Monday: Monday 0,
  // Wednesday 2, Sunday 6. A Sunday thus belongs to the week that began six days before.
  return day - days((wd.c_encoding() + 6) % 7);
}

std::vector<BookingDay> planWeek(const WeekPlan& plan) {
  std::vector<BookingDay> out = Planner(plan).plan();
  // The Planner goes by its list of rooms; this orders by name within a day, as text, so Zaal 10
  // comes before Zaal 2. The title rows rely on the days being in order.
  std::stable_sort(out.begin(), out.end(), [](const BookingDay& a, const BookingDay& b) {
    return std::tie(a.day, a.room, a.start) < std::tie(b.day, b.room, b.start);
  });
  return out;
}

WeekLists weekLists(const std::vector<BookingDay>& bookings, const std::string& locationName) {
  // Filled in by position, so the order here must follow the fields of WeekLists.
  return {draaiboek(bookings, locationName, true), draaiboek(bookings, locationName, false),
          keukenlijst(bookings, locationName), hulpmiddelenlijst(bookings, locationName)};
}

// Changes a copy, one booking day at a time, so one day of a run can be cancelled or moved while
// the others stay. The same week and seed give the same changes.
std::vector<BookingDay> laterWeek(const std::vector<BookingDay>& week, std::uint32_t seed) {
  // Starts the dice at another point than the plan did: seed 7 becomes 55450. Unsigned arithmetic
  // wraps on large seeds.
  Dice dice(seed * 7919u + 17u);
  const std::vector<Room> all = rooms();
  std::vector<BookingDay> out = week;
  // A room is free for a booking when nothing else that day overlaps it there.
  const auto freeRoom = [&](const BookingDay& b) -> const Room* {
    // Gives up after twenty random rooms and returns null; the callers then leave the booking
    // where it is or add none.
    for (int tries = 0; tries < 20; ++tries) {
      const Room& room = dice.pick<Room>(all);
      if (room.name == b.room || room.capacity < b.attendees) continue;
      const bool taken = std::any_of(out.begin(), out.end(), [&](const BookingDay& o) {
        // Bookings that only touch don't overlap: one ending at 10:00 leaves the room free for one
        // starting at 10:00.
        return o.day == b.day && o.room == room.name && !o.cancelled && o.start < b.end &&
               b.start < o.end;
      });
      if (!taken) return &room;
    }
    return nullptr;
  };
  // Kept apart until the loop is done, because growing out inside it would invalidate the
  // reference b and the loop itself.
  std::vector<BookingDay> added;
  int next = 0;
  for (BookingDay& b : out) {
    if (b.cancelled) {
      if (dice.chance(25)) b.cancelled = false;  // back after all
      continue;
    }
    // A booking cancelled here gets no other change, so its cancellation stands alone.
    if (dice.chance(2)) {
      b.cancelled = true;
      continue;
    }
    if (dice.chance(4)) {
      if (const Room* room = freeRoom(b)) b.room = room->name;
    }
    // Times only shrink, so the booking cannot run into its neighbours: 09:00 to 12:30 starts at
    // 09:30 or ends at 12:00. Exactly two hours is too short to qualify.
    if (dice.chance(4) && b.end - b.start > at(2)) {
      if (dice.chance(50)) {
        b.start += 30;
      } else {
        b.end -= 30;
      }
    }
    if (dice.chance(6)) {
      // Changes the headcount by -5 to +9 but keeps at least one person: 4 with a draw of 0 would
      // be -1 and becomes 1.
      const int attendees = std::max(1, b.attendees + dice.below(15) - 5);
      for (CateringLine& line : b.catering) {
        // A count equal to the old headcount is a line for the whole group and follows it; cake
        // and diet lines keep theirs. This must happen before the headcount is overwritten.
        if (line.count == b.attendees) line.count = attendees;
      }
      b.attendees = attendees;
    }
    if (dice.chance(4)) {
      for (CateringLine& line : b.catering) {
        // Moves the first line with a set time, say from 12:30 to 13:00, and leaves the rest;
        // coffee without a time is passed over.
        if (line.minutes >= 0) {
          line.minutes += 30;
          break;
        }
      }
    }
    if (dice.chance(3)) {
      if (!b.materials.empty() && dice.chance(50)) {
        ++b.materials.front().count;
      } else {
        b.materials.push_back({"Flipover", 1, ""});
      }
    }
    if (dice.chance(1)) {
      // Copies the booking with the changes made above, at the same time in another room.
      BookingDay extra = b;
      if (const Room* room = freeRoom(extra)) {
        extra.room = room->name;
        // Starts at M-910000, well away from the planned numbers that count up from M-250001.
        extra.mNumber = "M-9" + std::to_string(10000 + next++);
        extra.title = "Extra " + extra.title;
        added.push_back(std::move(extra));
      }
    }
  }
  out.insert(out.end(), added.begin(), added.end());
  // Sorted again, since moved rooms, later starts and the added bookings break the order.
  std::stable_sort(out.begin(), out.end(), [](const BookingDay& a, const BookingDay& b) {
    return std::tie(a.day, a.room, a.start) < std::tie(b.day, b.room, b.start);
  });
  return out;
}

}  // namespace dzr::week
