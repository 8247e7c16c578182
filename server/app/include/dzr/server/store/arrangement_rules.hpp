// The arrangement_rule table: what an article text of the kitchen list means.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class ArrangementRules {
 public:
  explicit ArrangementRules(db::Transaction& tx) : tx_(tx) {}

  /// By article text, then category.
  std::vector<ArrangementRule> all();
  std::optional<ArrangementRule> find(std::int64_t id);
  /// The rule with exactly this text and category.
  std::optional<std::int64_t> idOf(const std::string& articleText, ArrangementCategory category);
  std::int64_t create(const std::string& articleText, ArrangementCategory category);
  void setCategory(std::int64_t id, ArrangementCategory category);
  void remove(std::int64_t id);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
