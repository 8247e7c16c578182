// Writing the change log from a method: every change a person or an import makes is appended
// in the same transaction as the change itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/calls/call_context.hpp"

namespace dzr::server {

/// The kinds of record the change log knows.
inline constexpr const char* kBookingEntity = "booking";
inline constexpr const char* kBoxAgendaEntity = "box_agenda_entry";
inline constexpr const char* kLostFoundEntity = "lost_found_item";
inline constexpr const char* kDailyReportEntity = "daily_report";
inline constexpr const char* kLocationEntity = "location";
inline constexpr const char* kRoleEntity = "role";
inline constexpr const char* kUserEntity = "user";

/// One change as a method records it; who made it and when are the call's.
struct Change {
  std::optional<std::int64_t> locationId;  // none: it applies at every location
  std::string_view entityType;
  std::int64_t entityId = 0;
  std::string summary;  // the Dutch line a person reads
  std::optional<std::int64_t> bookingId = {};
  std::optional<std::int64_t> itemId = {};
  std::optional<std::string> field = {};   // the changed property's wire name
  std::optional<std::string> before = {};  // wire values as text, see wireText
  std::optional<std::string> after = {};
  std::optional<std::int64_t> importRunId = {};
};

using dzr::wireText;
/// An optional value as an entry holds it: absent stays absent.
template <class T>
std::optional<std::string> wireText(const std::optional<T>& value) {
  if (!value) return std::nullopt;
  return dzr::wireText(*value);
}

/// A role's or user's own say on the setup checklist: "standaard", "verplicht", "niet verplicht".
std::string checklistOverrideText(std::optional<bool> value);

/// Appends the change to the log in the call's transaction and tells the location's live
/// screens. A change of a field whose value stays the same is not recorded; returns whether
/// the change was.
bool logChange(CallContext& ctx, Change change);

}  // namespace dzr::server
