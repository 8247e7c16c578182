#include "dzr/server/calls/refusals.hpp"

#include <string_view>

namespace dzr::server::refusal {

std::string forUniqueViolation(const db::StorageError& error) {
  // Both engines name the index in their message.
  struct Entry {
    std::string_view index;
    const char* refusal;
  };
  static constexpr Entry kByIndex[] = {
      {"location_name", kLocationExists},
      {"role_name", kRoleExists},
      {"organization_debtor_number", kDebtorNumberExists},
      {"arrangement_rule_article", kArrangementRuleExists},
  };
  const std::string_view message = error.what();
  for (const Entry& entry : kByIndex) {
    if (message.find(entry.index) != std::string_view::npos) return entry.refusal;
  }
  return kAlreadyExists;
}

}  // namespace dzr::server::refusal
