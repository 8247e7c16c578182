// The change_log_entry table: the append-only trail of who changed what, and when.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

/// One entry as it is stored. A change that applies at every location has no location; only
/// entries of entity type "booking" name a booking.
struct StoredChange {
  std::optional<std::int64_t> locationId;
  std::string entityType;
  std::int64_t entityId = 0;
  std::optional<std::int64_t> userId;
  std::string userName;
  std::string summary;
  DateTime createdAt;  // the venue's wall-clock time
  std::optional<std::int64_t> bookingId;
  std::optional<std::int64_t> itemId;
  std::optional<std::string> field;
  std::optional<std::string> before;
  std::optional<std::string> after;
  std::optional<std::int64_t> importRunId;
};

/// The last change of one field of a booking (or of one of its lines), keyed by
/// (booking id, field, item id or 0).
using ChangeMarks = std::map<std::tuple<std::int64_t, std::string, std::int64_t>, ChangeMark>;

class ChangeLog {
 public:
  explicit ChangeLog(db::Transaction& tx) : tx_(tx) {}

  /// Appends the entry; returns its id.
  std::int64_t add(const StoredChange& entry);

  /// The entries of one record at the location, newest first; with `everywhereToo`, also its
  /// entries that apply at every location.
  std::vector<ChangeLogEntry> forEntity(std::int64_t locationId, const std::string& entityType,
                                        std::int64_t entityId, bool everywhereToo = false);
  /// The entries made at the location on the venue day that starts at `day`, newest first, at
  /// most `limit`, older than `beforeId` when given; rights and settings entries only with
  /// `withSettings`.
  std::vector<ChangeLogEntry> forLocationAndDay(std::int64_t locationId, DateTime day,
                                                std::optional<std::int64_t> beforeId,
                                                bool withSettings, std::int64_t limit);
  /// Who made the first entry of `field` of each line (item id) of the record, and when; only
  /// of the one line when `itemId` is given.
  std::map<std::int64_t, ChangeMark> firstMarks(std::int64_t locationId,
                                                const std::string& entityType,
                                                std::int64_t entityId, const std::string& field,
                                                std::optional<std::int64_t> itemId = {});
  /// The newest entry of one field of a record (of one line of it when `itemId` is given).
  std::optional<ChangeLogEntry> lastOfField(std::int64_t locationId, const std::string& entityType,
                                            std::int64_t entityId, const std::string& field,
                                            std::optional<std::int64_t> itemId = {});
  /// The last change of each of the fields for the bookings.
  ChangeMarks marksFor(std::span<const std::int64_t> bookingIds,
                       std::span<const std::string_view> fields);

  /// Removes the entries made before `cutoff` (the venue's wall-clock time); returns how many.
  std::int64_t removeOlderThan(DateTime cutoff);
  /// Removes the entries of the location's demo records.
  void removeDemoEntries(std::int64_t locationId);

 private:
  // The database refuses to remove entries unless this transaction has opened the gate.
  template <class F>
  std::int64_t withGateOpen(F&& remove);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
