// The location table: its columns and row mapping, and what methods do with locations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class Locations {
 public:
  explicit Locations(db::Transaction& tx) : tx_(tx) {}

  std::optional<Location> find(std::int64_t id);
  /// A location known to exist.
  Location get(std::int64_t id);
  /// By name; archived ones only when `withArchived`.
  std::vector<Location> all(bool withArchived);
  std::vector<std::int64_t> ids();
  /// Whether another location (not `except`) has this name, ignoring case.
  bool nameTaken(std::string_view name, std::optional<std::int64_t> except);

  /// A new active location with the usual defaults; returns its id.
  std::int64_t create(const std::string& name);

  enum class Column {
    name,
    active,
    offersDinner,
    requireSetupChecklist,
    openOnSaturday,
    setupLeadMinutes,
    setupMinutes,
    requireInspection
  };
  void set(std::int64_t id, Column column, db::Value value);

  /// How many committed changes the location has had; 0 before the first.
  std::int64_t revision(std::int64_t id);
  /// Counts one more change, as part of the transaction that makes it.
  void bumpRevision(std::int64_t id);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
