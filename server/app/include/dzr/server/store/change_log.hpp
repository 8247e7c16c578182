// The change_log_entry table: who changed a box-agenda entry or a found item, and how.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class ChangeLog {
 public:
  explicit ChangeLog(db::Transaction& tx) : tx_(tx) {}

  /// Stores the entry (its id is ignored); returns the new id.
  std::int64_t add(const ChangeLogEntry& entry);
  /// The entries of one record at the location, newest first.
  std::vector<ChangeLogEntry> forEntity(std::int64_t locationId, const std::string& entityType,
                                        std::int64_t entityId);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
