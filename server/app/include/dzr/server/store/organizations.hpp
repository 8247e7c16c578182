// The organization table: the venue's customers and their standing agreements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

// Reads and writes customer records through a transaction the caller owns, which must outlive the
// object. No method takes a location, because organisations apply at every location.
class Organizations {
 public:
  explicit Organizations(db::Transaction& tx) : tx_(tx) {}

  /// By name, then id.
  std::vector<Organization> all();
  std::optional<Organization> find(std::int64_t id);
  bool debtorNumberTaken(const std::string& debtorNumber);
  // None when no organisation has the number; otherwise the id that find() and
  // setStandingMaterialsNote() take.
  std::optional<std::int64_t> idOfDebtorNumber(const std::string& debtorNumber);
  std::int64_t create(const std::string& debtorNumber, const std::string& name,
                      const std::optional<std::string>& standingMaterialsNote);
  void setStandingMaterialsNote(std::int64_t id, const std::optional<std::string>& note);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
