// Applying the venue's lists to one location's bookings: the Draaiboek creates, updates and
// cancels bookings, the Keukenlijst replaces catering lines, the Hulpmiddelenlijst replaces
// material lines and rebuilds setup checklists. What the staff set themselves (room and time
// overrides, reception and room-task states, ticks, agreed meal times) is never overwritten.
#pragma once

#include <cstdint>
#include <vector>

#include "dzr/import/lists.hpp"
#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

struct ImportCounts {
  std::int64_t created = 0;
  std::int64_t updated = 0;  // bookings with something changed
  std::int64_t cancelled = 0;
  import::RowErrors errors;           // of rows naming no booking of the location
  bool organizationsChanged = false;  // organisations apply at every location
};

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
