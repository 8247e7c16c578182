// Applying the venue's lists to one location's bookings: the Draaiboek creates, updates and
// cancels bookings, the Keukenlijst replaces catering lines, the Hulpmiddelenlijst replaces
// material lines and rebuilds setup checklists. What the staff set themselves (room and time
// overrides, reception and room-task states, ticks, agreed meal times) is never overwritten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/import/lists.hpp"
#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

/// One change an import made to a booking, as its change log entry records it.
struct ImportChange {
  std::int64_t bookingId = 0;
  std::string field;  // see BookingImport for the values
  std::string summary;
  std::optional<std::string> before = {};
  std::optional<std::string> after = {};
  std::optional<std::int64_t> itemId = {};
};

struct ImportCounts {
  std::int64_t created = 0;
  std::int64_t updated = 0;  // bookings with something changed
  std::int64_t cancelled = 0;
  import::RowErrors errors;           // of rows naming no booking of the location
  bool organizationsChanged = false;  // organisations apply at every location
  std::vector<ImportChange> changes;
};

/// The changes each import reports, by `field`:
/// - "new", "cancelled", "reinstated": the booking came, went (cancelled in the list or no
///   longer named on its day) or came back. A new booking gives only "new".
/// - "room", "startTime", "endTime", "attendeeCount", "description" (the monitor text),
///   "organization" (before and after are the organisations' names, which a person reads),
///   "layout": the Draaiboek's fields; the layout also from the Hulpmiddelenlijst. A booking is
///   its M-nummer on a day, so a booking moved to another day is one cancelled and one new:
///   there is no "date". The notes are not reported.
/// - "cateringItem", "materialItem": a line added, removed, or changed in quantity (or, for
///   catering, serving time). Lines are paired by article, in list order; before and after are
///   the line as "40× Lunch 12:00", itemId the line's id: the new line's, or the removed one's.
/// Times before and after are wire date-times (see wireText), counts their digits.
class BookingImport {
 public:
  BookingImport(db::Transaction& tx, std::int64_t locationId) : tx_(tx), locationId_(locationId) {}

  /// Rows are matched by M-nummer and day. Bookings of the location on the days from the
  /// list's first to its last that the list does not name are cancelled (demo bookings
  /// aside). Organisations are created or renamed by debtor number.
  ImportCounts applyDraaiboek(const import::ReadList<import::DraaiboekRow>& list);
  /// `rules` decide which articles are lunch or dinner: their time becomes the booking's meal
  /// time unless one was agreed already.
  ImportCounts applyKeukenlijst(const import::ReadList<import::KeukenRow>& list,
                                const std::vector<ArrangementRule>& rules);
  ImportCounts applyHulpmiddelenlijst(const import::ReadList<import::HulpmiddelRow>& list);

  /// Deletes the location's bookings starting after `moment`, with everything attached;
  /// returns how many.
  std::int64_t deleteStartingAfter(DateTime moment);

 private:
  db::Transaction& tx_;
  std::int64_t locationId_;
};

/// The checklist a booking's materials and layout make: the layout first, then one item per
/// material line ("2× Flipover").
std::vector<std::string> setupChecklistLabels(const std::optional<std::string>& setupOption,
                                              const std::vector<BookingMaterialItem>& materials);

}  // namespace dzr::server::store
