// The lost_found_item table: found items and their claim and pick-up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class LostFound {
 public:
  explicit LostFound(db::Transaction& tx) : tx_(tx) {}

  /// The location of an item, so that rights can be checked before it is read.
  std::optional<std::int64_t> locationOf(std::int64_t id);
  std::optional<LostFoundItem> find(std::int64_t id);
  /// Open and claimed items, with picked-up ones when `includePickedUp`; newest first.
  std::vector<LostFoundItem> forLocation(std::int64_t locationId, bool includePickedUp);

  /// Stores the item (its id is ignored); returns the new id.
  std::int64_t create(const LostFoundItem& item);
  /// Every field but the id and the location.
  void update(const LostFoundItem& item);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
