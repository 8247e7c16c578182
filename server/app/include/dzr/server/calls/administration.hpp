// The administration endpoints, registered one endpoint per file.
#pragma once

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

}  // namespace dzr::server
