// The administration endpoints, registered one endpoint per file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dzr/server/calls/call_service.hpp"

namespace dzr::server {

/// reportSectionDefinition.*
void registerReportSectionDefinitionMethods(CallService& calls);
/// reportSectionItemDefinition.*
void registerReportSectionItemDefinitionMethods(CallService& calls);
/// quickLink.*
void registerQuickLinkMethods(CallService& calls);
/// organization.*
void registerOrganizationMethods(CallService& calls);
/// arrangementRule.*
void registerArrangementRuleMethods(CallService& calls);

/// Whether an order names exactly the records of a list (each once, in any order): an order
/// made from a stale list would otherwise leave gaps or revive hidden records.
template <class Record>
bool namesExactly(std::vector<std::int64_t> ordered, const std::vector<Record>& records) {
  std::vector<std::int64_t> current;
  for (const Record& record : records) current.push_back(*record.id);
  std::sort(current.begin(), current.end());
  std::sort(ordered.begin(), ordered.end());
  return ordered == current;
}

}  // namespace dzr::server
