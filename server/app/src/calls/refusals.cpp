/*
 * Words the Dutch refusals that carry a field name or a limit, and turns a violated unique
 * constraint into one of the fixed refusals. The functions only build text; throwing it is left to
 * the caller.
 */
#include "dzr/server/calls/refusals.hpp"

#include <string_view>

#include "dzr/protocol/codec.hpp"

namespace dzr::server::refusal {

std::string tooLong(std::string_view field, std::size_t mostChars) {
  return std::string(field) + " is te lang (maximaal " + std::to_string(mostChars) + " tekens).";
}

std::string forbiddenCharacter(std::string_view field) {
  return std::string(field) + " bevat een teken dat niet is toegestaan.";
}

std::string tooMany(std::string_view what, std::size_t most) {
  return "Te veel " + std::string(what) + " (maximaal " + std::to_string(most) + ").";
}

std::string rangeTooLong(int mostDays) {
  return "Kies een periode van hoogstens " + std::to_string(mostDays) + " dagen.";
}

// The limit comes from kMaxByteListLength, unlike the functions above, which are told theirs.
std::string byteListTooLong(std::string_view field) {
  return "Het veld " + std::string(field) + " is te groot als lijst van getallen (hoogstens " +
         std::to_string(kMaxByteListLength) + "); stuur het als base64.";
}

std::string forUniqueViolation(const db::StorageError& error) {
  // Both engines name the index in their message.
  struct Entry {
    std::string_view index;
    const char* refusal;
  };
  // Matched as substrings of the message, the first hit winning. An index whose name contains
  // another entry's name must therefore stand before that entry, or it gets the wrong refusal.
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
