#pragma once
// The rules of the dashboard: the key figures, the action points gathered from the other day
// screens, and the quick links by group. Plain functions of the loaded values and of "now"
// (the page passes the clock in and rebuilds every minute, so a key line turns up on time
// without a reload).

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "dzr/protocol/models.hpp"

namespace dzr::dashboard {

/// How a read of one of the guarded sources (bookings, boxes, found items) ended.
enum class ReadOutcome {
  answered,
  refused,      // the server refused this user (403): nothing to show, nothing to do
  unavailable,  // any other failure (busy, sign-in unavailable, network): we could not ask
};

/// Only a refusal of the user's rights counts as "nothing there"; a busy server or a failed
/// connection must not pass for an empty list.
ReadOutcome readOutcomeOf(const std::exception_ptr& failure);

/// A guarded source: its items when answered, none otherwise.
template <class T>
struct SourceRead {
  ReadOutcome outcome = ReadOutcome::answered;
  std::vector<T> items;
};

/// A cancelled booking counts nowhere on the dashboard.
std::vector<BookingOverview> activeBookings(const std::vector<BookingOverview>& bookings);

struct KeyFigures {
  std::int64_t bookings = 0;  // "boekingen vandaag"
  std::int64_t guests = 0;    // "verwachte gasten"
  std::int64_t lunch = 0;     // "verwacht aantal lunch"
  std::int64_t dinner = 0;    // "verwacht aantal diner"
  bool showsDinner = true;
  bool operator==(const KeyFigures&) const = default;
};
/// Dinner is shown unless the location says it offers none (also without a location).
/// None when the bookings could not be asked: unknown figures are not zeros.
std::optional<KeyFigures> keyFigures(const SourceRead<BookingOverview>& bookings,
                                     const std::optional<Location>& location);

/// Shell pages an action point switches to.
inline constexpr int kReceptieIndex = 1;
inline constexpr int kZalenIndex = 2;
inline constexpr int kVoorwerpenIndex = 5;
inline constexpr int kDagverslagIndex = 6;

struct ActionPoint {
  QString text;
  bool ok = false;
  std::optional<int> page;  // the shell page a tap switches to
  bool operator==(const ActionPoint&) const = default;
};

/// A key not handed out is reported this long after the (overridden) start.
inline constexpr auto kKeyGrace = std::chrono::minutes(15);
/// The page rebuilds its action points this often from the loaded data, so that a key line
/// appears on its minute without a reload.
inline constexpr auto kRebuildEvery = std::chrono::minutes(1);

struct ActionInputs {
  SourceRead<BookingOverview> bookings;
  SourceRead<BoxAgendaEntry> boxes;
  SourceRead<LostFoundItem> lostFound;
  std::int64_t openPoints = 0;            // of the previous daily report
  std::optional<Location> location;       // its setup times
  std::int64_t unseenImportChanges = 0;   // of today, for this user
};

/// "Zaal 3: zetten te laat — start 13:00" ("schoonmaak", "schoonmaak en zetten").
QString lateRoomText(const QString& room, bool cleaning, bool setup, DateTime nextStart);
/// A line per room of today's bookings with a task past its due time, in room order.
std::vector<ActionPoint> lateRoomPoints(const std::vector<BookingOverview>& today,
                                        const std::optional<Location>& location, DateTime now);

/// The action points in their fixed order: late rooms, keys, cleaning, boxes, glasses, found
/// items, open points of the previous report; a line per source that could not be asked; the single
/// ok line only when every source answered and nothing is open. now is the wall-clock time carried
/// as UTC.
std::vector<ActionPoint> actionPoints(const ActionInputs& inputs, DateTime now);

/// "Import van 07:42 door Anna de Vries: 12 nieuw, 5 gewijzigd, 2 geannuleerd".
QString importRunLine(const ImportRun& run);
/// "3 wijzigingen uit de import nog niet gezien" ("1 wijziging …").
QString unseenImportText(std::int64_t count);

/// "1 openstaand punt van het vorige dagverslag", "2 openstaand punten van het vorige
/// dagverslag".
QString openPointsText(std::int64_t count);

struct QuickLinkGroup {
  std::optional<std::string> label;  // none for the links without a group
  std::vector<QuickLink> links;
};
/// Groups in order of first appearance, links in list order.
std::vector<QuickLinkGroup> quickLinkGroups(const std::vector<QuickLink>& links);

/// Where a tap on a quick link goes: an absolute http, https or mailto address. Anything else
/// (text that does not parse, a relative path, another scheme such as file:) opens nothing:
/// the links are typed in by users and must not start local programs or files.
std::optional<QUrl> quickLinkTarget(const std::string& url);

}  // namespace dzr::dashboard
