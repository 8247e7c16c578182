// The quick_link and quick_link_role tables: links bound to roles, and personal links (those
// with an owner).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/server/store/roles.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class QuickLinks {
 public:
  explicit QuickLinks(db::Transaction& tx) : tx_(tx) {}

  std::optional<QuickLink> find(std::int64_t id);
  /// Those of the ids that exist, by id.
  std::map<std::int64_t, QuickLink> byId(const std::vector<std::int64_t>& ids);
  /// The kinds of the roles each of the links is bound to (personal links have none).
  std::map<std::int64_t, std::vector<RoleKind>> roleKinds(const std::vector<std::int64_t>& ids);
  std::vector<std::int64_t> roleIds(std::int64_t linkId);

  /// In order.
  std::vector<QuickLink> forRole(std::int64_t roleId);
  std::vector<QuickLink> personal(std::int64_t userId);
  /// The links of the roles the user holds at the location by assignments in force on `day`
  /// (cross-location roles included), each once, in order.
  std::vector<QuickLink> forHolder(std::int64_t userId, std::int64_t locationId, DateTime day);

  /// Appended after the owner's personal links, or after the role-bound ones.
  std::int64_t create(std::optional<std::int64_t> userId, const std::string& label,
                      const std::string& url, const std::optional<std::string>& groupLabel);
  void setRoles(std::int64_t id, const std::vector<std::int64_t>& roleIds);
  void setGroup(std::int64_t id, const std::optional<std::string>& groupLabel);
  void setSortOrder(std::int64_t id, std::int64_t sortOrder);
  void remove(std::int64_t id);

 private:
  std::vector<QuickLink> where(const std::string& condition, const db::Params& params);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
