// The box agenda, lost and found, and the change log that records the history of both.
#pragma once

#include <cstdint>
#include <string>

#include "dzr/server/calls/call_service.hpp"
#include "dzr/server/calls/change_log.hpp"

namespace dzr::server {

/// boxAgenda.*
void registerBoxAgendaMethods(CallService& calls);
/// lostFound.*
void registerLostFoundMethods(CallService& calls);
/// changeLog.*
void registerChangeLogMethods(CallService& calls);


/// "14-12-2026", or "14-12-2026 09:05" when the value has a time of day.
std::string dutchDateText(DateTime value);

/// Records a change of a record at the location, by the caller, in the call's transaction, and
/// tells the location's live screens.
void logChange(CallContext& ctx, std::int64_t locationId, const char* entityType,
               std::int64_t entityId, std::string summary);

}  // namespace dzr::server
